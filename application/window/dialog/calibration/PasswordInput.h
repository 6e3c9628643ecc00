#pragma once

// PasswordInput: asks for the calibration edit password and checks it with the calibration
// manager on OK; a wrong password says so and keeps the dialog open. The password is shown
// as dots, never logged or stored, and the edit is emptied (with its undo history) when the
// dialog closes. GUI thread only.

#include "control/window/Dialog.h"

class QLineEdit;

namespace zel {
class ICalibrationManager;
}

namespace zel::application::window::dialog::calibration {

class PasswordInput : public control::window::Dialog {
    Q_OBJECT
public:
    void accept() override;
    // The manager is not owned.
    PasswordInput(ICalibrationManager* manager, QWidget* parent);
    ~PasswordInput() override;

    QLineEdit* Password() const { return mPassword; }

protected:
    void done(int result) override;

private:
    ICalibrationManager* mManager;
    QLineEdit* mPassword;
};

// Shows the manager's message, already translated.
void ShowRefusal(const QString& message);

}  // namespace zel::application::window::dialog::calibration
