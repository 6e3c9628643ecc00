/*
 * Puts text, pictures and window captures on the desktop clipboard through Qt, each call first
 * getting the clipboard from Board() and returning false before any change when that gives null or
 * there is no picture to put.
 */
#include "tools/system/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "tools/direct2d/wic.h"

namespace zel::tools::system {

namespace {

// Null without a QGuiApplication (the cast fails for a plain QCoreApplication) or off its thread,
// to which Qt's clipboard is bound.
QClipboard* Board() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

bool clipboard::Text2(const wchar_t* text) {
    QClipboard* board = Board();
    if (!board) return false;
    board->setText(text ? QString::fromWCharArray(text) : QString());
    return true;
}

bool clipboard::Image(const direct2d::wic& picture) {
    QClipboard* board = Board();
    if (!board || picture.IsEmpty()) return false;
    board->setImage(picture.Image()->copy());
    return true;
}

bool clipboard::Image(QWindow* window) {
    QClipboard* board = Board();
    if (!board || !window || !window->screen()) return false;
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    if (shot.isNull()) return false;
    board->setImage(shot.toImage());
    return true;
}

}  // namespace zel::tools::system
