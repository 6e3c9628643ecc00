#pragma once

// A named panel of a ribbon category: its elements stand in columns, a large element taking a
// column of its own and the others three to a column, with the panel's name below them.
// The panel owns its elements. Derived panels may draw over it (call the base paintEvent).
// GUI thread only.

#include <QFrame>
#include <QList>

class QGridLayout;
class QLabel;

namespace zel::control::custom {

class RibbonCategory;
class RibbonElement;

class RibbonPanel : public QFrame {
    Q_OBJECT

public:
    explicit RibbonPanel(const QString& name, QWidget* parent = nullptr);
    ~RibbonPanel() override;

    QString Name() const { return mName; }
    void SetName(const QString& name);

    // Takes the element; index -1 or past the end appends.
    void Add(RibbonElement* element) { Insert(element, -1); }
    void Insert(RibbonElement* element, int index);
    // Removes and deletes the element at index; an index outside does nothing.
    void Remove(int index);
    int Count() const { return static_cast<int>(mElements.size()); }
    RibbonElement* Element(int index) const { return mElements.value(index); }
    RibbonElement* FindByID(unsigned id, bool shownOnly = true) const;

    RibbonCategory* Category() const;

    // Lays the elements out again (after an element was shown or hidden).
    void Relayout();

    // Rows of small elements in one column.
    static constexpr int Rows = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mName;
    QList<RibbonElement*> mElements;
    QWidget* mBody;
    QGridLayout* mGrid;
    QLabel* mCaption;
};

}  // namespace zel::control::custom
