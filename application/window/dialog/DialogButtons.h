#pragma once

// The OK and Cancel buttons of a dialog built in code (ids 1 and 2), with translated texts,
// wired to the dialog's accept and reject. GUI thread only.

class QDialog;
#include <QDialogButtonBox>

namespace zel::application::window::dialog {

QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace zel::application::window::dialog
