/*
 * Shows a filter chain as a two-column tree and writes the user's changes straight back into it.
 * Row i stands for filter i of the chain, and the methods depend on that match. Ticks arrive
 * through the itemChanged signal, which filling a row also raises, so mFilling marks the list's
 * own writes. Set must supply a chain before the other actions have any effect.
 */
#include "control/custom/FilterList.h"

#include "control/custom/Event.h"
#include "control/custom/QtText.h"

namespace zel::control::custom {

FilterList::FilterList(Event& owner, QWidget* parent) : QTreeWidget(parent), mOwner(owner)
{
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemChanged, this, &FilterList::_ItemChanged);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { Setting(); });
}

FilterList::~FilterList() = default;

void FilterList::Initialize()
{
    setColumnCount(2);
    setHeaderLabels({Lookup(L"フィルタ"), Lookup(L"設定値")});
    setColumnWidth(0, 120);
    setColumnWidth(1, 270);
}

void FilterList::Set(Chain* chain)
{
    mChain = chain;
    // Creating rows and setting their flags raises itemChanged; the flag keeps that from reaching
    // the filters or the owner.
    mFilling = true;
    clear();
    const int count = chain ? chain->Size() : 0;
    for (int i = 0; i < count; ++i) {
        auto* row = new QTreeWidgetItem(this);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    }
    mFilling = false;
    for (int i = 0; i < count; ++i)
        _SetLine(i);
    _Select(0);
}

// Copies one filter's state into its row. A row without a chain, item or filter is left as it is.
void FilterList::_SetLine(int row)
{
    QTreeWidgetItem* line = topLevelItem(row);
    if (!mChain || !line || row >= mChain->Size() || !(*mChain)[row])
        return;
    IImageFilter* filter = (*mChain)[row];
    mFilling = true;
    line->setCheckState(0, filter->Enable() ? Qt::Checked : Qt::Unchecked);
    line->setText(0, ToQString(filter->Name()));
    line->setText(1, ToQString(filter->String()));
    mFilling = false;
}

void FilterList::_Select(int row)
{
    QTreeWidgetItem* line = topLevelItem(row);
    if (!line)
        return;
    setCurrentItem(line);
    line->setSelected(true);
}

int FilterList::_Select() const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void FilterList::_ItemChanged(QTreeWidgetItem* item, int column)
{
    const int row = indexOfTopLevelItem(item);
    if (mFilling || column != 0 || !mChain || row < 0 || row >= mChain->Size() || !(*mChain)[row])
        return;
    IImageFilter* filter = (*mChain)[row];
    const bool checked = item->checkState(0) == Qt::Checked;
    // The signal also comes for changes that leave the tick alone; only a real difference is
    // stored and reported.
    if (checked == filter->Enable())
        return;
    filter->Enable() = checked;
    mOwner.OnChangeControlValue(this);
}

// The filters change places while the rows stay and are rewritten. Moving row 2 up swaps filters 2
// and 1, refreshes both lines and selects row 1.
void FilterList::_Move(int from, int to)
{
    mChain->Swap(from, to);
    _SetLine(from);
    _SetLine(to);
    clearSelection();
    _Select(to);
    setFocus();
    mOwner.OnChangeControlValue(this);
}

void FilterList::ArrowUp()
{
    const int i = _Select();
    if (mChain && i > 0 && i < mChain->Size())
        _Move(i, i - 1);
}

void FilterList::ArrowDown()
{
    const int i = _Select();
    // With three rows, index 2 has no lower neighbour and stays.
    if (mChain && i >= 0 && i + 1 < mChain->Size() && i + 1 < topLevelItemCount())
        _Move(i, i + 1);
}

void FilterList::Setting()
{
    const int i = _Select();
    if (!mChain || i < 0 || i >= mChain->Size() || !(*mChain)[i] || !(*mChain)[i]->Enable())
        return;
    (*mChain)[i]->SettingDialog(parentWidget());
    _Select(i);
    // The dialog may have changed the settings text, so the row is written again.
    _SetLine(i);
}

}  // namespace zel::control::custom
