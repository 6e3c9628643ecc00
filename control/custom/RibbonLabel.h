#pragma once

#include <QLabel>

#include "control/custom/RibbonElement.h"

namespace zel::control::custom {

// A text in a ribbon panel; it has no command.
class RibbonLabel : public QLabel, public RibbonElement {
    Q_OBJECT

public:
    explicit RibbonLabel(const QString& text, unsigned id = 0, QWidget* parent = nullptr);
    ~RibbonLabel() override;

    QWidget* Widget() override { return this; }
    QString Text() const override { return text(); }
    void SetText(const QString& text) override { setText(text); }
    bool IsCommand() const override { return false; }
};

}  // namespace zel::control::custom
