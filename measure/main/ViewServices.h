#pragma once

// What the image view's sources reach outside the view: the property helper that the
// ribbon's property panels and the view's commands share, and the main frame's ribbon with
// the values of its elements read and written by id. GUI thread only.

#include <QString>

#include <cstdint>
#include <optional>

namespace zel {
class IPropertyHelper;
}

namespace zel::control::custom {
class RibbonBar;
class RibbonElement;
}  // namespace zel::control::custom

namespace zel::measure::main {

// The property helper of the application's measure setting (the one the program's factory
// made and the application owns); the registered measure setting's where the application
// has none. Null when there is neither.
IPropertyHelper* PropertyHelper();

// The ribbon of the program's main frame; null while there is none.
control::custom::RibbonBar* FrameRibbon();

// The elements of one ribbon by id. An element the ribbon does not hold (id 0, no ribbon, an
// element of another kind) reads as nothing and is not written.
class RibbonValues {
public:
    enum class Scope {
        Shown,  // only the elements of the panels on show: what the user set is read there
        All,    // every element, shown or not: a panel shows the values once it comes up
    };

    RibbonValues(control::custom::RibbonBar* ribbon, Scope scope) : mRibbon(ribbon), mScope(scope) {}

    control::custom::RibbonElement* Element(unsigned id) const;
    template <class T>
    T* ElementAs(unsigned id) const
    {
        return dynamic_cast<T*>(Element(id));
    }

    // The text of an edit, or of a combo (its edit part, or its shown item).
    std::optional<QString> Text(unsigned id) const;
    // The mark a check box, radio or checkable button shows.
    std::optional<bool> Check(unsigned id) const;
    // A combo's selected item; none while no item is selected.
    std::optional<int> Selection(unsigned id) const;
    // A gallery's selected item; none while no item is selected.
    std::optional<int> GalleryItem(unsigned id) const;
    // A colour button's colour, 0x00BBGGRR.
    std::optional<uint32_t> Color(unsigned id) const;

    void SelectGallery(unsigned id, int item) const;
    void SelectComboItem(unsigned id, int item) const;
    // A combo shows the item of that text, or the text in its edit part when its list lacks
    // it; an edit shows the text.
    void ShowText(unsigned id, const QString& text) const;
    void SetColor(unsigned id, uint32_t colorRef) const;
    void SetSliderPosition(unsigned id, int position) const;
    // A number shown in a label (a slider's value beside it), its panel laid out for the new
    // text.
    void ShowNumber(unsigned label, int value) const;

private:
    control::custom::RibbonBar* mRibbon;
    Scope mScope;
};

}  // namespace zel::measure::main
