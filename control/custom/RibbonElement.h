#pragma once

// The common part of every element of the ribbon (buttons, check boxes, radios, labels,
// sliders, combos, edits, galleries, colour buttons, button groups). Each element is a widget
// of its own kind that also derives from RibbonElement; the panel (or group, or button) it is
// added to owns it through Qt's parent ownership. GUI thread only.

#include <QList>
#include <QObject>
#include <QString>

#include "control/custom/CommandTarget.h"

class QWidget;

namespace zel::control::custom {

class RibbonBar;
class RibbonPanel;

// The nearest object of type T above `object` (not the object itself), or null.
template <class T>
T* Ancestor(const QObject* object)
{
    for (QObject* at = object ? object->parent() : nullptr; at; at = at->parent())
        if (auto* found = qobject_cast<T*>(at))
            return found;
    return nullptr;
}

class RibbonElement {
public:
    // id 0: an element without a command (labels, groups without an id).
    explicit RibbonElement(unsigned id) : mId(id) {}
    RibbonElement(const RibbonElement&) = delete;
    RibbonElement& operator=(const RibbonElement&) = delete;
    virtual ~RibbonElement() = default;

    unsigned Id() const { return mId; }
    void SetId(unsigned id) { mId = id; }

    virtual QWidget* Widget() = 0;
    const QWidget* Widget() const { return const_cast<RibbonElement*>(this)->Widget(); }

    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;

    // Whether the program shows the element; an element of a category that is not on top
    // still counts as shown.
    bool IsShown() const { return mShown; }
    void SetShown(bool shown);

    // Whether the element takes a whole column of its panel (a large button); the others
    // stand three to a column.
    virtual bool IsLarge() const { return false; }
    // Whether update handlers are asked for this element's state.
    virtual bool IsCommand() const { return mId != 0; }
    // Applies what an update handler said: enabled state and text here, the check mark
    // where the element has one.
    virtual void ApplyState(const CommandState& state);
    // The elements held inside this one: a button's menu items, a group's members.
    virtual QList<RibbonElement*> Children() const { return {}; }

    // A value of the owner's (a pointer to its record, an index); 0 until set.
    quintptr Data() const { return mData; }
    void SetData(quintptr data) { mData = data; }

    // The ribbon and the panel that hold this element, or null before it is added.
    RibbonBar* Ribbon() const;
    RibbonPanel* Panel() const;

    // This element or one held inside it with the id; null when none.
    RibbonElement* Find(unsigned id, bool shownOnly);

protected:
    // The user chose this element's command (or the command of one of its items).
    void _Command() { _Command(mId); }
    void _Command(unsigned id);

private:
    unsigned mId;
    quintptr mData = 0;
    bool mShown = true;
};

}  // namespace zel::control::custom
