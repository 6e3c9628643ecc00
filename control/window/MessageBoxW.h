#pragma once

// The message box every library shows its translated texts in. The type takes the classic
// flag values (buttons in the low four bits, icon in the next four, default button next); the
// result is the id of the button pressed. Shown over the active window with the program's
// name as caption. GUI thread only.

#include <QMessageBox>

namespace zel::control::window {

enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// The box a type asks for: its buttons in order, the default one and the icon.
struct MessageBoxLayout {
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

MessageBoxLayout MessageBoxLayoutOf(int type);
// The id of a pressed button (IDCANCEL for a box closed without one).
int MessageBoxResult(QMessageBox::StandardButton button);
// Builds the box of a type with translated button texts; the caller runs it.
void PrepareMessageBox(QMessageBox& box, const QString& text, int type);

// The help id is accepted for the callers' sake; there is no help to show.
int MessageBoxW(const wchar_t* text, int type = MB_OK, unsigned helpId = ~0u);
// The same with a text of the language bundle's string table, by number.
int MessageBoxW(unsigned stringId, unsigned type = MB_OK, unsigned helpId = ~0u);

// The text of a string-table entry of the language bundle, empty when there is none.
QString BundleString(unsigned id);

}  // namespace zel::control::window
