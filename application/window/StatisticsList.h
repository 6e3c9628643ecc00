#pragma once

// StatisticsList: the statistics-list docking window: seven rows (minimum, maximum, range,
// mean, sum, standard deviation, count) and one column per quantity (length, perimeter, area,
// area ratio, radius, diameter, angle) with its unit in the header. A quantity's column shows
// only while the document has values of it; a hidden column cannot be resized. Widths under
// "LOCAL/STATISTICSLIST/WIDTH". GUI thread only; see OutputList.

#include "application/window/OutputList.h"

namespace zel::application::window {

class StatisticsList : public OutputList {
    Q_OBJECT
public:
    static constexpr int kRows = 7;
    static constexpr int kColumns = 8;
    // The width of a quantity's column when it shows, or its heading's where that is wider.
    static constexpr int kValueWidth = 90;

    explicit StatisticsList(QWidget* parent = nullptr);
    ~StatisticsList() override;

    void UpdateList(measure::main::Document* document) override;
    void ChangeSelect(measure::main::Document*) override {}
    // The headers again in the measure setting's unit; the value columns hide until the next
    // UpdateList.
    void ChangeUnit() override;

    QString _Text(measure::main::Document* document, int row, int column) override;
    // The translated names of the seven rows, looked up once per process.
    static const QStringList& RowNames();

protected:
    void _MakeColumn(control::custom::OutputListCtrl* list) override;
    unsigned _MenuID() const override { return 119; }
};

}  // namespace zel::application::window
