#pragma once

// MeasureList: the measure-list docking window, one row per result item of a document's
// measurements (label, item, result, unit), in the order the document's shape controller
// gives them. A click selects the measurements of the selected rows in the image, and a
// selection made in the image marks their rows (ChangeSelect). Widths under
// "LOCAL/MEASURELIST/WIDTH". GUI thread only; see OutputList.

#include "application/window/OutputList.h"

namespace zel::application::window {

class MeasureList : public OutputList {
    Q_OBJECT
public:
    explicit MeasureList(QWidget* parent = nullptr);
    ~MeasureList() override;

    void UpdateList(measure::main::Document* document) override;
    void ChangeSelect(measure::main::Document* document) override;
    void ChangeUnit() override {}

    QString _Text(measure::main::Document* document, int row, int column) override;
    // NM_CLICK: the shapes of the selected rows, in row order, become the image's selection.
    void OnClick(control::custom::OutputListCtrl* list);

protected:
    void _MakeColumn(control::custom::OutputListCtrl* list) override;
    unsigned _MenuID() const override { return 203; }
    void _Attached(control::custom::OutputListCtrl* list) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zel::application::window
