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
    // Runs the command on Return in the edit, whatever its text (the value entered may be the
    // one shown), and when the focus leaves an edit whose text the user changed.
    void _CommandOnEdit(QLineEdit* edit);
    // Runs the command once for the signals of one user action: Return in a combo's edit is
    // a return, an edit's end and, when the text names another item, the item's activation.
    void _CommandOnce();

private:
    QHBoxLayout* mLayout;
    QLabel* mLabel;
    bool mCommandQueued = false;
};

}  // namespace zel::control::custom
