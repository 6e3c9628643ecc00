#pragma once

// Base: the calibration dialog. Three lists edit the calibration catalogue live: the lenses,
// the adapters of the current lens and the magnifications of the current adapter, with
// buttons to add, rename and delete entries (only in a lens the user made), to read lens
// files and the microscope's calibration file, to change the edit password and to start a
// manual calibration on the active image. OK writes the store file (UpdateData); Cancel reads
// it again (CancelData), dropping the edits. The ribbon's lens menu is rebuilt when the
// dialog closes (command 486 posted to the main window).
//
// The first opening in a run asks for the edit password; until it is given nothing is shown
// and a cancelled password deletes the dialog. Only one calibration dialog is open at a time:
// showing a second one raises the first and deletes the second. The dialog is modeless and
// disables its parent, the main window, while it is open; it deletes itself when it closes.
//
// A lens file or microscope file that cannot be read leaves the catalogue as it was before
// the attempt (it is kept in a temporary store file for that), so OK never writes the result
// of a failed import. The microscope's file is waited for, with the dialog disabled, until it
// has been imported or the time-out has passed; a file that comes later is not taken.
//
// Ownership: the manager, the connector and the main window belong to the application; the
// manual calibration dialog is owned by Qt and ended with this one. GUI thread only.

#include <memory>

#include <QPointer>
#include <QTimer>

#include "application/window/dialog/calibration/Manual.h"
#include "control/custom/CommandIds.h"
#include "control/window/Dialog.h"
#include "tools/string.h"

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QTemporaryDir;

namespace zel {
class ICalibrationManager;
class IServerConnector;
}  // namespace zel

namespace zel::application::window::dialog::calibration {

class Base : public control::window::Dialog {
    Q_OBJECT
public:
    void accept() override;
    void reject() override;
    enum : unsigned {
        kTemplate = 103,
        kLensList = 1001,
        kAdapterList = 1002,
        kMagnificationList = 1003,
        kAddLens = 1100,
        kRenameLens = 1101,
        kDeleteLens = 1102,
        kAddAdapter = 1103,
        kRenameAdapter = 1104,
        kDeleteAdapter = 1105,
        kAddMagnification = 1106,
        kRenameMagnification = 1107,
        kDeleteMagnification = 1108,
        kUnused = 1109,
        kManualCalibration = 1110,
        kReset = 1111,
        kWriteLensFile = 1112,
        kReadLensFile = 1113,
        kReadMicroscope = 1114,
        kChangePassword = 1115,
        kUnit = 1045,
        kSelectedOnly = 1018,
        kMainFrameLensMenu = control::command::kCmdRefillLensMenu,  // rebuilds the ribbon's lens menu
    };
    // How long the microscope's calibration file is waited for.
    static constexpr int kCalibrationFileTimeout = 10000;

    // parent: the main window. The manager and the connector are not owned.
    Base(QWidget* parent, ICalibrationManager* manager, IServerConnector* connector);
    ~Base() override;

    ICalibrationManager* Manager() { return mManager; }
    // The manual calibration ended: the interface is unlocked and this dialog shows again.
    void EndManualCalibration();

    // The calibration dialog now open, or null.
    static Base* Open();
    // Whether the edit password was given in this run.
    static bool& PasswordConfirmed();

    // The buttons' actions.
    void OnAdd(int mode);
    void OnRename(unsigned list);
    void OnDeleteLens();
    void OnDeleteAdapter();
    void OnDeleteMagnification();
    void OnReadLensFile();
    void OnWriteLensFile();
    // Imports a lens file; false, with the catalogue as it was and a message, when it cannot.
    bool ReadLensFile(const QString& path);
    void OnReadMicroscope();
    void OnChangePassword();
    void OnManualCalibration();

    QTableView* List(unsigned id) const;
    QPushButton* Button(unsigned id) const;
    int CurrentLens() const { return mLens; }
    int CurrentAdapter() const { return mAdapter; }
    int CurrentMagnification() const { return mMagnification; }
    Manual* ManualDialog() const { return mManual; }
    bool IsWaiting() const { return mWaiting; }
    int& CalibrationFileTimeout() { return mTimeout; }

    void setVisible(bool visible) override;

protected:
    bool OnInitDialog() override;

    void _SetStyle();
    void _SetHeader();
    void _SetData();
    void _EnableControls();
    // Closes as OK does, without touching the catalogue.
    void _Terminate();
    tools::string _LensName() const;
    tools::string _AdapterName() const;
    tools::string _MagName() const;
    // The first selected row, -1 when none.
    static int _Select(const QAbstractItemView& list);
    // Selects, focuses and shows a row.
    static void _Select(QAbstractItemView& list, int row);

    // The file dialogs; empty when the user cancels.
    virtual QString _OpenFileName();
    virtual QString _SaveFileName();

private:
    class Filling;

    QStandardItemModel* _Model(unsigned id) const;
    // Whether the current indexes name an entry of the lists as they stand.
    bool _HasLens() const;
    bool _HasAdapter() const;
    bool _HasMagnification() const;
    int _Count(unsigned id) const;
    void _FillAdapters();
    void _FillMagnifications();
    void _OnSelected(unsigned list, int row);
    void _OnItemChanged(unsigned list, QStandardItem* item);
    void _Clamp();
    // Keeps the catalogue in a temporary store file before an import; _Restore takes it back
    // (or reads the store file when it could not be kept).
    void _Snapshot();
    void _Restore();
    // After an import: the lists show the new catalogue, or the one of before.
    void _Imported(bool imported);
    void _CalibrationFileArrived(bool imported);
    void _CalibrationFileTimedOut();
    void _EndWait();
    void _Close(int result);
    QWidget* _MainWindow() const { return parentWidget(); }
    void _Message(const wchar_t* key);

    ICalibrationManager* mManager;
    IServerConnector* mConnector;
    QTableView* mLensList;
    QTableView* mAdapterList;
    QTableView* mMagnificationList;
    int mLens = 0;
    int mAdapter = 0;
    int mMagnification = 0;

    QComboBox* mUnitCombo;
    QCheckBox* mSelectedOnly;
    QPointer<Manual> mManual;
    // Copies of the catalogue in the program's own temporary folder (emptied at every start),
    // null when not kept: before an import, and as the dialog found it, which Cancel puts
    // back (a fresh installation has no store file to read again).
    std::unique_ptr<QTemporaryDir> mSnapshot;
    std::unique_ptr<QTemporaryDir> mOpened;
    QTimer mWait;
    int mTimeout = kCalibrationFileTimeout;
    bool mWaiting = false;
    bool mFilling = false;
    bool mAsked = false;   // the opening checks ran
    bool mClosed = false;
};

}  // namespace zel::application::window::dialog::calibration
