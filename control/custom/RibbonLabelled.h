#pragma once

// The common part of the ribbon elements that stand with a label before them (combo boxes,
// edits): the label is the element's text and is hidden while empty. GUI thread only.

#include <QWidget>

#include "control/custom/RibbonElement.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace zel::control::custom {

class RibbonLabelled : public QWidget, public RibbonElement {
    Q_OBJECT

public:
    RibbonLabelled(unsigned id, const QString& label, QWidget* parent);
    ~RibbonLabelled() override;

    QWidget* Widget() override { return this; }
    QString Text() const override;
    void SetText(const QString& text) override;

protected:
    // Puts the field after the label.
    void _Field(QWidget* field);
    // Runs the command when an edit that changed its text ends (Return, or the focus leaving).
    void _CommandOnEdit(QLineEdit* edit);

private:
    QHBoxLayout* mLayout;
    QLabel* mLabel;
};

}  // namespace zel::control::custom
