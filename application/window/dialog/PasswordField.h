#pragma once

// What the dialogs that take a password share: an edit that shows dots and gives the input
// method nothing to learn, and the emptying that leaves neither the text nor an undo step of
// it in the edit. GUI thread only.

class QLineEdit;
class QWidget;

namespace zel::application::window::dialog {

// A password edit with the numeric control id as its object name, owned by parent.
QLineEdit* PasswordField(QWidget* parent, const char* id);
void ForgetPassword(QLineEdit* edit);

}  // namespace zel::application::window::dialog
