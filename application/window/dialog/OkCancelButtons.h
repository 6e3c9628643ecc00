#pragma once

// The OK and Cancel row of the small dialogs of the microscope connection: buttons named by
// their ids ("1", "2"), translated, wired to the dialog's accept and reject. GUI thread only.

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace zel::application::window::dialog {

// The row is a child of dialog; ok receives its OK button.
QDialogButtonBox* OkCancelButtons(QDialog* dialog, QPushButton** ok);

}  // namespace zel::application::window::dialog
