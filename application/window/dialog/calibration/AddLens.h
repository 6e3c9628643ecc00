#pragma once

// AddLens: the add dialog of the calibration dialog. In mode 0 it adds a lens with its first
// adapter and magnification, in mode 1 an adapter with its first magnification to the given
// lens, in mode 2 a magnification to the given adapter; the names it does not add are shown
// disabled. A name in use is refused with a message and the dialog stays open. GUI thread
// only.

#include "control/window/Dialog.h"

class QLineEdit;

namespace zel {
class ICalibrationManager;
}

namespace zel::application::window::dialog::calibration {

class AddLens : public control::window::Dialog {
    Q_OBJECT
public:
    void accept() override;
    enum eMode { eLens = 0, eAdapter = 1, eMagnification = 2 };

    // The manager is not owned.
    AddLens(ICalibrationManager* manager, int mode, QWidget* parent);
    ~AddLens() override;

    int Mode() const { return mMode; }
    // The proposed names, shown in edits 1029 (lens), 1030 (adapter), 1031 (magnification).
    void Texts(const QString& lens, const QString& adapter, const QString& magnification);
    QLineEdit* Edit(int index) const { return mEdits[index]; }

protected:

private:
    ICalibrationManager* mManager;
    int mMode;
    QLineEdit* mEdits[3];
};

}  // namespace zel::application::window::dialog::calibration
