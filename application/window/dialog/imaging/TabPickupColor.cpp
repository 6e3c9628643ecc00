/*
 * Edits the colours to extract, a range for each channel, the reversal and the background colour.
 * UpdateControls loads them from the parent's binarisation and PreExec writes them back as a
 * whole, so what the controls hold at the time of a run is what counts. Colours are kept as floats
 * in the binarisation and as packed integers with red in the lowest byte in the picker, and _Ref
 * and _Color convert between the two. Picked colours arrive as bus events and are posted to the
 * page's thread before they touch the picker.
 */
#include "application/window/dialog/imaging/TabPickupColor.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "application/window/dialog/ColorButton.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/ColorPicker.h"
#include "control/custom/Edit2.h"
#include "control/custom/QtText.h"
#include "control/custom/Slider.h"
#include "interface/IPickupColorEvent.h"
#include "tools/thread/handoff.h"

namespace zel::application::window::dialog::imaging {

namespace {

// Each channel is cut to a whole number, not rounded, and alpha is lost: red 1.0, green 0.5, blue
// 0 gives 255 + 127 * 256 = 0x7FFF.
uint32_t _Ref(const tools::direct2d::color& c)
{
    return uint32_t(c.r * 255.0f) + uint32_t(c.g * 255.0f) * 256u + uint32_t(c.b * 255.0f) * 65536u;
}

// The packed form has no alpha, so the colour is made opaque. 0x7FFF gives red 1.0, green 127 /
// 255 (about 0.498) and blue 0.
tools::direct2d::color _Color(uint32_t ref)
{
    return tools::direct2d::color(float(ref & 0xFF) / 255.0f, float((ref >> 8) & 0xFF) / 255.0f,
                                  float((ref >> 16) & 0xFF) / 255.0f, 1.0f);
}

}  // namespace

TabPickupColor::TabPickupColor(TabParent* parent)
    : TabChildSlider(339, parent),
      mPicker(new control::custom::ColorPicker(*this, this)),
      mShift(new control::custom::Slider(*this, this)),
      mReverseBox(new QCheckBox(control::Lookup(L"反転"), this)),
      mBackLabel(new QLabel(control::Lookup(L"背景色"), this)),
      mBack(new ColorButton(this))
{
    _Interest(kInterestPickupColor);
    auto* layout = new QVBoxLayout(this);
    mPicker->setObjectName("1002");
    mPicker->setMinimumHeight(110);
    layout->addWidget(mPicker, 1);
    auto* buttons = new QHBoxLayout();
    const struct {
        int id;
        const wchar_t* key;
        void (TabPickupColor::*call)();
    } rows[] = {{1103, L"追加", &TabPickupColor::OnAdd},
                {1104, L"削除", &TabPickupColor::OnDelete},
                {1105, L"全削除", &TabPickupColor::OnDeleteAll}};
    for (const auto& row : rows) {
        auto* button = new QPushButton(control::Lookup(row.key), this);
        button->setObjectName(QString::number(row.id));
        // In a dialog, Qt lets a focused auto-default button take Enter; switched off here, Enter
        // stays with the page's accept.
        button->setAutoDefault(false);
        auto call = row.call;
        connect(button, &QPushButton::clicked, this, [this, call] { (this->*call)(); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    auto* grid = new QGridLayout();
    const wchar_t* keys[] = {L"赤", L"緑", L"青"};
    for (int i = 0; i < 3; ++i)
        mRanges[i] = AddSliderRow(grid, i, *this, this, keys[i], 1008 + i, 1029 + i, 1022 + i);
    grid->addWidget(new QLabel(control::Lookup(L"シフト"), this), 3, 0);
    mShift->setOrientation(Qt::Horizontal);
    mShift->setObjectName("1016");
    grid->addWidget(mShift, 3, 1);
    layout->addLayout(grid);
    auto* row = new QHBoxLayout();
    mReverseBox->setObjectName("1013");
    mBackLabel->setObjectName("1070");
    mBack->setObjectName("1012");
    row->addWidget(mReverseBox);
    row->addStretch(1);
    row->addWidget(mBackLabel);
    row->addWidget(mBack);
    layout->addLayout(row);
    // The base class makes the count group but leaves it without a place; each subclass has to add
    // it to its own layout.
    layout->addWidget(mCountBox);
    // clicked is sent for the user's action only, not for setChecked, so UpdateControls can set
    // the box without starting a run.
    connect(mReverseBox, &QCheckBox::clicked, this, [this] { OnExec(); });
    connect(mBack, &ColorButton::Changed, this, [this] { OnExec(); });
}

TabPickupColor::~TabPickupColor()
{
    _Leave();
}

bool TabPickupColor::Realization(const wchar_t* name) const
{
    if (name && std::wstring(name) == L"TabPickupColor")
        return true;
    return ICommunicator::Realization(name);
}

bool TabPickupColor::OnInitDialog()
{
    TabChildSlider::OnInitDialog();
    mPicker->Initialize();
    // The ranges are set before UpdateControls at the end, so the loaded values meet sliders that
    // already span 0 to 255.
    for (auto& range : mRanges)
        RangeSliderRow(range, 0, 0.0f, 255.0f);
    mBack->EnableAutomaticButton(control::Lookup(L"自動"), 0);
    mBack->EnableOtherButton(control::Lookup(L"その他"));
    // The position is an offset and not a value, so it starts in the middle at 0 and can move the
    // ranges either way.
    mShift->setRange(-50, 50);
    mShift->SetPos(0);
    if (mParent->Mode() == TabParent::eMeasure) {
        mBackLabel->hide();
        mBack->hide();
    }
    UpdateControls();
    return true;
}

void TabPickupColor::UpdateControls()
{
    TabChildSlider::UpdateControls();
    IBinarization* binarization = mParent->Filter();
    if (!binarization)
        return;
    // Emptied first, or every update would append the same colours again.
    mPicker->Color().Release();
    // In measurement mode without a selection the list stays empty, even if the shared defaults
    // hold colours.
    if (mParent->Mode() == TabParent::eImage || mParent->SelectShape().Size() > 0) {
        auto& colours = binarization->PickupColor();
        for (int i = 0; i < colours.Size(); ++i)
            mPicker->Color().Add(_Ref(colours[i]));
    }
    mPicker->Update();
    for (int i = 0; i < 3; ++i)
        mRanges[i].edit->Value(binarization->ColorRange(i));
    mReverseBox->setChecked(binarization->Reverse());
    mBack->SetColor(_Ref(binarization->BackColor()));
}

void TabPickupColor::PreExec()
{
    TabChildSlider::PreExec();
    IBinarization* binarization = mParent->Filter();
    if (!binarization)
        return;
    auto& colours = binarization->PickupColor();
    // The picker's list replaces the old colours completely; a colour deleted there disappears
    // from the binarisation here.
    colours.Release();
    auto& listed = mPicker->Color();
    for (int i = 0; i < listed.Size(); ++i)
        colours.Add(_Color(listed[i]));
    for (int i = 0; i < 3; ++i)
        binarization->ColorRange(i) = mRanges[i].slider->GetPos();
    binarization->Reverse() = mReverseBox->isChecked();
    binarization->BackColor() = _Color(mBack->Color());
}

void TabPickupColor::OnChangeControlValue(QWidget* sender)
{
    TabChildSlider::OnChangeControlValue(sender);
    if (sender == mShift) {
        // Moves all three ranges by the same amount, each clamped on its own: with a shift of 20,
        // 100 becomes 120 and 240 becomes 255. The slider then goes back to 0, so the next move
        // counts from the new values.
        const int shift = mShift->GetPos();
        for (auto& range : mRanges)
            range.edit->Value(std::clamp(range.edit->text().toInt() + shift, 0, 255));
        mShift->SetPos(0);
    }
    mParent->Exec();
}

void TabPickupColor::OnExec()
{
    mParent->Exec();
}

void TabPickupColor::OnAdd()
{
    // Starts no run itself; a picked colour enters the list through _Receive.
    mPicker->Add();
}

void TabPickupColor::OnDelete()
{
    // Delete tells whether it removed something; if not, the result would be the same and no run
    // is needed.
    if (mPicker->Delete())
        mParent->Exec();
}

void TabPickupColor::OnDeleteAll()
{
    mPicker->DeleteAll();
    mParent->Exec();
}

void TabPickupColor::_Receive(tools::container::sptr<IEvent>& event)
{
    if (event.IsEmpty() || event->ID() != IEvent::ePickupColor)
        return;
    auto* picked = dynamic_cast<IPickupColorEvent*>(event.Get());
    if (!picked)
        return;
    const uint32_t argb = picked->mColor;
    // Swaps red and blue and drops alpha, since the event has red in the higher byte: 0xFF102030
    // becomes 0x302010, with green staying where it is.
    const uint32_t ref = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
    // Only the converted number is captured, so the posted call does not depend on the event still
    // existing.
    tools::thread::PostCall(this, [this, ref] {
        mPicker->Color().Add(ref);
        mPicker->Update();
    });
}

}  // namespace zel::application::window::dialog::imaging
