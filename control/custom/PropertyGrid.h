#pragma once

// The property grid of the properties window: a two-column tree (name, value) of property
// items. Each item formats its value, may draw its own name or value column, may answer
// clicks and keys itself and may offer an in-place editor for its value column; an item
// whose value the user changed tells the grid, which emits PropertyChanged. Values set by the
// program are silent. GUI thread only.

#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVariant>

namespace zel::control::custom {

class PropertyGrid;

class PropertyItem : public QTreeWidgetItem {
public:
    // A group item has no value field.
    PropertyItem(const QString& name, const QVariant& value, const QString& description, quintptr data);
    explicit PropertyItem(const QString& groupName);
    ~PropertyItem() override;

    const QVariant& Value() const { return mValue; }
    // Sets the value and its text, without telling the grid.
    void SetValue(const QVariant& value);
    const QString& Description() const { return mDescription; }
    quintptr Data() const { return mData; }
    bool IsGroup() const { return mGroup; }
    bool IsModified() const { return mModified; }
    PropertyGrid* Grid() const;

    // The value column's text.
    virtual QString FormatProperty() const;
    // The in-place editor of the value column; null for none.
    virtual QWidget* CreateEditor(QWidget* parent);
    virtual void SetEditorData(QWidget* editor) const;
    // Takes the editor's value; true when it changed (the grid is then told).
    virtual bool TakeEditorData(QWidget* editor);
    // A click at point inside the name column's rectangle; true when the item handled it.
    virtual bool OnClickName(const QRect& nameRect, const QPoint& point);
    // A double click at point; true when the value editor should open.
    virtual bool OnDblClk(const QRect& nameRect, const QPoint& point);
    // A typed key (its text); true when the item consumed it.
    virtual bool PushChar(const QString& text);
    // Draws a column itself; false leaves it to the grid.
    virtual bool Paint(QPainter* painter, const QStyleOptionViewItem& option, int column) const;

    // Tells the grid that the user changed the item.
    void NotifyChanged();

protected:
    QVariant mValue;

private:
    QString mDescription;
    quintptr mData = 0;
    bool mGroup = false;
    bool mModified = false;
};

class PropertyGrid : public QTreeWidget {
    Q_OBJECT

public:
    explicit PropertyGrid(QWidget* parent = nullptr);
    ~PropertyGrid() override;

    void AddProperty(PropertyItem* item) { addTopLevelItem(item); }
    // The rectangle of an item's column in viewport coordinates.
    QRect ColumnRect(const PropertyItem* item, int column) const;
    // Opens the item's value editor, when it has one.
    void EditValue(PropertyItem* item);

    // Called by an item the user changed; emits PropertyChanged.
    virtual void OnPropertyChanged(PropertyItem* item);

signals:
    void PropertyChanged(zel::control::custom::PropertyItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Lets the items paint and edit their columns.
class PropertyDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    PropertyItem* _Item(const QModelIndex& index) const;
};

}  // namespace zel::control::custom
