#pragma once

// One category (tab) of the ribbon: its panels from left to right. The category owns its
// panels. Every panel keeps the width its texts need: a window too narrow for them all
// scrolls the panels sideways under two arrow buttons at the ends rather than cutting names
// short. GUI thread only.

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace zel::control::custom {

class RibbonBar;
class RibbonElement;
class RibbonPanel;

class RibbonCategory : public QWidget {
    Q_OBJECT

public:
    explicit RibbonCategory(const QString& name, QWidget* parent = nullptr);
    ~RibbonCategory() override;

    QString Name() const { return mName; }
    void SetName(const QString& name);

    RibbonPanel* AddPanel(const QString& name);
    // Takes the panel; index -1 or past the end appends.
    void AddPanel(RibbonPanel* panel) { InsertPanel(panel, -1); }
    void InsertPanel(RibbonPanel* panel, int index);
    // Removes and deletes the panel at index; an index outside does nothing.
    void RemovePanel(int index);
    // Moves the panel at `from` to position `to`, the panels between shifting one place.
    void MovePanel(int from, int to);
    int PanelCount() const { return static_cast<int>(mPanels.size()); }
    RibbonPanel* Panel(int index) const { return mPanels.value(index); }
    int IndexOf(const RibbonPanel* panel) const;

    RibbonElement* FindByID(unsigned id, bool shownOnly = true) const;
    RibbonBar* Ribbon() const;

    // As high as the panels, whether they scroll or not; as narrow as the window likes.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void NameChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _Relayout();
    void _FitStrip();
    void _Scroll(int direction);
    void _PlaceArrows();

    QScrollArea* mScroll;
    QWidget* mStrip;  // the panels' row, never narrower than they ask
    // Over the ends of the panels, shown while there is more to see that way.
    QToolButton* mBack;
    QToolButton* mForward;

    QString mName;
    QList<RibbonPanel*> mPanels;
    QHBoxLayout* mLayout;
};

}  // namespace zel::control::custom
