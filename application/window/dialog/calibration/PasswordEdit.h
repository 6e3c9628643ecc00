#pragma once

// PasswordEdit: changes the calibration edit password: the current one, the new one and its
// repetition, handed to the calibration manager on OK; a refusal shows the manager's message
// and keeps the dialog open; after a wrong current password OK stays disabled until the
// manager takes the next one. The texts are shown as dots and emptied when the dialog closes.
// GUI thread only.

#include "control/window/Dialog.h"

class QLineEdit;
class QPushButton;

namespace zel {
class ICalibrationManager;
}

namespace zel::application::window::dialog::calibration {

class PasswordEdit : public control::window::Dialog {
    Q_OBJECT
public:
    void accept() override;
    // The manager is not owned.
    PasswordEdit(ICalibrationManager* manager, QWidget* parent);
    ~PasswordEdit() override;

    QLineEdit* Current() const { return mCurrent; }
    QLineEdit* Password() const { return mPassword; }
    QLineEdit* Repeat() const { return mRepeat; }
    QPushButton* Ok() const { return mOk; }

protected:
    void done(int result) override;

private:
    void _Forget();

    ICalibrationManager* mManager;
    QLineEdit* mCurrent;
    QLineEdit* mPassword;
    QLineEdit* mRepeat;
    QPushButton* mOk = nullptr;
};

}  // namespace zel::application::window::dialog::calibration
