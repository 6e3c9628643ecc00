/*
 * Gives the dialog's pages a common start-up and Enter/Escape forwarding, and implements the count
 * options that the slider pages share. UpdateControls fills the rows from the first selected count
 * or, without one, from the application's settings. A moved slider is stored in the settings, then
 * Exec on the parent calls PreExec, which writes the rows into the selected counts. Outside
 * measurement mode the rows are hidden and these steps leave the options alone.
 */
#include "application/window/dialog/imaging/TabChild.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "application/window/dialog/imaging/TabParent.h"
#include "control/custom/Edit2.h"
#include "control/custom/QtText.h"
#include "control/custom/Slider.h"
#include "interface/IApplication.h"
#include "interface/IMeasureSetting.h"
#include "interface/IShapeOption.h"

namespace zel::application::window::dialog::imaging {

namespace {

// Null when there is no application instance, so callers must test the result.
IMeasureSetting* _Setting()
{
    IApplication* application = IApplication::Instance();
    return application ? application->MeasureSetting() : nullptr;
}

}  // namespace

TabChild::TabChild(unsigned templateId, TabParent* parent) : Dialog(templateId, parent), mParent(parent)
{
    // Qt::Widget replaces the dialog's window flags, so the page is embedded in its parent instead
    // of opening as a window of its own.
    setWindowFlags(Qt::Widget);
}

TabChild::~TabChild() = default;

bool TabChild::OnInitDialog()
{
    Dialog::OnInitDialog();
    if (mParent->Mode() == TabParent::eImage) {
        // The ids match those TabChildSlider uses for its group, labels and rows; on a page
        // without them findChild gives null and nothing is hidden.
        for (int id : {1057, 1058, 1059, 1060, 1011, 1014, 1015, 1032, 1033, 1034, 1025, 1026, 1027})
            if (QWidget* control = findChild<QWidget*>(QString::number(id)))
                control->hide();
    }
    return true;
}

void TabChild::accept()
{
    // Queued, so the page's own key handling has returned before the dialog closes. The name
    // resolves to the virtual slot and so lands in TabParent's override.
    QMetaObject::invokeMethod(mParent, "accept", Qt::QueuedConnection);
}

void TabChild::reject()
{
    QMetaObject::invokeMethod(mParent, "reject", Qt::QueuedConnection);
}

TabChildSlider::TabChildSlider(unsigned templateId, TabParent* parent) : TabChild(templateId, parent)
{
    auto* box = new QGroupBox(control::Lookup(L"自動カウント"), this);
    box->setObjectName("1057");
    auto* grid = new QGridLayout(box);
    mSmooth = AddSliderRow(grid, 0, *this, box, nullptr, 1011, 1032, 1025);
    mMaxRatio = AddSliderRow(grid, 1, *this, box, nullptr, 1014, 1033, 1026);
    mMinArea = AddSliderRow(grid, 2, *this, box, nullptr, 1015, 1034, 1027);
    const wchar_t* keys[] = {L"平滑化", L"最大面積比(%)", L"最小面積(画素)"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(control::Lookup(keys[i]), box);
        label->setObjectName(QString::number(1058 + i));
        grid->addWidget(label, i, 0);
    }
    mCountBox = box;
}

TabChildSlider::~TabChildSlider() = default;

bool TabChildSlider::OnInitDialog()
{
    TabChild::OnInitDialog();
    if (mParent->Mode() != TabParent::eMeasure) {
        mCountBox->hide();
        return true;
    }
    RangeSliderRow(mSmooth, 0, 0.0f, 9.0f);
    // In percent with two decimals: slider positions are the ratio x 10000.
    RangeSliderRow(mMaxRatio, 2, 0.10f, 100.0f);
    RangeSliderRow(mMinArea, 0, 0.0f, 1000.0f);
    return true;
}

void TabChildSlider::UpdateControls()
{
    if (mParent->Mode() != TabParent::eMeasure)
        return;
    auto shapes = mParent->SelectShape();
    IAutoCountOption* option = nullptr;
    // The first count with an option decides what is shown; the next PreExec then gives the same
    // values to all selected counts.
    for (int i = 0; i < shapes.Size() && !option; ++i)
        option = TabParent::CountOption(shapes[i]);
    if (option) {
        mSmooth.edit->Value(option->mSmooth);
        mMaxRatio.edit->Value(double(option->mMaxRatio) * 100.0);
        mMinArea.edit->Value(option->mAreaMin);
    } else if (IMeasureSetting* setting = _Setting()) {
        mSmooth.edit->Value(setting->AutoCountSmooth());
        mMaxRatio.edit->Value(double(setting->AutoCountAreaMaxRatio()) * 100.0);
        mMinArea.edit->Value(setting->AutoCountAreaMin());
    }
}

void TabChildSlider::PreExec()
{
    if (mParent->Mode() != TabParent::eMeasure)
        return;
    const int smooth = mSmooth.edit->text().toInt();
    const double ratio = mMaxRatio.edit->text().toDouble() / 100.0;
    const int area = mMinArea.edit->text().toInt();
    auto shapes = mParent->SelectShape();
    for (int i = 0; i < shapes.Size(); ++i) {
        if (IAutoCountOption* option = TabParent::CountOption(shapes[i])) {
            option->mSmooth = smooth;
            option->mMaxRatio = float(ratio);
            option->mAreaMin = area;
        }
    }
}

void TabChildSlider::OnChangeControlValue(QWidget* sender)
{
    IMeasureSetting* setting = _Setting();
    if (setting && mParent->Mode() == TabParent::eMeasure) {
        // The settings keep the ratio as a fraction: position 250 stands for 2.50 percent and is
        // stored as 250 / 10000 = 0.025, the value PreExec gets from 2.50 / 100.
        if (sender == mSmooth.slider)
            setting->AutoCountSmooth() = mSmooth.slider->GetPos();
        else if (sender == mMaxRatio.slider)
            setting->AutoCountAreaMaxRatio() = float(mMaxRatio.slider->GetPos() / 10000.0);
        else if (sender == mMinArea.slider)
            setting->AutoCountAreaMin() = mMinArea.slider->GetPos();
    }
    mParent->Exec();
}

}  // namespace zel::application::window::dialog::imaging
