/*
 * Moves the binarisation settings between the parent's filter and the page. UpdateControls loads
 * the controls from the filter, PreExec writes them back, and PostExec gives the histogram the
 * picture to show. Between those calls the histogram holds the channel and the thresholds, and
 * mReverse the flag. A handler first updates that state and then runs the parent's Exec.
 */
#include "application/window/dialog/imaging/TabBinarization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/Histogram.h"
#include "control/custom/QtText.h"

namespace zel::application::window::dialog::imaging {

TabBinarization::TabBinarization(TabParent* parent)
    : TabChildSlider(338, parent),
      mHistogram(new control::custom::Histogram(*this, this)),
      mChannels(new QButtonGroup(this)),
      mReverseBox(new QCheckBox(control::Lookup(L"反転"), this)),
      mAuto(new QPushButton(control::Lookup(L"自動"), this))
{
    auto* layout = new QVBoxLayout(this);
    auto* radios = new QHBoxLayout();
    const wchar_t* keys[] = {L"輝度", L"赤", L"緑", L"青"};
    // The index serves as button id, as histogram mode and as the filter's ColorType, so the order
    // of the keys must match those values.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(control::Lookup(keys[i]), this);
        radio->setObjectName(QString::number(1018 + i));
        mChannels->addButton(radio, i);
        radios->addWidget(radio);
    }
    layout->addLayout(radios);
    mHistogram->setObjectName("1070");
    mHistogram->setMinimumSize(280, 150);
    layout->addWidget(mHistogram, 1);
    auto* row = new QHBoxLayout();
    mReverseBox->setObjectName("1013");
    mAuto->setObjectName("1100");
    mAuto->setAutoDefault(false);
    row->addWidget(mReverseBox);
    row->addStretch(1);
    row->addWidget(mAuto);
    layout->addLayout(row);
    layout->addWidget(mCountBox);
    // clicked comes from the user only, so the setChecked in UpdateControls does not start a run.
    connect(mReverseBox, &QCheckBox::clicked, this, [this](bool on) {
        mReverse = on;
        mParent->Exec();
    });
    connect(mChannels, &QButtonGroup::idClicked, this, [this](int id) {
        // PreExec takes the channel from the histogram, not from the radio buttons, so the mode
        // has to be set before Exec.
        mHistogram->Mode(control::custom::Histogram::eMode(id));
        mParent->Exec();
    });
    connect(mAuto, &QPushButton::clicked, this, [this] {
        mHistogram->AutoThreshold();
        mParent->Exec();
    });
}

TabBinarization::~TabBinarization() = default;

bool TabBinarization::OnInitDialog()
{
    TabChildSlider::OnInitDialog();
    UpdateControls();
    mAuto->hide();
    return true;
}

void TabBinarization::UpdateControls()
{
    TabChildSlider::UpdateControls();
    IBinarization* binarization = mParent->Filter();
    // Without a filter the page's own controls keep what they show; the base class part has been
    // updated by then.
    if (!binarization)
        return;
    // Only the ids 0 to 3 have a button, and button() returns null for others; a stored 7 selects
    // 3.
    const int type = std::clamp(binarization->ColorType(), 0, 3);
    mChannels->button(type)->setChecked(true);
    mReverseBox->setChecked(binarization->Reverse());
    mHistogram->Image(binarization->InputImage());
    mHistogram->Mode(control::custom::Histogram::eMode(type));
    // Only the low eight bits reach the histogram: 255 stays 255, 256 becomes 0.
    mHistogram->SetRange(binarization->MinThreshold() & 0xFF, binarization->MaxThreshold() & 0xFF);
    // PreExec writes mReverse rather than the box's state, so it must follow the filter here, or
    // the next run would put back an old flag.
    mReverse = binarization->Reverse();
    mHistogram->update();
}

void TabBinarization::PreExec()
{
    TabChildSlider::PreExec();
    IBinarization* binarization = mParent->Filter();
    if (!binarization)
        return;
    binarization->ColorType() = int(mHistogram->Mode());
    // The thresholds are read back from the histogram's positions, so a range the user has moved
    // there takes effect with this run.
    binarization->MinThreshold() = mHistogram->MinPos();
    binarization->MaxThreshold() = mHistogram->MaxPos();
    binarization->Reverse() = mReverse;
}

void TabBinarization::PostExec()
{
    // Replaces the filter's InputImage, set in UpdateControls, with the parent's FilterImage after
    // a run.
    mHistogram->Image(mParent->FilterImage());
}

void TabBinarization::OnExec()
{
    mParent->Exec();
}

}  // namespace zel::application::window::dialog::imaging
