/*
 * Checks a typed password with the manager and paces the tries. On a refusal accept empties the
 * field, starts HoldUntilNextTry and shows the message through ShowRefusal. Those two free
 * functions also serve the password change dialog.
 */
#include "application/window/dialog/calibration/PasswordInput.h"

#include <algorithm>
#include <string>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "application/window/dialog/OkCancelButtons.h"
#include "application/window/dialog/PasswordField.h"
#include "control/custom/QtText.h"
#include "control/window/MessageBoxW.h"
#include "interface/ICalibrationManager.h"

namespace zel::application::window::dialog::calibration {

using control::Lookup;

void ShowRefusal(const QString& message)
{
    control::window::MessageBoxW(message.toStdWString().c_str(), control::window::MB_OK | control::window::MB_ICONWARNING);
}

void HoldUntilNextTry(QPushButton* ok, const ICalibrationManager* manager)
{
    if (!ok)
        return;
    // Without a manager there is no wait, and the button is enabled at once.
    const int wait = manager ? manager->PasswordWait() : 0;
    ok->setEnabled(wait <= 0);
    if (wait <= 0)
        return;
    // Never a sleep: the dialog stays live, and a look every quarter second follows the
    // manager's clock closely enough.
    constexpr int kLook = 250;
    // A wait of 600 ms is looked at again after 250, 500 and 600 ms, if the manager's clock
    // agrees. The button is the timer's context object, so a pending look is dropped when the
    // button is destroyed.
    QTimer::singleShot(std::min(wait, kLook), ok, [ok, manager] { HoldUntilNextTry(ok, manager); });
}

PasswordInput::PasswordInput(ICalibrationManager* manager, QWidget* parent) : Dialog(327, parent), mManager(manager)
{
    setWindowTitle(Lookup(L"パスワード入力"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mPassword = PasswordField(this, "1029");
    form->addRow(Lookup(L"パスワード"), mPassword);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, &mOk));
}

PasswordInput::~PasswordInput()
{
    ForgetPassword(mPassword);
}

void PasswordInput::accept()
{
    std::wstring password = mPassword->text().toStdWString();
    tools::string message;
    // A missing manager counts as a refusal.
    const bool right = mManager && mManager->Password(password.c_str(), message);
    std::fill(password.begin(), password.end(), L'\0');
    if (right) {
        Dialog::accept();
        return;
    }
    ForgetPassword(mPassword);
    HoldUntilNextTry(mOk, mManager);
    ShowRefusal(control::ToQString(message));
    // Focus returns to the emptied field after the message, ready for the next try.
    mPassword->setFocus();
}

void PasswordInput::done(int result)
{
    ForgetPassword(mPassword);
    Dialog::done(result);
}

}  // namespace zel::application::window::dialog::calibration
