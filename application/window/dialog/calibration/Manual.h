#pragma once

// Manual: the manual calibration. While it is open the active view shows the calibration
// line; the dialog shows the line's length in image pixels (the length in view pixels over
// the zoom), follows every change of the line (event 704) until the user checks "enter the
// pixels" (1013) and types them, and on OK writes the pixels, the known length typed or
// chosen with its unit, and the comment into the magnification's calibration value, marking
// the magnification updated. A pixel count or length of 0 or less keeps the dialog open with
// the focus on the field to mend. Cancel writes nothing. Either way the view leaves the
// calibration mode, the calibration dialog shows again and the interface is unlocked; the
// dialog deletes itself.
//
// Threads: the window lives on the GUI thread. Event 704 may arrive on the sender's thread
// under the bus lock: _Receive only queues the update to this window, which reads the line
// on the GUI thread without the bus lock; a call queued when the window goes is dropped. The
// destructor leaves the bus first.
//
// Ownership: the calibration value belongs to the catalogue, the calibration dialog to Qt;
// neither is owned. Qt parent: the calibration dialog's parent (the main window), so that
// hiding the calibration dialog leaves this one shown.

#include <QPointer>

#include "control/window/Dialog.h"
#include "interface/ICalibration.h"
#include "interface/ICommunicator.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zel::control::custom {
class Combo;
class Edit;
}  // namespace zel::control::custom

namespace zel::application::window::dialog::calibration {

class Base;

class Manual : public control::window::Dialog, public ICommunicator {
    Q_OBJECT
public:
    void accept() override;
    void reject() override;
    Manual(Base* parent, ICalibration::IInfo* value);
    ~Manual() override;

    // ICommunicator
    tools::string InterfaceName() override { return tools::string(L"Manual"); }
    bool Realization(const wchar_t* name) const override;

    // Ends without a calibration dialog to go back to (it is closing).
    void Abandon();

    control::custom::Edit* PixelEdit() const { return mPixel; }
    QLineEdit* CommentEdit() const { return mComment; }
    control::custom::Combo* ScaleCombo() const { return mScale; }
    QComboBox* UnitCombo() const { return mUnit; }
    QCheckBox* ManualPixel() const { return mCheck; }
    // The pixel count from the calibration line, shown unless the user enters it.
    void UpdatePixel();

protected:
    bool OnInitDialog() override;
    void _Receive(tools::container::sptr<IEvent>& event) override;

private:
    void _End(int result);
    // The first opening's place: beside the calibration line, not over it.
    void _PlaceBesideTheLine();

    ICalibration::IInfo* mValue;
    QPointer<Base> mBase;
    control::custom::Edit* mPixel;
    QLineEdit* mComment;
    control::custom::Combo* mScale;
    QComboBox* mUnit;
    QCheckBox* mCheck;
    bool mManualPixel = false;
    bool mStarted = false;  // the view went into the calibration mode
    bool mEnded = false;
};

}  // namespace zel::application::window::dialog::calibration
