/*
 * Fills the dialog's filter chain with one filter per default type and lets the list control work
 * on that same chain. A change the list reports goes straight to Exec, with no copying back.
 */
#include "application/window/dialog/imaging/ImagingBase2.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "application/window/dialog/imaging/SliderRow.h"
#include "control/custom/FilterList.h"
#include "control/custom/QtText.h"
#include "interface/filter/FilterCatalogue.h"

namespace zel::application::window::dialog::imaging {

ImagingBase2::ImagingBase2(unsigned templateId, QWidget* parent)
    : ImagingBase1(templateId, parent), mList(new control::custom::FilterList(*this, this))
{
    mList->setObjectName("1001");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mList, 1);
    AddFilterListButtons(layout, mList, this);
}

ImagingBase2::~ImagingBase2() = default;

bool ImagingBase2::OnInitDialog()
{
    if (!ImagingBase1::OnInitDialog())
        return false;
    // A type for which MakeFilter returns null is skipped, so the chain may be shorter than
    // DefaultPreFilters.
    for (IImageFilter::eFilterType type : DefaultPreFilters())
        if (IImageFilter* filter = MakeFilter(type))
            mFilters.Add(filter);
    mList->Initialize();
    // The list gets the address of mFilters, not a copy.
    mList->Set(&mFilters);
    return true;
}

void ImagingBase2::OnChangeControlValue(QWidget*)
{
    Exec();
}

}  // namespace zel::application::window::dialog::imaging
