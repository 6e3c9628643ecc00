#pragma once

// The login dialog: asks for the user name and password when the microscope works with user
// login, and logs in through the telegram on OK. A refused login says so and keeps the dialog
// open. The password lives only in its edit (shown as dots) and in the one login request; it
// is never logged, stored or shown. GUI thread only.

#include "control/window/Dialog.h"

class QLineEdit;
class QPushButton;

namespace zel {
class ITelegram;
}

namespace zel::application::window::dialog::etc {

class Login : public control::window::Dialog {
    Q_OBJECT
public:
    // The telegram is not owned and must outlive the dialog.
    Login(ITelegram* telegram, QWidget* parent);
    ~Login() override;

    QLineEdit* User() const { return mUser; }
    QLineEdit* Password() const { return mPassword; }
    QPushButton* OkButton() const { return mOk; }

protected:
    void accept() override;

private:
    ITelegram* mTelegram;
    QLineEdit* mUser;
    QLineEdit* mPassword;
    QPushButton* mOk;
};

}  // namespace zel::application::window::dialog::etc
