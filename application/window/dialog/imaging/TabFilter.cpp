/*
 * Connects the filter list to the chain of the edited binarisation and keeps a thumbnail of its
 * source picture. UpdateControls hands the list the chain's address, and PreExec is empty, so this
 * page copies nothing back before a run. It must therefore be called again whenever the parent
 * edits another binarisation.
 */
#include "application/window/dialog/imaging/TabFilter.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/FilterList.h"
#include "control/custom/Image.h"
#include "control/custom/QtText.h"

namespace zel::application::window::dialog::imaging {

TabFilter::TabFilter(TabParent* parent)
    : TabChild(337, parent), mList(new control::custom::FilterList(*this, this)), mImage(new control::custom::Image(this))
{
    mList->setObjectName("1001");
    mImage->setObjectName("1070");
    mImage->setMinimumSize(120, 90);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mList, 1);
    QBoxLayout* buttons = AddFilterListButtons(layout, mList, this);
    buttons->addStretch(1);
    buttons->addWidget(mImage);
}

TabFilter::~TabFilter() = default;

bool TabFilter::OnInitDialog()
{
    TabChild::OnInitDialog();
    mList->Initialize();
    UpdateControls();
    // Until here, changes reported while the list is being filled start no run.
    mReady = true;
    return true;
}

void TabFilter::_ShowSource()
{
    IBinarization* binarization = mParent->Filter();
    if (!binarization || binarization->InputImage().IsEmpty())
        return;
    // The source rarely changes; a small copy is enough for a thumbnail, and copying a large
    // picture at every preview would hold up the window.
    const tools::direct2d::wic& source = binarization->InputImage();
    // Compares the picture's address only, so repeated calls after each run cost almost nothing.
    if (source.Image() == mShown)
        return;
    mShown = source.Image();
    // The longer side is limited to 256 and nothing is enlarged: 2048 x 1024 gives 0.125 and 256 x
    // 128. The floor of 1 keeps a very narrow picture from losing a side.
    const float scale = std::min(1.0f, 256.0f / float(std::max(source.Width(), source.Height())));
    mImage->SetImage(source.Scale(std::max(1.0f, source.Width() * scale), std::max(1.0f, source.Height() * scale)));
}

void TabFilter::UpdateControls()
{
    if (IBinarization* binarization = mParent->Filter())
        mList->Set(&binarization->Filters());
    _ShowSource();
}

void TabFilter::PostExec()
{
    _ShowSource();
}

void TabFilter::OnChangeControlValue(QWidget*)
{
    if (mReady)
        mParent->Exec();
}

}  // namespace zel::application::window::dialog::imaging
