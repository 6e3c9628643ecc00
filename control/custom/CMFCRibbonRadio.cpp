/*
 * Sizes and paints a radio button glyph with its text beside it, while the checked state and the
 * command id stay with RibbonCheckBox. sizeHint and paintEvent use the same Box, Gap and one-pixel
 * left margin, so a change to the layout has to be made in both.
 */
#include "control/custom/CMFCRibbonRadio.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "control/custom/QtText.h"

namespace zel::control::custom {

CMFCRibbonRadio::CMFCRibbonRadio(unsigned commandId, const QString& text, QWidget* parent)
    : RibbonCheckBox(commandId, text, parent)
{
}

CMFCRibbonRadio::CMFCRibbonRadio(unsigned commandId, const wchar_t* text, QWidget* parent)
    : RibbonCheckBox(commandId, ToQString(text), parent)
{
}

CMFCRibbonRadio::~CMFCRibbonRadio() = default;

// A text 50 pixels wide gives 1 + 16 + 4 + 50 + 2 = 73; without text the gap is left out and the
// width is 19. The height leaves at least one pixel above and below the glyph.
QSize CMFCRibbonRadio::sizeHint() const
{
    QFontMetrics metrics(font());
    int width = 1 + Box + (text().isEmpty() ? 0 : Gap + metrics.horizontalAdvance(text())) + 2;
    return QSize(width, std::max(Box + 2, metrics.height() + 2));
}

void CMFCRibbonRadio::paintEvent(QPaintEvent*)
{
    QRect area = contentsRect();
    if (area.isEmpty())
        return;
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(area.left() + 1, area.top() + (area.height() - Box) / 2, Box, Box);
    // Both bits are cleared first so that exactly one of them is set below.
    option.state &= ~(QStyle::State_On | QStyle::State_Off);
    // A press already shows the mark while the pointer is over the button; dragging off it before
    // the release takes the mark away again.
    bool marked = isChecked() || (isDown() && underMouse());
    option.state |= marked ? QStyle::State_On : QStyle::State_Off;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
    if (text().isEmpty())
        return;
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 in the left edge. In an
    // area from 0 to 72 the glyph covers 1 to 16 and the text starts at 21 with a width of 52.
    QRect textArea(option.rect.right() + 1 + Gap, area.top(), area.right() - option.rect.right() - Gap, area.height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace zel::control::custom
