#pragma once

// PasswordInput: asks for the calibration edit password and checks it with the calibration
// manager on OK; a wrong password says so and keeps the dialog open. The password is shown
// as dots, never logged or stored, and the edit is emptied (with its undo history) when the
// dialog closes. After a wrong password OK stays disabled until the manager takes the next one
// (the dialog keeps answering meanwhile). GUI thread only.

#include "control/window/Dialog.h"

class QLineEdit;
class QPushButton;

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
    QPushButton* Ok() const { return mOk; }

protected:
    void done(int result) override;

private:
    ICalibrationManager* mManager;
    QLineEdit* mPassword;
    QPushButton* mOk = nullptr;
};

// Shows the manager's message, already translated.
void ShowRefusal(const QString& message);

// Keeps ok disabled while the manager waits after a wrong password, looking again on a short
// timer (the manager's clock decides, not the timer's), and enables it once the next password
// is taken. The manager must outlive the button.
void HoldUntilNextTry(QPushButton* ok, const ICalibrationManager* manager);

}  // namespace zel::application::window::dialog::calibration
