/*
 * Collects the current password, the new one and its repetition and leaves the judgement to the
 * manager; nothing is compared here. accept closes the dialog on success, otherwise it holds OK
 * back and shows the manager's message. The fields are emptied in done and again in the
 * destructor.
 */
#include "application/window/dialog/calibration/PasswordEdit.h"

#include <algorithm>
#include <string>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "application/window/dialog/OkCancelButtons.h"
#include "application/window/dialog/PasswordField.h"
#include "application/window/dialog/calibration/PasswordInput.h"
#include "control/custom/QtText.h"
#include "interface/ICalibrationManager.h"

namespace zel::application::window::dialog::calibration {

using control::Lookup;

PasswordEdit::PasswordEdit(ICalibrationManager* manager, QWidget* parent) : Dialog(326, parent), mManager(manager)
{
    setWindowTitle(Lookup(L"パスワード変更"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mCurrent = PasswordField(this, "1029");
    mPassword = PasswordField(this, "1030");
    mRepeat = PasswordField(this, "1031");
    form->addRow(Lookup(L"現在のパスワード"), mCurrent);
    form->addRow(Lookup(L"新しいパスワード"), mPassword);
    form->addRow(Lookup(L"新しいパスワード(確認)"), mRepeat);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, &mOk));
}

PasswordEdit::~PasswordEdit()
{
    // Covers a dialog destroyed without done having run.
    _Forget();
}

void PasswordEdit::_Forget()
{
    ForgetPassword(mCurrent);
    ForgetPassword(mPassword);
    ForgetPassword(mRepeat);
}

void PasswordEdit::accept()
{
    std::wstring current = mCurrent->text().toStdWString();
    std::wstring password = mPassword->text().toStdWString();
    std::wstring repeat = mRepeat->text().toStdWString();
    tools::string message;
    const bool changed = mManager && mManager->Password(current.c_str(), password.c_str(), repeat.c_str(), message);
    // The local copies are overwritten whether the change succeeded or not, before their memory is
    // released.
    for (std::wstring* text : {&current, &password, &repeat})
        std::fill(text->begin(), text->end(), L'\0');
    if (changed) {
        Dialog::accept();
        return;
    }
    // OK is disabled before the message appears, so it is already held while the user reads. The
    // three fields keep their text, so one mistyped entry can be mended without retyping the
    // others.
    HoldUntilNextTry(mOk, mManager);
    ShowRefusal(control::ToQString(message));
}

void PasswordEdit::done(int result)
{
    _Forget();
    Dialog::done(result);
}

}  // namespace zel::application::window::dialog::calibration
