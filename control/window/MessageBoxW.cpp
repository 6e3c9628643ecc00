#include "control/window/MessageBoxW.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

#include "control/custom/QtText.h"
#include "interface/IEnvironment.h"

namespace zel::control::window {

namespace {

const wchar_t* ButtonKey(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return L"OK";
    case QMessageBox::Cancel: return L"キャンセル";
    case QMessageBox::Abort: return L"中止";
    case QMessageBox::Retry: return L"再試行";
    case QMessageBox::Ignore: return L"無視";
    case QMessageBox::Yes: return L"はい";
    case QMessageBox::No: return L"いいえ";
    default: return nullptr;
    }
}

// The window a box stands over: the active one, unless that one is on its way out. A wait
// window hides itself as its work ends and hands the activation back to its owner, which the
// window system carries out only later; a box made at once over the hidden window may never
// be mapped by the window manager, leaving the user in a modal loop with nothing to answer.
// Some platforms clear the active window as it hides: the box then stands over the modal
// window the user is in, if any.
QWidget* BoxOwner()
{
    QWidget* window = QApplication::activeWindow();
    while (window && !window->isVisible())
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!window) {
        window = QApplication::activeModalWidget();
        if (window && !window->isVisible())
            window = nullptr;
    }
    return window;
}

}  // namespace

MessageBoxLayout MessageBoxLayoutOf(int type)
{
    using B = QMessageBox;
    MessageBoxLayout layout;
    switch (type & 0xF) {
    case MB_OKCANCEL: layout.buttons = {B::Ok, B::Cancel}; break;
    case MB_ABORTRETRYIGNORE: layout.buttons = {B::Abort, B::Retry, B::Ignore}; break;
    case MB_YESNOCANCEL: layout.buttons = {B::Yes, B::No, B::Cancel}; break;
    case MB_YESNO: layout.buttons = {B::Yes, B::No}; break;
    case MB_RETRYCANCEL: layout.buttons = {B::Retry, B::Cancel}; break;
    default: layout.buttons = {B::Ok}; break;
    }
    int position = (type >> 8) & 0xF;
    layout.defaultButton = layout.buttons.value(position < layout.buttons.size() ? position : 0);
    switch (type & 0xF0) {
    case MB_ICONHAND: layout.icon = B::Critical; break;
    case MB_ICONQUESTION: layout.icon = B::Question; break;
    case MB_ICONEXCLAMATION: layout.icon = B::Warning; break;
    case MB_ICONASTERISK: layout.icon = B::Information; break;
    default: layout.icon = B::NoIcon; break;
    }
    return layout;
}

int MessageBoxResult(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

void PrepareMessageBox(QMessageBox& box, const QString& text, int type)
{
    MessageBoxLayout layout = MessageBoxLayoutOf(type);
    IEnvironment* environment = IEnvironment::Instance();
    box.setWindowTitle(ToQString(environment ? environment->ApplicationName() : L"Vistrel"));
    box.setText(text);
    box.setIcon(layout.icon);
    for (QMessageBox::StandardButton button : layout.buttons) {
        QPushButton* made = box.addButton(button);
        if (const wchar_t* key = ButtonKey(button))
            made->setText(Lookup(key));
    }
    box.setDefaultButton(layout.defaultButton);
    // A box with an OK button alone closes with Esc as OK; one with Cancel as Cancel.
    if (layout.buttons.contains(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (layout.buttons.size() == 1)
        box.setEscapeButton(layout.buttons.front());
}

int MessageBoxW(const wchar_t* text, int type, unsigned)
{
    QMessageBox box(BoxOwner());
    PrepareMessageBox(box, ToQString(text), type);
    box.exec();
    return MessageBoxResult(box.standardButton(box.clickedButton()));
}

int MessageBoxW(unsigned stringId, unsigned type, unsigned helpId)
{
    QString text = BundleString(stringId);
    return MessageBoxW(text.toStdWString().c_str(), static_cast<int>(type), helpId);
}

QString BundleString(unsigned id)
{
    // The table is small; a damaged bundle cannot make it large.
    constexpr qint64 Limit = 1 << 20;
    QFile file(":/language/strings.txt");
    if (!file.open(QIODevice::ReadOnly) || file.size() > Limit)
        return QString();
    QString key = QString::number(id);
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        qsizetype tab = line.indexOf(u'\t');
        if (tab > 0 && QStringView(line).left(tab) == key)
            return line.mid(tab + 1).remove(u'\r');
    }
    return QString();
}

}  // namespace zel::control::window
