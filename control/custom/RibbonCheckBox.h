#pragma once

// A ribbon check box. With a command target the mark follows the target's update handler
// (a click only runs the command); without one a click toggles it. GUI thread only.

#include <QCheckBox>

#include "control/custom/RibbonElement.h"

namespace zel::control::custom {

class RibbonCheckBox : public QCheckBox, public RibbonElement {
    Q_OBJECT

public:
    RibbonCheckBox(unsigned id, const QString& text, QWidget* parent = nullptr);
    ~RibbonCheckBox() override;

    QWidget* Widget() override { return this; }
    QString Text() const override { return text(); }
    void SetText(const QString& text) override { setText(text); }
    void ApplyState(const CommandState& state) override;

protected:
    void nextCheckState() override;
};

}  // namespace zel::control::custom
