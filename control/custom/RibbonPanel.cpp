/*
 * Arranges ribbon elements in a grid above a caption. mElements holds the order, and Relayout
 * rebuilds the grid from it after each insertion or removal, leaving out elements that are not
 * shown. Lookups by id go through the same list and on into each element's children.
 */
#include "control/custom/RibbonPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonElement.h"

namespace zel::control::custom {

RibbonPanel::RibbonPanel(const QString& name, QWidget* parent) : QFrame(parent), mName(name)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 3, 6, 1);
    layout->setSpacing(1);
    mBody = new QWidget(this);
    mGrid = new QGridLayout(mBody);
    mGrid->setContentsMargins(0, 0, 0, 0);
    mGrid->setHorizontalSpacing(4);
    mGrid->setVerticalSpacing(1);
    // The body takes the spare height, which keeps the caption at the bottom.
    layout->addWidget(mBody, 1);
    mCaption = new QLabel(name, this);
    mCaption->setAlignment(Qt::AlignCenter);
    mCaption->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(mCaption);
}

RibbonPanel::~RibbonPanel() = default;

void RibbonPanel::SetName(const QString& name)
{
    mName = name;
    mCaption->setText(name);
}

void RibbonPanel::Insert(RibbonElement* element, int index)
{
    if (!element)
        return;
    // The body becomes the owner. Changing the parent also hides the widget; Relayout shows it
    // again.
    element->Widget()->setParent(mBody);
    if (index < 0 || index > Count())
        index = Count();
    mElements.insert(index, element);
    Relayout();
}

void RibbonPanel::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Taken out of the list before the deletion, since Relayout goes through every listed element.
    RibbonElement* element = mElements.takeAt(index);
    delete element->Widget();
    Relayout();
}

RibbonElement* RibbonPanel::FindByID(unsigned id, bool shownOnly) const
{
    for (RibbonElement* element : mElements)
        if (RibbonElement* found = element->Find(id, shownOnly))
            return found;
    return nullptr;
}

RibbonCategory* RibbonPanel::Category() const
{
    return Ancestor<RibbonCategory>(this);
}

void RibbonPanel::Relayout()
{
    // Deletes only the layout items; the widgets stay alive under mBody.
    while (mGrid->count() > 0)
        delete mGrid->takeAt(0);
    int column = 0;
    int row = 0;
    for (RibbonElement* element : mElements) {
        QWidget* widget = element->Widget();
        if (!element->IsShown())
            continue;
        widget->show();
        if (element->IsLarge()) {
            // A large element needs a fresh column. With three rows, the order small, small,
            // large, small puts two in column 0, the large one in column 1 and the last at the top
            // of column 2.
            if (row != 0)
                ++column;
            mGrid->addWidget(widget, 0, column, Rows, 1, Qt::AlignLeft | Qt::AlignTop);
            ++column;
            row = 0;
            continue;
        }
        mGrid->addWidget(widget, row, column, Qt::AlignLeft | Qt::AlignVCenter);
        // A full column sends the next element to the top of the following one.
        if (++row == Rows) {
            row = 0;
            ++column;
        }
    }
    for (int r = 0; r < Rows; ++r)
        mGrid->setRowStretch(r, 0);
    // The empty row below the last one takes the spare height, so the elements stay together at
    // the top.
    mGrid->setRowStretch(Rows, 1);
}

void RibbonPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // A thin line closes the panel on the right, as panels of a ribbon are told apart.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Drawn in the last pixel column, inside the layout's right margin of 6, so no element covers
    // it.
    painter.drawLine(width() - 1, 4, width() - 1, height() - 4);
}

}  // namespace zel::control::custom
