/*
 * Connects the tree's mouse, key and editing events to virtual hooks of the items. A press on the
 * value column, or a double click the item agrees to, opens an editor through PropertyDelegate,
 * which has the item create and fill it. When editing ends, setModelData lets the item take the
 * new value and, if it changed, calls NotifyChanged, which marks the item and makes the grid emit
 * PropertyChanged. SetValue alone stores and shows a value without that signal.
 */
#include "control/custom/PropertyGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace zel::control::custom {

PropertyItem::PropertyItem(const QString& name, const QVariant& value, const QString& description, quintptr data)
    : mValue(value), mDescription(description), mData(data)
{
    setText(0, name);
    setToolTip(0, description);
    setFlags(flags() | Qt::ItemIsEditable);
    // During construction this virtual call reaches the version in this class, so a derived item
    // with its own format must set the text again in its own constructor.
    setText(1, FormatProperty());
}

// A group never gets the editable flag, and mGroup makes the default hooks give it no text, no
// editor and no answer to a double click.
PropertyItem::PropertyItem(const QString& groupName) : mGroup(true)
{
    setText(0, groupName);
    setFirstColumnSpanned(true);
}

PropertyItem::~PropertyItem() = default;

void PropertyItem::SetValue(const QVariant& value)
{
    mValue = value;
    setText(1, FormatProperty());
}

PropertyGrid* PropertyItem::Grid() const
{
    // Null until the item has been added to a PropertyGrid.
    return qobject_cast<PropertyGrid*>(treeWidget());
}

QString PropertyItem::FormatProperty() const
{
    return mGroup ? QString() : mValue.toString();
}

QWidget* PropertyItem::CreateEditor(QWidget* parent)
{
    return mGroup ? nullptr : new QLineEdit(parent);
}

void PropertyItem::SetEditorData(QWidget* editor) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(FormatProperty());
}

bool PropertyItem::TakeEditorData(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Unchanged text returns false, so closing the editor without a change stays silent. A changed
    // value is stored as a string whatever type it had: the number 5 edited to 6 becomes "6".
    if (!line || line->text() == mValue.toString())
        return false;
    SetValue(line->text());
    return true;
}

bool PropertyItem::OnClickName(const QRect&, const QPoint&) { return false; }
bool PropertyItem::OnDblClk(const QRect&, const QPoint&) { return !mGroup; }
bool PropertyItem::PushChar(const QString&) { return false; }
bool PropertyItem::Paint(QPainter*, const QStyleOptionViewItem&, int) const { return false; }

void PropertyItem::NotifyChanged()
{
    // Set before the grid is told, so a slot already sees the item as modified. Nothing resets it
    // later.
    mModified = true;
    setText(1, FormatProperty());
    if (PropertyGrid* grid = Grid())
        grid->OnPropertyChanged(this);
}

PropertyGrid::PropertyGrid(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    header()->hide();
    // The grid as parent does two jobs: it deletes the delegate, which a view does not own, and it
    // is where the delegate's _Item looks for the items.
    setItemDelegate(new PropertyDelegate(this));
    // Editors open by the items' rules, not by the view's triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

PropertyGrid::~PropertyGrid() = default;

QRect PropertyGrid::ColumnRect(const PropertyItem* item, int column) const
{
    return visualRect(indexFromItem(item, column));
}

void PropertyGrid::EditValue(PropertyItem* item)
{
    if (item && !item->IsGroup())
        editItem(item, 1);
}

void PropertyGrid::OnPropertyChanged(PropertyItem* item)
{
    emit PropertyChanged(item);
}

void PropertyGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    auto* item = dynamic_cast<PropertyItem*>(itemAt(at));
    if (item && event->button() == Qt::LeftButton) {
        setCurrentItem(item);
        const int column = columnAt(at.x());
        // A click the item handled ends here; other clicks on the name go on to the tree for its
        // usual selection handling.
        if (column == 0 && item->OnClickName(ColumnRect(item, 0), at))
            return;
        if (column == 1) {
            EditValue(item);
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void PropertyGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    auto* item = dynamic_cast<PropertyItem*>(itemAt(at));
    if (item && event->button() == Qt::LeftButton) {
        // The name column's rectangle is passed even for a click elsewhere in the row, so items
        // test the point themselves. Qt sends an ordinary press before the double click, so
        // OnClickName may already have run.
        if (item->OnDblClk(ColumnRect(item, 0), at))
            EditValue(item);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void PropertyGrid::keyPressEvent(QKeyEvent* event)
{
    auto* item = dynamic_cast<PropertyItem*>(currentItem());
    // Keys without text, such as the arrows, skip the item and keep moving through the tree.
    if (item && !event->text().isEmpty() && item->PushChar(event->text())) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

PropertyItem* PropertyDelegate::_Item(const QModelIndex& index) const
{
    auto* grid = qobject_cast<PropertyGrid*>(parent());
    // Null for a plain tree item or another kind of parent; the callers then fall back to standard
    // painting or no editor.
    return grid ? dynamic_cast<PropertyItem*>(grid->itemFromIndex(index)) : nullptr;
}

void PropertyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PropertyItem* item = _Item(index);
    if (item && item->Paint(painter, option, index.column()))
        return;
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    PropertyItem* item = _Item(index);
    // The editable flag covers the whole item, so the column test is what keeps the name from
    // being edited.
    return item && index.column() == 1 ? item->CreateEditor(parent) : nullptr;
}

void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (const PropertyItem* item = _Item(index))
        item->SetEditorData(editor);
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    PropertyItem* item = _Item(index);
    // The model argument is unused because the item writes its own value, and it does so before
    // anyone is told.
    if (item && item->TakeEditorData(editor))
        item->NotifyChanged();
}

}  // namespace zel::control::custom
