#pragma once

// A ribbon edit with an optional label. Ending an edit that changed the text (Return, or the
// focus leaving) runs its command; the handler reads GetEditText(). GUI thread only.

#include "control/custom/RibbonLabelled.h"

class QLineEdit;

namespace zel::control::custom {

class RibbonEdit : public RibbonLabelled {
    Q_OBJECT

public:
    RibbonEdit(unsigned id, int width = 60, const QString& label = QString(), QWidget* parent = nullptr);
    ~RibbonEdit() override;

    QString GetEditText() const;
    // Set by the program: no command runs.
    void SetEditText(const QString& text);
    QLineEdit* Line() const { return mEdit; }

private:
    QLineEdit* mEdit;
};

}  // namespace zel::control::custom
