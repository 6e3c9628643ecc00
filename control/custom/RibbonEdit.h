#pragma once

// A ribbon edit with an optional label. Ending an edit that changed the text (Return, or the
// focus leaving) runs its command; the handler reads GetEditText(). GUI thread only.

#include <QWidget>

#include "control/custom/RibbonElement.h"

class QLabel;
class QLineEdit;

namespace zel::control::custom {

class RibbonEdit : public QWidget, public RibbonElement {
    Q_OBJECT

public:
    RibbonEdit(unsigned id, int width = 60, const QString& label = QString(), QWidget* parent = nullptr);
    ~RibbonEdit() override;

    QWidget* Widget() override { return this; }
    QString Text() const override;
    void SetText(const QString& text) override;

    QString GetEditText() const;
    // Set by the program: no command runs.
    void SetEditText(const QString& text);
    QLineEdit* Line() const { return mEdit; }

private:
    QLabel* mLabel;
    QLineEdit* mEdit;
};

}  // namespace zel::control::custom
