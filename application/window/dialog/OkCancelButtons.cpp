/*
 * Builds the row from an empty box with role buttons, so both texts come from the lookup, and
 * hands the OK button back for the caller to enable or disable.
 */
#include "application/window/dialog/OkCancelButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "control/custom/QtText.h"

namespace zel::application::window::dialog {

QDialogButtonBox* OkCancelButtons(QDialog* dialog, QPushButton** ok)
{
    // "OK" reads the same in every language of the message table.
    static const wchar_t* const kOk = L"OK";
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* accept = buttons->addButton(control::Lookup(kOk), QDialogButtonBox::AcceptRole);
    accept->setObjectName("1");
    // Makes Enter in the dialog press OK unless another auto-default button has the focus.
    accept->setDefault(true);
    QPushButton* cancel = buttons->addButton(control::Lookup(L"キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("2");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // A caller that does not need the button may pass null.
    if (ok)
        *ok = accept;
    return buttons;
}

}  // namespace zel::application::window::dialog
