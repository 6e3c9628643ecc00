#include "application/window/dialog/PasswordField.h"

#include <QLineEdit>

namespace zel::application::window::dialog {

QLineEdit* PasswordField(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(id);
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    edit->setMinimumWidth(220);
    return edit;
}

void ForgetPassword(QLineEdit* edit)
{
    // setText, unlike clear(), also drops the undo history, which holds the typed text.
    if (edit)
        edit->setText(QString());
}

}  // namespace zel::application::window::dialog
