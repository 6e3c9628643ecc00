/*
 * Shows the current colour on a tool button and lets the user change it from a drop-down. The menu
 * is rebuilt from the palette and the two labels each time it opens, so changes to them need no
 * refresh. Palette clicks and the automatic entry go through Choose, while the colour dialog goes
 * straight to _Picked, which stores the choice and then runs the command. SetColor changes the
 * same state without a command.
 */
#include "control/custom/RibbonColorButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace zel::control::custom {

namespace {

// The swatch drawn on the button and in the palette.
QIcon Swatch(uint32_t color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(1, 1, size - 2, size - 2, RibbonColorButton::ToColor(color));
    painter.setPen(QColor(96, 96, 96));
    // With a one-pixel pen drawRect covers one pixel more than the size given, so size - 1 keeps
    // the frame inside: pixels 0 to 15 for size 16.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

constexpr int Columns = 8;

}  // namespace

RibbonColorButton::RibbonColorButton(unsigned id, const QString& text, uint32_t color, QWidget* parent)
    : QToolButton(parent), RibbonElement(id), mColor(color)
{
    setObjectName(QString::number(id));
    setAutoRaise(true);
    SetText(text);
    setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setIcon(Swatch(mColor, 16));
    mMenu = new QMenu(this);
    setMenu(mMenu);
    setPopupMode(QToolButton::InstantPopup);
    connect(mMenu, &QMenu::aboutToShow, this, [this] { _Build(); });
}

RibbonColorButton::~RibbonColorButton() = default;

QColor RibbonColorButton::ToColor(uint32_t colorref)
{
    // Red is the lowest byte: 0x0000FF80 gives red 128, green 255, blue 0.
    return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

uint32_t RibbonColorButton::FromColor(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

void RibbonColorButton::SetText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

void RibbonColorButton::AddColor(uint32_t color)
{
    // The top byte is dropped so that SetColor, which masks its argument too, finds the entry by
    // plain comparison.
    mColors.push_back(color & 0xFFFFFFu);
}

void RibbonColorButton::RemoveAllColors()
{
    mColors.clear();
    // The current colour stays; only its palette position is lost.
    mSelected = -1;
}

uint32_t RibbonColorButton::GetPaletteColor(int index) const
{
    return index >= 0 && index < GetColorCount() ? mColors[static_cast<size_t>(index)] : 0;
}

void RibbonColorButton::EnableAutomaticButton(const QString& label, uint32_t color)
{
    mAutomaticLabel = label;
    mAutomatic = color;
}

void RibbonColorButton::EnableOtherButton(const QString& label)
{
    mOtherLabel = label;
}

void RibbonColorButton::SetColor(uint32_t color)
{
    mColor = color & 0xFFFFFFu;
    mSelected = -1;
    // Among duplicate colours the first entry is selected.
    for (int i = 0; i < GetColorCount(); ++i)
        if (mColors[static_cast<size_t>(i)] == mColor) {
            mSelected = i;
            break;
        }
    setIcon(Swatch(mColor, 16));
}

void RibbonColorButton::Choose(int index)
{
    if (index < 0)
        _Picked(mAutomatic, -1);
    else if (index < GetColorCount())
        _Picked(mColors[static_cast<size_t>(index)], index);
}

void RibbonColorButton::_Picked(uint32_t color, int index)
{
    // Stored before the command runs, as its handler reads them. The index comes from the caller,
    // so a clicked duplicate keeps its own position.
    mColor = color;
    mSelected = index;
    setIcon(Swatch(mColor, 16));
    _Command();
}

void RibbonColorButton::_Build()
{
    mMenu->clear();
    if (!mAutomaticLabel.isEmpty())
        connect(mMenu->addAction(Swatch(mAutomatic, 16), mAutomaticLabel), &QAction::triggered, this,
                [this] { Choose(-1); });
    if (!mColors.empty()) {
        auto* grid = new QWidget(mMenu);
        auto* layout = new QGridLayout(grid);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(2);
        for (int i = 0; i < GetColorCount(); ++i) {
            auto* swatch = new QToolButton(grid);
            swatch->setAutoRaise(true);
            swatch->setIcon(Swatch(mColors[static_cast<size_t>(i)], 16));
            swatch->setCheckable(true);
            swatch->setChecked(i == mSelected);
            // With eight columns, index 10 goes to row 1, column 2.
            layout->addWidget(swatch, i / Columns, i % Columns);
            connect(swatch, &QToolButton::clicked, this, [this, i] {
                // A button inside a widget action does not close the menu by itself.
                mMenu->close();
                Choose(i);
            });
        }
        auto* action = new QWidgetAction(mMenu);
        action->setDefaultWidget(grid);
        mMenu->addAction(action);
    }
    if (!mOtherLabel.isEmpty())
        connect(mMenu->addAction(mOtherLabel), &QAction::triggered, this, [this] {
            QColor chosen = QColorDialog::getColor(ToColor(mColor), window());
            // Cancelling the dialog gives an invalid colour, which changes nothing and runs no
            // command.
            if (chosen.isValid())
                _Picked(FromColor(chosen), -1);
        });
}

}  // namespace zel::control::custom
