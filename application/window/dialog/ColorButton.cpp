/*
 * Keeps one colour and redraws the icon from it. The chooser and the automatic entry both go
 * through _Choose(), which emits Changed(), while callers use SetColor(), which does not.
 */
#include "application/window/dialog/ColorButton.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace zel::application::window::dialog {

namespace {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The clicked handler
// packs a chosen colour in the same order.
QColor _Qt(uint32_t colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

}  // namespace

ColorButton::ColorButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(new QMenu(this));
    connect(this, &QToolButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(_Qt(mColor), this);
        // A cancelled chooser returns an invalid colour, which leaves the present one and emits
        // nothing.
        if (chosen.isValid())
            _Choose(uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16);
    });
    setIconSize(QSize(40, 14));
    _Paint();
}

ColorButton::~ColorButton() = default;

void ColorButton::SetColor(uint32_t colour)
{
    mColor = colour & 0xFFFFFFu;
    _Paint();
}

void ColorButton::EnableAutomaticButton(const QString& text, uint32_t colour)
{
    mAutomatic = colour & 0xFFFFFFu;
    if (!mAutomaticAction) {
        mAutomaticAction = menu()->addAction(text);
        // The handler reads mAutomatic when triggered, so a later call can change the colour
        // without a second connection or menu entry.
        connect(mAutomaticAction, &QAction::triggered, this, [this] { _Choose(mAutomatic); });
    }
    mAutomaticAction->setText(text);
}

void ColorButton::EnableOtherButton(const QString& text)
{
    if (!mOtherAction) {
        mOtherAction = menu()->addAction(text);
        connect(mOtherAction, &QAction::triggered, this, &QToolButton::click);
    }
    mOtherAction->setText(text);
}

void ColorButton::_Choose(uint32_t colour)
{
    SetColor(colour);
    emit Changed();
}

void ColorButton::_Paint()
{
    QPixmap swatch(iconSize());
    swatch.fill(_Qt(mColor));
    QPainter painter(&swatch);
    painter.setPen(Qt::gray);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so 40 x 14
    // is drawn as 39 x 13 to keep the right and bottom edges inside.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    setIcon(QIcon(swatch));
}

}  // namespace zel::application::window::dialog
