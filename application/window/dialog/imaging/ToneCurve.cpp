/*
 * Edits one curve filter through the editor control, with a preview after each change.
 * OnInitDialog creates the filter and hands it to the chain and the editor, so reset and presets
 * do nothing before it has run. The editor reports an edit to OnChangeControlValue, which calls
 * Exec unless a preset is being loaded. A preset goes from the table into the editor's four point
 * lists, and the editor then rebuilds the channels one by one. Colour picking is a mode held in
 * mPicking: leaving the dialog starts it with a mouse grab, and coming back or destroying the
 * dialog ends it.
 */
#include "application/window/dialog/imaging/ToneCurve.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "application/window/dialog/DialogButtons.h"
#include "control/custom/QtText.h"
#include "control/custom/ToneCurve.h"
#include "control/window/MessageBoxW.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IPresenter.h"
#include "interface/filter/ITornCurveFilter.h"

namespace zel::application::window::dialog::imaging {

ToneCurve::ToneCurve()
    : ImagingBase1(346, nullptr),
      mEditor(new control::custom::ToneCurve(*this, this)),
      mLocation(new QLabel(this)),
      mChannels(new QButtonGroup(this)),
      mHistogram(new QCheckBox(control::Lookup(L"ヒストグラム"), this)),
      mSnap(new QCheckBox(control::Lookup(L"吸着"), this)),
      mPresets(new QComboBox(this)),
      mName(new QLineEdit(this))
{
    setWindowTitle(control::Lookup(L"トーンカーブ"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    mEditor->setObjectName("1070");
    mEditor->setMinimumSize(256, 256);
    left->addWidget(mEditor, 1);
    mLocation->setObjectName("1071");
    left->addWidget(mLocation);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout();
    const wchar_t* keys[] = {L"輝度", L"赤", L"緑", L"青"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(control::Lookup(keys[i]), this);
        radio->setObjectName(QString::number(1018 + i));
        // The button id is the channel number that idClicked hands to OnChannel; the object name
        // is a separate number. Blue has id 3 and name 1021.
        mChannels->addButton(radio, i);
        right->addWidget(radio);
    }
    mHistogram->setObjectName("1013");
    mSnap->setObjectName("1014");
    right->addWidget(mHistogram);
    right->addWidget(mSnap);
    auto* reset = new QPushButton(control::Lookup(L"リセット"), this);
    reset->setObjectName("1100");
    // Push buttons in a QDialog are auto-default, so without this Enter in the name box could
    // press reset.
    reset->setAutoDefault(false);
    right->addWidget(reset);
    right->addSpacing(12);
    mPresets->setObjectName("1045");
    right->addWidget(mPresets);
    mName->setObjectName("1029");
    right->addWidget(mName);
    auto* save = new QPushButton(control::Lookup(L"保存"), this);
    save->setObjectName("1101");
    save->setAutoDefault(false);
    right->addWidget(save);
    right->addStretch(1);
    right->addWidget(OkCancelButtons(this));
    layout->addLayout(right);

    connect(mChannels, &QButtonGroup::idClicked, this, &ToneCurve::OnChannel);
    // clicked, like idClicked and activated below, reports user actions and not calls from code,
    // so filling the controls in OnInitDialog and LoadPresets sets off none of these handlers.
    connect(mHistogram, &QCheckBox::clicked, this, [this](bool on) {
        mEditor->ShowHistogram() = on;
        mEditor->update();
    });
    connect(mSnap, &QCheckBox::clicked, this, [this](bool on) {
        mEditor->Adsorption() = on;
        mEditor->update();
    });
    connect(reset, &QPushButton::clicked, this, &ToneCurve::OnReset);
    connect(save, &QPushButton::clicked, this, &ToneCurve::OnSave);
    connect(mPresets, &QComboBox::activated, this, &ToneCurve::OnPreset);
    // Without tracking, Qt sends moves just while a button is held, and a pick has to follow the
    // free pointer.
    setMouseTracking(true);
}

ToneCurve::~ToneCurve()
{
    // A dialog destroyed in the middle of a pick must give the mouse back. The editor is a child
    // widget and still exists here.
    _EndPick();
}

tools::string ToneCurve::PresetPath()
{
    IEnvironment* environment = IEnvironment::Instance();
    // With no environment the folder is empty and the path is the bare file name, relative to the
    // working directory.
    tools::string folder = environment ? environment->DocumentFolder() : tools::string();
    return folder + L"tonecurve.csv";
}

bool ToneCurve::OnInitDialog()
{
    if (!ImagingBase1::OnInitDialog())
        return false;
    mFilter = new ITornCurveFilter();
    mFilters.Add(mFilter);
    mEditor->Filter(mFilter);
    mEditor->ShowHistogram() = true;
    mEditor->LocationStatic(mLocation);
    mEditor->Image(mFilters.InputImage());
    mChannels->button(0)->setChecked(true);
    mHistogram->setChecked(mEditor->ShowHistogram());
    mSnap->setChecked(mEditor->Adsorption());
    LoadPresets(PresetPath().Safe());
    return true;
}

void ToneCurve::LoadPresets(const wchar_t* path)
{
    // A missing file lists ten empty names; choosing one is then refused.
    mFile.Load(path);
    mPresets->clear();
    for (int k = 0; k < ToneCurvePresets::kPresets; ++k)
        mPresets->addItem(mFile.Name(k));
    // An empty combo box selects the first item added to it. Clearing that choice makes OnSave do
    // nothing until the user has chosen a preset to write to.
    mPresets->setCurrentIndex(-1);
}

void ToneCurve::OnChangeControlValue(QWidget* sender)
{
    if (sender == mEditor && !mLoading)
        Exec();
}

void ToneCurve::OnChannel(int channel)
{
    mEditor->Mode(channel);
    Exec();
}

void ToneCurve::OnReset()
{
    if (!mFilter)
        return;
    // The filter's table and the editor's points are separate state, so both are reset before the
    // preview runs.
    mFilter->ClearTable();
    mEditor->Initialize();
    Exec();
}

void ToneCurve::OnPreset(int k)
{
    if (!mFilter || k < 0)
        return;
    ToneCurvePresets::Curves curves;
    // A refused preset returns before anything is changed: the name, the curves and the picture
    // stay as they were.
    if (!mFile.Read(k, curves)) {
        control::window::MessageBoxW(control::Lookup(L"トーンカーブを読み込めません。").toStdWString().c_str(),
                                     control::window::MB_ICONWARNING);
        return;
    }
    mName->setText(mFile.Name(k));
    for (int c = 0; c < ToneCurvePresets::kChannels; ++c)
        mEditor->ControlPoints(c) = curves[size_t(c)];
    // Every channel's table follows its new curve, not only the one shown.
    const int shown = mEditor->Mode();
    // The hidden channels go first with reports held back, the shown one last with reports on.
    // With green (2) shown the order is 0, 1, 3, then 2, so a preview started by the last report
    // finds all four tables up to date.
    mLoading = true;
    for (int c = 0; c < ToneCurvePresets::kChannels; ++c) {
        if (c == shown)
            continue;
        mEditor->Mode(c);
        mEditor->ChangeControlPoints();
    }
    mEditor->Mode(shown);
    mLoading = false;
    mEditor->ChangeControlPoints();
    mEditor->update();
}

void ToneCurve::OnSave()
{
    const int k = mPresets->currentIndex();
    if (k < 0)
        return;
    ToneCurvePresets::Curves curves;
    for (int c = 0; c < ToneCurvePresets::kChannels; ++c)
        curves[size_t(c)] = mEditor->ControlPoints(c);
    // Store changes the table in memory and Save writes that whole table, so the other presets go
    // back to the file with it.
    mFile.Store(k, mName->text(), curves);
    if (!mFile.Save())
        control::window::MessageBoxW(control::Lookup(L"トーンカーブを保存できません。").toStdWString().c_str(),
                                     control::window::MB_ICONWARNING);
}

void ToneCurve::OnOK()
{
    SaveImage();
    SetModifiedFlag();
    // The call must name the base class: accept() is overridden to call OnOK, and a plain call
    // would recurse without end.
    Dialog::accept();
}

bool ToneCurve::GetOrgColor(const QPoint& point, uint32_t& colour)
{
    IApplication* application = IApplication::Instance();
    ICameraView* view = application ? application->ActiveCameraView() : nullptr;
    if (!view)
        return false;
    QWidget* window = view->View();
    IPresenter* presenter = view->Presenter();
    if (!window || !presenter)
        return false;
    // The point travels from dialog to screen, to the view's widget, to the presenter's local
    // coordinates and at last to image pixels.
    const QPoint local = window->mapFromGlobal(mapToGlobal(point));
    const ViewConverter converter = presenter->Converter();
    const tools::graphic::pointd at = converter.ToImage(converter.ToLocal(tools::graphic::pointd(local.x(), local.y())));
    const int x = int(at.x);
    const int y = int(at.y);
    tools::direct2d::wic picture = application->Image();
    // The lower bound is tested on the doubles because int() cuts towards zero: -0.4 would become
    // column 0 and pass. The upper bound can use the integers: in a picture 640 wide, 639.7 gives
    // 639 and passes, 640.0 is refused.
    if (picture.IsEmpty() || at.x < 0 || at.y < 0 || x >= picture.Width() || y >= picture.Height())
        return false;
    const QRgb pixel = picture.Image()->pixel(x, y);
    // QRgb keeps red in the high byte and blue in the low one, so the channels are repacked in
    // reverse and alpha is dropped. Red 255, green 128, blue 0 gives 0x000080FF.
    colour = uint32_t(qRed(pixel)) | uint32_t(qGreen(pixel)) << 8 | uint32_t(qBlue(pixel)) << 16;
    return true;
}

void ToneCurve::leaveEvent(QEvent* event)
{
    ImagingBase1::leaveEvent(event);
    if (mPicking || !Ready())
        return;
    // The grab keeps mouse events coming to this dialog while the pointer is over other windows. A
    // further leave event during a pick returns above, so one grab is matched by one release.
    mPicking = true;
    grabMouse();
    mEditor->ShowPickupColor() = true;
}

void ToneCurve::_EndPick()
{
    // Without a pick there is no grab to release, so callers need not check first.
    if (!mPicking)
        return;
    mPicking = false;
    releaseMouse();
    mEditor->ShowPickupColor() = false;
    mEditor->update();
}

void ToneCurve::mouseMoveEvent(QMouseEvent* event)
{
    if (!mPicking) {
        ImagingBase1::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // Under the grab, positions stay relative to the dialog and may be negative or beyond its
    // size. A point inside the rectangle means the pointer is back, and the controls need their
    // mouse events again.
    if (rect().contains(at)) {
        _EndPick();
        return;
    }
    uint32_t colour = 0;
    // Over no picture the editor keeps the last colour it was given.
    if (GetOrgColor(at, colour))
        mEditor->PickupColor(colour);
}

void ToneCurve::mousePressEvent(QMouseEvent* event)
{
    if (mPicking && event->button() == Qt::LeftButton) {
        // The click is used up here and not passed to the base class. Other buttons, and clicks
        // outside a pick, go on as usual.
        mEditor->AddControlPoint();
        return;
    }
    ImagingBase1::mousePressEvent(event);
}

}  // namespace zel::application::window::dialog::imaging
