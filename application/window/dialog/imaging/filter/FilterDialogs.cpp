/*
 * Connects five filter types to their setting dialogs and moves values between filter fields and
 * controls. A static initialiser registers one page factory per type, and the factory builds the
 * dialog around the filter it is given. On opening, a dialog sets its ranges and then shows the
 * filter's values. An accepted change or a radio click ends in _Exec, which calls the dialog's
 * _GetData and then the owner's preview; the slider dialogs put a refused number back from the
 * filter.
 */
#include "application/window/dialog/imaging/filter/FilterDialogs.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "application/window/dialog/DialogButtons.h"
#include "application/window/dialog/imaging/EditValue.h"
#include "application/window/dialog/imaging/ImagingBase1.h"
#include "application/window/dialog/imaging/TabChild.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/Edit2.h"
#include "control/custom/QtText.h"
#include "control/custom/Slider.h"
#include "interface/filter/FilterCatalogue.h"

namespace zel::application::window::dialog::imaging::filter {

void RunOwnerPreview(QWidget* parent)
{
    // A null parent, such as an owner already destroyed, fails both casts and nothing runs. A tab
    // page has its preview run by the dialog that holds it.
    if (auto* imaging = dynamic_cast<ImagingBase1*>(parent)) {
        imaging->Exec();
        return;
    }
    if (auto* page = dynamic_cast<TabChild*>(parent))
        if (TabParent* dialog = page->Parent())
            dialog->Exec();
}

namespace {

// The page edits the filter's fields through its class: a filter whose type id names
// another class gets no page rather than one writing into the wrong object.
template <class Page, class Filter>
IFilterUIBase* _PageFor(IImageFilter* filter, QWidget* parent)
{
    auto* typed = dynamic_cast<Filter*>(filter);
    return typed ? new Page(typed, parent) : nullptr;
}

}  // namespace

bool InstallFilterDialogs()
{
    bool ok = InstallFilterDialog(IImageFilter::eColorAdjustment, &_PageFor<ColorAdjustment, IColorAdjustmentFilter>);
    // The call stands before "&& ok" so that a failed row does not keep the later ones from being
    // installed.
    ok = InstallFilterDialog(IImageFilter::eEdge, &_PageFor<Edge, IEdgeFilter>) && ok;
    ok = InstallFilterDialog(IImageFilter::eNoiseReduction, &_PageFor<NoiseReduction, INoiseReductionFilter>) && ok;
    ok = InstallFilterDialog(IImageFilter::eGradation, &_PageFor<Gradation, IGradationFilter>) && ok;
    ok = InstallFilterDialog(IImageFilter::eShading, &_PageFor<Shading, IShadingFilter>) && ok;
    return ok;
}

namespace {

// The constant is there for its initialiser, which runs the installation without any caller.
const bool gFilterDialogsInstalled = InstallFilterDialogs();

}  // namespace

// ---- colour adjustment

ColorAdjustment::ColorAdjustment(IColorAdjustmentFilter* filter, QWidget* parent) : BaseT(filter, 334, parent)
{
    setWindowTitle(control::ToQString(filter->Name()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    mRows.Build(grid, *this, this);
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this));
}

bool ColorAdjustment::OnInitDialog()
{
    Dialog::OnInitDialog();
    mRows.Range([this] { _Exec(); });
    mRows.Show(*mFilter);
    return true;
}

void ColorAdjustment::_GetData()
{
    // The on/off state is kept across Read, since this dialog sets the amounts and not whether the
    // filter is applied.
    const bool enabled = mFilter->Enable();
    mRows.Read(*mFilter);
    mFilter->Enable() = enabled;
}

void ColorAdjustment::OnChangeControlValue(QWidget* sender)
{
    if (mRows.Check(sender, *mFilter))
        _Exec();
}

// ---- edge enhancement and noise reduction

template <class T>
LevelT<T>::LevelT(T* filter, QWidget* parent) : BaseT<T>(filter, 329, parent), mGroup(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    const wchar_t* texts[] = {L"レベル１", L"レベル２", L"レベル３"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(control::Lookup(texts[i]), this);
        radio->setObjectName(QString::number(1018 + i));
        // The id doubles as the level plus 1017: 1018 is level 1 and 1020 is level 3. OnInitDialog
        // and _GetData both rely on this.
        mGroup->addButton(radio, 1018 + i);
        layout->addWidget(radio);
    }
    layout->addWidget(OkCancelButtons(this));
    // idClicked comes from user clicks, so checking the current level in OnInitDialog starts no
    // preview.
    QObject::connect(mGroup, &QButtonGroup::idClicked, this, [this](int) { this->_Exec(); });
}

template <class T>
bool LevelT<T>::OnInitDialog()
{
    BaseT<T>::OnInitDialog();
    this->setWindowTitle(control::ToQString(this->mFilter->Name()));
    const int level = this->mFilter->Level();
    // For a level outside 1 to 3 the group has no such button, and the dialog opens with none
    // checked.
    if (QAbstractButton* radio = mGroup->button(1017 + level))
        radio->setChecked(true);
    return true;
}

template <class T>
void LevelT<T>::_GetData()
{
    const int id = mGroup->checkedId();
    // checkedId is -1 while nothing is checked; the filter then keeps its level.
    if (id >= 1018 && id <= 1020)
        this->mFilter->Level() = id - 1017;
}

// The member bodies are in this source file, so the types used elsewhere are instantiated here. A
// further level dialog needs its own line.
template class LevelT<IEdgeFilter>;
template class LevelT<INoiseReductionFilter>;

// ---- gradation

Gradation::Gradation(IGradationFilter* filter, QWidget* parent) : BaseT(filter, 333, parent)
{
    setWindowTitle(control::ToQString(filter->Name()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    mRow = AddSliderRow(grid, 0, *this, this, L"階調", 1008, 1029, 1022);
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this));
}

bool Gradation::OnInitDialog()
{
    Dialog::OnInitDialog();
    RangeSliderRow(mRow, 0, 0.0f, 7.0f, [this] { _Exec(); });
    mRow.edit->Value(mFilter->Level());
    return true;
}

void Gradation::_GetData()
{
    // The slider is read even when the edit was changed, so this relies on the row keeping the two
    // in step.
    mFilter->Level() = mRow.slider->GetPos();
}

void Gradation::OnChangeControlValue(QWidget* sender)
{
    // A slider or spin has no text of its own and counts as 0.
    const unsigned long value = sender == mRow.edit ? EditUnsigned(*mRow.edit) : 0;
    // The value is unsigned, so the upper bound is enough: 7 is taken, while 9 is refused and the
    // edit shows the filter's level again.
    if (value <= 7) {
        _Exec();
        return;
    }
    mRow.edit->Value(mFilter->Level());
}

// ---- shading

namespace {

int _ShadingShown(float value)
{
    // The scale is reversed: 1.0 shows as 0 and 0.0 as 10. The fraction of a tenth is cut off, so
    // 0.7 and 0.75 both show as 3.
    return 10 - int(value * 10.0f);
}

}  // namespace

Shading::Shading(IShadingFilter* filter, QWidget* parent) : BaseT(filter, 332, parent)
{
    setWindowTitle(control::ToQString(filter->Name()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    mLow = AddSliderRow(grid, 0, *this, this, L"暗部", 1008, 1029, 1022);
    mHigh = AddSliderRow(grid, 1, *this, this, L"明部", 1009, 1030, 1023);
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this));
}

bool Shading::OnInitDialog()
{
    Dialog::OnInitDialog();
    RangeSliderRow(mLow, 0, 0.0f, 10.0f, [this] { _Exec(); });
    RangeSliderRow(mHigh, 0, 0.0f, 10.0f, [this] { _Exec(); });
    mLow.edit->Value(_ShadingShown(mFilter->Low()));
    mHigh.edit->Value(_ShadingShown(mFilter->Heigh()));
    return true;
}

void Shading::_GetData()
{
    // The inverse of _ShadingShown: position 3 gives (10 - 3) / 10 = 0.7. Both fields are written
    // whichever row changed.
    mFilter->Low() = float(10 - mLow.slider->GetPos()) / 10.0f;
    mFilter->Heigh() = float(10 - mHigh.slider->GetPos()) / 10.0f;
}

void Shading::OnChangeControlValue(QWidget* sender)
{
    // A sender other than the two edits counts as 0 and is accepted. A refused value therefore
    // comes from one of the edits, which is why the else branch below can take it to be the high
    // one.
    const unsigned long value =
        sender == mLow.edit ? EditUnsigned(*mLow.edit) : (sender == mHigh.edit ? EditUnsigned(*mHigh.edit) : 0);
    if (value <= 10) {
        _Exec();
        return;
    }
    if (sender == mLow.edit)
        mLow.edit->Value(_ShadingShown(mFilter->Low()));
    else
        mHigh.edit->Value(_ShadingShown(mFilter->Heigh()));
}

}  // namespace zel::application::window::dialog::imaging::filter
