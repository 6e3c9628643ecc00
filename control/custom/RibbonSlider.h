#pragma once

// A ribbon slider. Each move by the user runs its command, whose handler reads GetPos().
// The wheel is the ribbon's (see RibbonBar). GUI thread only.

#include <QSlider>

#include "control/custom/RibbonElement.h"

namespace zel::control::custom {

class RibbonSlider : public QSlider, public RibbonElement {
    Q_OBJECT

public:
    explicit RibbonSlider(unsigned id, int width = 100, QWidget* parent = nullptr);
    ~RibbonSlider() override;

    QWidget* Widget() override { return this; }
    QString Text() const override { return toolTip(); }
    void SetText(const QString& text) override { setToolTip(text); }

    void SetRange(int lo, int hi);
    int GetRangeMin() const { return minimum(); }
    int GetRangeMax() const { return maximum(); }
    // Set by the program: no command runs. Qt always repaints, so redraw is only kept for
    // the callers' sake.
    void SetPos(int position, bool redraw = true);
    int GetPos() const { return value(); }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool mSetting = false;
};

}  // namespace zel::control::custom
