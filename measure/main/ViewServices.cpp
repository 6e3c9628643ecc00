/*
 * Connects the view with the application's property helper and with the main frame's ribbon.
 * RibbonValues keeps just the ribbon pointer and the scope, and looks the element up anew on each
 * call. Element does that lookup for all readers and writers, which then cast to the kind they
 * need: a failed lookup or cast makes a reader return nullopt and a writer do nothing. The ribbon
 * must therefore outlive the RibbonValues made for it.
 */
#include "measure/main/ViewServices.h"

#include <QAbstractButton>

#include "control/custom/CommandTarget.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/RibbonGallery.h"
#include "control/custom/RibbonPanel.h"
#include "control/custom/RibbonSlider.h"
#include "interface/IApplication.h"
#include "interface/IMeasureSetting.h"
#include "measure/main/MainFrame.h"

namespace zel::measure::main {

using namespace control::custom;

IPropertyHelper* PropertyHelper()
{
    // In the program both name one setting: the factory's, which registers itself as it is
    // made. The application's is asked first because the application owns it; a test's own
    // registered setting does not stand in for it.
    IApplication* application = IApplication::Instance();
    IMeasureSetting* setting = application ? application->MeasureSetting() : nullptr;
    // The registered setting is asked both when there is no application and when the application
    // has no setting yet.
    if (!setting)
        setting = IMeasureSetting::Instance();
    return setting ? setting->Helper() : nullptr;
}

RibbonBar* FrameRibbon()
{
    // The cast also gives null when the main window is of another class.
    auto* frame = qobject_cast<MainFrame*>(MainWindow());
    return frame ? frame->Ribbon() : nullptr;
}

// The scope applies to writes as well as reads: with Scope::Shown, an element that isn't on show
// is neither read nor changed.
RibbonElement* RibbonValues::Element(unsigned id) const
{
    if (!mRibbon || id == 0)
        return nullptr;
    return mRibbon->FindByID(id, mScope == Scope::Shown);
}

// An empty text is still a value; nullopt means that no combo or edit was found.
std::optional<QString> RibbonValues::Text(unsigned id) const
{
    RibbonElement* element = Element(id);
    if (auto* combo = dynamic_cast<RibbonComboBox*>(element))
        return combo->GetEditText();
    if (auto* edit = dynamic_cast<RibbonEdit*>(element))
        return edit->GetEditText();
    return std::nullopt;
}

// Tests the element's widget instead of the element's class, so one check covers every kind built
// on a QAbstractButton. A button that isn't checkable reads as false, not as nullopt.
std::optional<bool> RibbonValues::Check(unsigned id) const
{
    RibbonElement* element = Element(id);
    auto* button = element ? qobject_cast<QAbstractButton*>(element->Widget()) : nullptr;
    if (!button)
        return std::nullopt;
    return button->isChecked();
}

// A negative index from the combo means no selection and becomes nullopt, so callers never get -1
// as an item; item 0 is a real selection.
std::optional<int> RibbonValues::Selection(unsigned id) const
{
    if (auto* combo = ElementAs<RibbonComboBox>(id))
        if (combo->GetCurSel() >= 0)
            return combo->GetCurSel();
    return std::nullopt;
}

std::optional<int> RibbonValues::GalleryItem(unsigned id) const
{
    if (auto* gallery = ElementAs<RibbonGallery>(id))
        if (gallery->GetSelectedItem() >= 0)
            return gallery->GetSelectedItem();
    return std::nullopt;
}

std::optional<uint32_t> RibbonValues::Color(unsigned id) const
{
    if (auto* button = ElementAs<RibbonColorButton>(id))
        return button->GetColor();
    return std::nullopt;
}

// Const like the other writers, since the element changes and this object doesn't. The caller
// isn't told when the id finds no gallery.
void RibbonValues::SelectGallery(unsigned id, int item) const
{
    if (auto* gallery = ElementAs<RibbonGallery>(id))
        gallery->SelectItem(item);
}

void RibbonValues::SelectComboItem(unsigned id, int item) const
{
    if (auto* combo = ElementAs<RibbonComboBox>(id))
        combo->SelectItem(item);
}

void RibbonValues::ShowText(unsigned id, const QString& text) const
{
    RibbonElement* element = Element(id);
    if (auto* combo = dynamic_cast<RibbonComboBox*>(element)) {
        // Selecting by text comes first so that a listed text also sets the current item; the edit
        // part is written only when the selection reports failure.
        if (!combo->SelectItem(text))
            combo->SetEditText(text);
    } else if (auto* edit = dynamic_cast<RibbonEdit*>(element)) {
        edit->SetEditText(text);
    }
}

void RibbonValues::SetColor(unsigned id, uint32_t colorRef) const
{
    if (auto* button = ElementAs<RibbonColorButton>(id))
        button->SetColor(colorRef);
}

void RibbonValues::SetSliderPosition(unsigned id, int position) const
{
    if (auto* slider = ElementAs<RibbonSlider>(id))
        slider->SetPos(position);
}

// Works on any element found, not just a label. Going from 9 to 10 adds a digit and can change the
// width needed, hence the new layout; an element without a panel only gets its text.
void RibbonValues::ShowNumber(unsigned label, int value) const
{
    if (RibbonElement* element = Element(label)) {
        element->SetText(QString::number(value));
        if (RibbonPanel* panel = element->Panel())
            panel->Relayout();
    }
}

}  // namespace zel::measure::main
