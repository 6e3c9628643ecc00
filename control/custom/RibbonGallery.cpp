/*
 * Opens a list of pictures in a tool button's menu. A click selects the item, closes the menu and
 * then runs the command, so the handler already sees the new selection. SelectItem alone changes
 * the selection and the button's picture without a command.
 */
#include "control/custom/RibbonGallery.h"

#include <QListWidget>
#include <QMenu>
#include <QWidgetAction>

namespace zel::control::custom {

RibbonGallery::RibbonGallery(unsigned id, const QString& text, bool large, QWidget* parent)
    : QToolButton(parent), RibbonElement(id), mLarge(large)
{
    setObjectName(QString::number(id));
    setAutoRaise(true);
    SetText(text);
    setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    mMenu = new QMenu(this);
    mList = new QListWidget(mMenu);
    mList->setViewMode(QListView::IconMode);
    mList->setMovement(QListView::Static);
    mList->setResizeMode(QListView::Adjust);
    mList->setIconSize(QSize(32, 32));
    mList->setSpacing(2);
    mList->setFrameShape(QFrame::NoFrame);
    auto* action = new QWidgetAction(mMenu);
    action->setDefaultWidget(mList);
    mMenu->addAction(action);
    setMenu(mMenu);
    setPopupMode(QToolButton::InstantPopup);
    // The list is sized just before each opening, so changes to items, columns or icon size count
    // from the next one.
    connect(mMenu, &QMenu::aboutToShow, this, [this] { _Show(); });
    connect(mList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        SelectItem(mList->row(item));
        mMenu->close();
        _Command();
    });
}

RibbonGallery::~RibbonGallery() = default;

void RibbonGallery::SetText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

void RibbonGallery::AddItem(const QIcon& icon, const QString& tip)
{
    // Giving the list as parent appends the item and hands over its ownership.
    auto* item = new QListWidgetItem(icon, QString(), mList);
    item->setToolTip(tip);
    // The first real picture stands on the button until something is selected; mSelected stays -1.
    if (mSelected < 0 && icon.isNull() == false && this->icon().isNull())
        setIcon(icon);
}

void RibbonGallery::Clear()
{
    mList->clear();
    mSelected = -1;
}

int RibbonGallery::GetCount() const
{
    return mList->count();
}

void RibbonGallery::SelectItem(int index)
{
    // An index outside clears the selection but leaves the button's picture as it was.
    if (index < 0 || index >= mList->count()) {
        mSelected = -1;
        mList->clearSelection();
        return;
    }
    mSelected = index;
    mList->setCurrentRow(index);
    setIcon(mList->item(index)->icon());
}

void RibbonGallery::SetIconsInRow(int count)
{
    // At least one column, as _Show divides by this.
    mColumns = count > 0 ? count : 1;
}

void RibbonGallery::SetItemSize(const QSize& size)
{
    mList->setIconSize(size);
}

void RibbonGallery::_Show()
{
    QSize cell = mList->iconSize() + QSize(12, 12);
    // Rounds up: 10 items in 4 columns give (10 + 3) / 4 = 3 rows. With 32-pixel icons a cell is
    // 44 pixels, so the list becomes 184 by 140.
    int rows = (mList->count() + mColumns - 1) / mColumns;
    mList->setGridSize(cell);
    // An empty gallery still gets the height of one row.
    mList->setFixedSize(cell.width() * mColumns + 8, cell.height() * std::max(rows, 1) + 8);
}

}  // namespace zel::control::custom
