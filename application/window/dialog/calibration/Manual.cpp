/*
 * Turns the on-screen length of the calibration line and a known real length into the values of
 * one calibration entry. The constructor builds the fields; OnInitDialog then puts the active view
 * into calibration mode and locks the frame. From there line events reach _Receive, which queues
 * UpdatePixel to refresh the pixel field. accept checks its three inputs before it writes
 * anything. accept, reject and Abandon finish in _End, which undoes the mode and the lock once,
 * guarded by mEnded; the destructor does the undoing when _End has not run.
 */
#include "application/window/dialog/calibration/Manual.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "application/window/dialog/ActiveView.h"
#include "application/window/dialog/OkCancelButtons.h"
#include "application/window/dialog/calibration/Base.h"
#include "control/custom/Combo.h"
#include "control/custom/Edit.h"
#include "control/custom/QtText.h"
#include "interface/IApplication.h"
#include "interface/ICalibrationManager.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IPresenter.h"
#include "interface/IShapeController.h"
#include "interface/IUnit.h"

namespace zel::application::window::dialog::calibration {

using control::Lookup;

namespace {

void LockFrame(bool on)
{
    if (IApplication* application = IApplication::Instance())
        application->LockFrame(on);
}

// A number the user typed; false for anything else, infinities and NaN included.
bool ReadNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

}  // namespace

Manual::Manual(Base* parent, ICalibration::IInfo* value)
    : Dialog(325, parent ? parent->parentWidget() : nullptr), mValue(value), mBase(parent)
{
    DialogName(L"MANUALCALIB");
    _Interest(kInterestCalibrationLine);
    setWindowTitle(Lookup(L"手動校正"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    mPixel = new control::custom::Edit(this);
    mPixel->setObjectName("1029");
    mPixel->Number() = true;
    mPixel->Decimal() = 3;
    mCheck = new QCheckBox(Lookup(L"ピクセル数を入力する"), this);
    mCheck->setObjectName("1013");
    mScale = new control::custom::Combo(this);
    mScale->setObjectName("1045");
    mScale->setEditable(true);
    mScale->Number() = true;
    mScale->Decimal() = 3;
    mUnit = new QComboBox(this);
    mUnit->setObjectName("1046");
    mComment = new QLineEdit(this);
    mComment->setObjectName("1030");

    form->addRow(Lookup(L"ピクセル数"), mPixel);
    form->addRow(QString(), mCheck);
    form->addRow(Lookup(L"長さ"), mScale);
    form->addRow(Lookup(L"単位"), mUnit);
    form->addRow(Lookup(L"コメント"), mComment);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, nullptr));

    // Checking the box stops the line updates, because UpdatePixel returns while mManualPixel is
    // set. Unchecking clears the flag first, so the UpdatePixel call below gets through and
    // replaces the typed number with the line's current length.
    connect(mCheck, &QCheckBox::toggled, this, [this](bool checked) {
        mManualPixel = checked;
        mPixel->setEnabled(checked);
        if (!checked)
            UpdatePixel();
    });
}

Manual::~Manual()
{
    _Leave();
    // Nothing is left to undo after _End, or when OnInitDialog did not get as far as setting
    // mStarted.
    if (mEnded || !mStarted)
        return;
    // Destroyed without OK or Cancel (its parent went): the view and the frame are restored.
    mEnded = true;
    if (IShapeController* controller = ActiveController())
        controller->ManualCalibMode(false);
    LockToActiveView(false);
    LockFrame(false);
}

bool Manual::Realization(const wchar_t* name) const
{
    if (name && std::wstring(name) == L"Manual")
        return true;
    return ICommunicator::Realization(name);
}

bool Manual::OnInitDialog()
{
    Dialog::OnInitDialog();
    _PlaceBesideTheLine();
    // Set ahead of the lock and the mode change, so the destructor knows it has them to undo.
    mStarted = true;
    LockFrame(true);
    if (IShapeController* controller = ActiveController())
        controller->ManualCalibMode(true);
    UpdatePixel();
    mPixel->setEnabled(false);
    for (double scale : {20.0, 100.0, 500.0, 10000.0})
        mScale->addItem(QString::number(scale, 'f', 3));
    // Index 1 preselects 100.000; the combo is editable, so other lengths can be typed.
    mScale->setCurrentIndex(1);
    // Lengths are known in units of length; a calibration "in pixels" would mean nothing.
    if (IUnit* units = IUnit::Instance()) {
        const tools::container::array<tools::string> names = units->Names(true);
        for (int i = 0; i < names.Size(); ++i)
            mUnit->addItem(control::ToQString(names[i]));
        // The second unit is preselected when there are at least two, otherwise the first.
        mUnit->setCurrentIndex(names.Size() > 1 ? 1 : 0);
    }
    if (mValue)
        mComment->setText(control::ToQString(mValue->Comment()));
    return true;
}

void Manual::_PlaceBesideTheLine()
{
    // Where the user last put it; the first time at the right edge of the picture, clear of
    // the calibration line, which lies across the middle half of the view.
    IEnvironment* environment = IEnvironment::Instance();
    // A stored position wins. Without an environment there is none to look up, and the dialog is
    // placed below.
    if (environment && !environment->GetLocalXmlStr((SettingsKey() + L"/POS").Safe()).IsEmpty())
        return;
    ICameraView* view = ActiveCameraView();
    QWidget* window = view ? view->View() : nullptr;
    if (!window || !window->isVisible())
        return;
    const QPoint corner = window->mapToGlobal(QPoint(window->width(), 0));
    // Before the first show the frame may still be smaller than the layout needs, so the larger of
    // the two is taken in each direction.
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    // With the picture's top right corner at (1200, 100) and a dialog 300 wide, the dialog goes to
    // (892, 108), 8 pixels inside both edges.
    move(corner.x() - size.width() - 8, corner.y() + 8);
}

void Manual::UpdatePixel()
{
    if (mManualPixel)
        return;
    ICameraView* view = ActiveCameraView();
    IShapeController* controller = view ? view->ShapeController() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    if (!controller)
        return;
    const double zoom = presenter ? presenter->Zoom() : 0.0;
    // A line of 300 view pixels at zoom 0.5 is 600 image pixels. A missing presenter or a zoom of
    // 0 gives 0.000, which accept refuses.
    const double pixel = zoom != 0.0 ? controller->ManualCalibLineLength() / zoom : 0.0;
    mPixel->setText(QString::asprintf("%.03f", pixel));
}

void Manual::_Receive(tools::container::sptr<IEvent>& event)
{
    if (event.IsEmpty() || event->ID() != IEvent::eCalibrationLine)
        return;
    // Read on the GUI thread once the sender is done; dropped if the window goes first.
    QMetaObject::invokeMethod(this, [this] { UpdatePixel(); }, Qt::QueuedConnection);
}

void Manual::accept()
{
    double pixel = 0.0;
    double scale = 0.0;
    // The number is read back from the field, so a measured length is stored with the three
    // decimals shown: 123.45678 becomes 123.457, and 0.0004 shows as 0.000 and is refused.
    if (!ReadNumber(mPixel->text(), pixel) || pixel <= 0.0) {
        mPixel->setFocus();
        return;
    }
    if (!ReadNumber(mScale->currentText(), scale) || scale <= 0.0) {
        mScale->setFocus();
        return;
    }
    IUnit* units = IUnit::Instance();
    const IUnit::eType unit = units ? units->UnitType(mUnit->currentText().toStdWString().c_str()) : IUnit::eType(-1);
    if (unit < IUnit::nm || unit == IUnit::pix) {
        mUnit->setFocus();
        return;
    }
    // Reached after all three checks, so a refused OK leaves the value untouched. The four fields
    // are set before UpdateInfo, so the manager is told about a complete value.
    if (mValue) {
        mValue->Pixel(pixel);
        mValue->Scale(scale);
        mValue->Unit(unit);
        mValue->Comment(mComment->text().toStdWString().c_str());
        if (mBase && mBase->Manager())
            mBase->Manager()->UpdateInfo(mValue);
    }
    _End(QDialog::Accepted);
}

void Manual::reject()
{
    _End(QDialog::Rejected);
}

void Manual::Abandon()
{
    // Cleared first, so that _End unlocks the view itself instead of calling back into a Base that
    // is closing.
    mBase = nullptr;
    _End(QDialog::Rejected);
}

void Manual::_End(int result)
{
    if (mEnded)
        return;
    // Set before the calls below, so that a second close arriving through one of them, and later
    // the destructor, finds the work taken.
    mEnded = true;
    if (IShapeController* controller = ActiveController())
        controller->ManualCalibMode(false);
    // The frame is whole again before the calibration dialog comes back over it.
    LockFrame(false);
    if (isVisible())
        Dialog::done(result);
    // EndManualCalibration unlocks the interface as part of showing the Base again; with no Base
    // left, the unlocking has to happen here.
    if (mBase)
        mBase->EndManualCalibration();
    else
        LockToActiveView(false);
    // _End can run inside a signal from this dialog's own buttons, so the deletion waits for the
    // event loop.
    deleteLater();
}

}  // namespace zel::application::window::dialog::calibration
