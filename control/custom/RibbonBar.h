#pragma once

// The ribbon: categories as tabs, each a row of named panels holding elements (buttons with
// menus, check boxes, radios, labels, sliders, combos, edits, galleries, colour buttons and
// button groups). The main frame fills it from the ribbon description and finds elements by
// their command id.
//
// Commands: every choice of the user is reported by the signal Command(id) and run by the
// command target, when one is set. While the ribbon is visible it asks the target for the
// state (enabled, checked, text) of each element every CommandUpdateMs and when a menu
// opens; an element whose command the target does not handle shows disabled.
//
// The mouse wheel over a slider moves it one step (toward its maximum when the wheel turns
// away from the user) and reports its command, also when it stands at an end already; over
// any other part of the ribbon it switches the category.
//
// The ribbon owns its categories. GUI thread only.

#include <QList>
#include <QTimer>
#include <QWidget>

class QTabWidget;

namespace zel::control::custom {

class CommandTarget;
class RibbonCategory;
class RibbonElement;
class RibbonSlider;

class RibbonBar : public QWidget {
    Q_OBJECT

public:
    explicit RibbonBar(QWidget* parent = nullptr);
    ~RibbonBar() override;

    RibbonCategory* AddCategory(const QString& name);
    int CategoryCount() const { return static_cast<int>(mCategories.size()); }
    RibbonCategory* Category(int index) const { return mCategories.value(index); }
    // The index of the category on top, -1 when there is none.
    int ActiveCategoryIndex() const;
    void SetActiveCategory(int index);

    // The element with the command id in any category, panel, group or menu; with shownOnly
    // elements the program has hidden are skipped. Null when none.
    RibbonElement* FindByID(unsigned id, bool shownOnly = true) const;
    template <class T>
    T* Find(unsigned id, bool shownOnly = true) const
    {
        return dynamic_cast<T*>(FindByID(id, shownOnly));
    }

    // Not owned; null routes to no one (elements then keep their state).
    void SetCommandTarget(CommandTarget* target);
    CommandTarget* Target() const { return mTarget; }

    // Reports the command and runs it on the target, then refreshes the elements' state.
    void RunCommand(unsigned id);
    // Asks the target for the state of every element that has a command.
    void Update();

signals:
    void Command(unsigned id);

protected:
    friend class RibbonSlider;

    // The wheel over a slider: one step, then the slider's command, queued so that the
    // handler reads the new position.
    void _SliderWheel(RibbonSlider* slider, int delta);

    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTabWidget* mTabs;
    QList<RibbonCategory*> mCategories;
    CommandTarget* mTarget = nullptr;
    QTimer mUpdate;
};

}  // namespace zel::control::custom
