/*
 * Restores, fits and stores a dialog's place around its showing and closing. The first showEvent
 * that the program causes runs OnInitDialog, which reads the stored corner and sets the font; done
 * runs OnDestroy, which writes the corner back. mInitialized and mDestroyed let each happen once,
 * so a dialog that is hidden and shown again is not initialised a second time. Both restoring and
 * PlaceBeside end in _Adjust, which makes the actual move.
 */
#include "control/window/Dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

#include "interface/IEnvironment.h"
#include "tools/converter.h"

namespace zel::control::window {

int Dialog::mFontSize = 0;

Dialog::Dialog(unsigned templateId, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(templateId));
}

Dialog::~Dialog()
{
    // Covers a dialog deleted without passing through done. It calls _SavePosition directly,
    // because a virtual call to OnDestroy from here would not reach a derived class.
    if (mInitialized && !mDestroyed)
        _SavePosition();
}

void Dialog::DialogName(const wchar_t* name)
{
    mKey = tools::string(L"LOCAL/DIALOG/") + name;
}

bool Dialog::OnInitDialog()
{
    IEnvironment* environment = IEnvironment::Instance();
    if (!mKey.IsEmpty() && environment) {
        tools::string text = environment->GetLocalXmlStr((mKey + L"/POS").Safe());
        auto parts = text.Tokenize(L",");
        if (parts.Size() == 2) {
            int x = tools::string::converter::Int(parts[0].Safe());
            int y = tools::string::converter::Int(parts[1].Safe());
            QRect rect(QPoint(x, y), frameGeometry().size());
            if (_TitleBarOnScreen(rect)) {
                _Adjust(rect);
                mRestored = true;
            }
        }
    }
    if (mFontSize > 0) {
        QFont own = font();
        // Three quarters, rounded to the nearest pixel: 20 gives 15, 18 gives 14 and 16 gives 12.
        own.setPixelSize(std::max(1, (mFontSize * 3 + 2) / 4));
        setFont(own);
    }
    return true;
}

bool Dialog::_TitleBarOnScreen(const QRect& rect) const
{
    // Before the window manager has framed the window its frame is its client area; the
    // style's title bar height stands in for the frame's top then.
    int title = geometry().top() - frameGeometry().top();
    if (title <= 0)
        title = std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    constexpr int kGrip = 48;  // enough of the bar to drag it by
    const QRect bar(rect.topLeft(), QSize(rect.width(), title));
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect on = screen->availableGeometry().intersected(bar);
        // The bar's full height must show, but 48 pixels of its width are enough, or the whole bar
        // if it is narrower.
        if (on.height() == title && on.width() >= std::min(kGrip, bar.width()))
            return true;
    }
    return false;
}

void Dialog::PlaceBeside(const QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    constexpr int kMargin = 8;
    const QPoint corner = window->mapToGlobal(QPoint(window->width(), 0));
    // Before layout the frame may still be smaller than the content wants, so the size hint sets
    // the least size used for placing.
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    QRect rect(QPoint(corner.x() - size.width() - kMargin, corner.y() + kMargin), size);
    _Adjust(rect);
}

void Dialog::OnDestroy()
{
    _SavePosition();
}

void Dialog::_SavePosition()
{
    IEnvironment* environment = IEnvironment::Instance();
    if (mKey.IsEmpty() || !environment)
        return;
    QPoint at = pos();
    environment->SetLocalXmlStr((mKey + L"/POS").Safe(), tools::string::Formatter(L"%d,%d", at.x(), at.y()).Safe());
}

void Dialog::_Adjust(QRect& rect)
{
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect area = screen->availableGeometry();
        int right = area.x() + area.width();
        int bottom = area.y() + area.height();
        if (rect.x() < area.x())
            rect.moveLeft(area.x());
        else if (rect.x() + rect.width() - mOverhang > right)
            rect.moveLeft(right + mOverhang - rect.width());
        // Pulling in the right edge can push the left one out: at x = 50 and 1200 wide on an area
        // 0..1000 with no overhang, x becomes -200 and returns to 0 here.
        if (rect.x() < area.x())
            rect.moveLeft(area.x());
        if (rect.y() < area.y())
            rect.moveTop(area.y());
        else if (rect.y() + rect.height() > bottom)
            rect.moveTop(bottom - rect.height());
        if (rect.y() < area.y())
            rect.moveTop(area.y());
    }
    move(rect.topLeft());
}

void Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mInitialized && !event->spontaneous()) {
        mInitialized = true;
        OnInitDialog();
    }
}

void Dialog::done(int result)
{
    if (mInitialized && !mDestroyed) {
        // The destructor sees this flag and does not save again.
        mDestroyed = true;
        OnDestroy();
    }
    QDialog::done(result);
}

}  // namespace zel::control::window
