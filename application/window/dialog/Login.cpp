/*
 * Sends the two edits to the telegram when OK is pressed and closes as accepted only on eTrue, so
 * an accepted dialog means a login that succeeded. The password edit is emptied in the destructor,
 * however the dialog ended.
 */
#include "application/window/dialog/Login.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "application/window/dialog/OkCancelButtons.h"
#include "application/window/dialog/PasswordField.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/ITelegram.h"

namespace zel::application::window::dialog::etc {

using control::Lookup;

Login::Login(ITelegram* telegram, QWidget* parent) : Dialog(345, parent), mTelegram(telegram)
{
    setWindowTitle(Lookup(L"ログイン"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mUser = new QLineEdit(this);
    mUser->setObjectName("1029");
    mPassword = PasswordField(this, "1030");
    form->addRow(Lookup(L"ユーザ名"), mUser);
    form->addRow(Lookup(L"パスワード"), mPassword);
    layout->addLayout(form);
    QDialogButtonBox* buttons = OkCancelButtons(this, &mOk);
    layout->addWidget(buttons);
    mUser->setMinimumWidth(220);
}

Login::~Login()
{
    // The password text does not linger in the edit after the dialog.
    ForgetPassword(mPassword);
}

void Login::accept()
{
    const std::wstring user = mUser->text().toStdWString();
    std::wstring password = mPassword->text().toStdWString();
    // A null telegram is treated as no answer and ends in the same message as a refusal.
    const ITelegram::eResult result = mTelegram ? mTelegram->Login(user.c_str(), password.c_str()) : ITelegram::eNoAnswer;
    // The local copy is overwritten before the result is looked at, so the success path and the
    // refusal path both pass through it.
    std::fill(password.begin(), password.end(), L'\0');
    if (result == ITelegram::eTrue) {
        Dialog::accept();
        return;
    }
    control::window::MessageBoxW(Lookup(L"ユーザまたはパスワードが違います").toStdWString().c_str(),
                                 control::window::MB_OK);
}

}  // namespace zel::application::window::dialog::etc
