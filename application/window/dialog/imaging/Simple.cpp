/*
 * Keeps three filters of its own in step with the page's controls. OnInitDialog copies the
 * defaults, puts the copies in the chain and shows their values; after that the controls lead, and
 * _PreExec writes their state into the filters. The click handlers therefore only call Exec and
 * leave the filters alone.
 */
#include "application/window/dialog/imaging/Simple.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "control/custom/QtText.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/INoiseReductionFilter.h"

namespace zel::application::window::dialog::imaging {

namespace {

// The button's id in the group is the level itself, with 0 for none, while its object name counts
// from firstId: 1018 gives 1018 to 1021.
QButtonGroup* _LevelGroup(QWidget* parent, QVBoxLayout* layout, const wchar_t* key, int firstId)
{
    auto* box = new QGroupBox(control::Lookup(key), parent);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    const wchar_t* texts[] = {L"なし", L"レベル１", L"レベル２", L"レベル３"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(control::Lookup(texts[i]), box);
        radio->setObjectName(QString::number(firstId + i));
        group->addButton(radio, i);
        row->addWidget(radio);
    }
    layout->addWidget(box);
    return group;
}

}  // namespace

Simple::Simple(QWidget* parent) : ImagingBase1(331, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    mRows.Build(grid, *this, this);
    layout->addLayout(grid);
    mNoise = _LevelGroup(this, layout, L"ノイズ除去", 1018);
    mSharp = _LevelGroup(this, layout, L"シャープ", 1025);
    layout->addStretch(1);
    // idClicked comes from user clicks, not from setChecked, so _ShowValues does not start a run.
    connect(mNoise, &QButtonGroup::idClicked, this, [this](int) { Exec(); });
    connect(mSharp, &QButtonGroup::idClicked, this, [this](int) { Exec(); });
}

Simple::~Simple() = default;

bool Simple::OnInitDialog()
{
    if (!ImagingBase1::OnInitDialog())
        return false;
    mRows.Range([this] { Exec(); });
    mColorAdjustment = new IColorAdjustmentFilter(*mDefault.Get()->mColorAdjustment);
    mNoiseReduction = new INoiseReductionFilter(*mDefault.Get()->mNoiseReduction);
    mEdge = new IEdgeFilter(*mDefault.Get()->mEdge);
    mFilters.Add(mColorAdjustment);
    mFilters.Add(mNoiseReduction);
    mFilters.Add(mEdge);
    // The controls must show the filters' values before a run, since _PreExec overwrites the
    // filters with whatever the controls hold.
    _ShowValues();
    Exec();
    return true;
}

void Simple::_ShowValues()
{
    mRows.Show(*mColorAdjustment);
    // A disabled filter selects button 0. An enabled one is held to 1 to 3, so level 0 shows as 1
    // and level 5 as 3.
    mNoise->button(mNoiseReduction->Enable() ? std::clamp(mNoiseReduction->Level(), 1, 3) : 0)->setChecked(true);
    mSharp->button(mEdge->Enable() ? std::clamp(mEdge->Level(), 1, 3) : 0)->setChecked(true);
}

void Simple::_PreExec()
{
    if (!mColorAdjustment)
        return;
    mRows.Read(*mColorAdjustment);
    const int noise = mNoise->checkedId();
    mNoiseReduction->Enable() = noise > 0;
    // Choosing none only disables the filter; its level keeps the last value. A group with nothing
    // checked returns -1 and disables it too.
    if (noise > 0)
        mNoiseReduction->Level() = noise;
    const int sharp = mSharp->checkedId();
    mEdge->Enable() = sharp > 0;
    if (sharp > 0)
        mEdge->Level() = sharp;
}

void Simple::OnChangeControlValue(QWidget* sender)
{
    if (!Ready())
        return;
    // Dereferences mColorAdjustment, which is null until OnInitDialog has created it.
    mRows.Check(sender, *mColorAdjustment);
    Exec();
}

}  // namespace zel::application::window::dialog::imaging
