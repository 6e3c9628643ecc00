#pragma once

// The calibration manager: the catalogue of lenses, adapters and magnifications with their
// calibration values, its store file CalibrationData.cal in the document folder, the lens files
// it can import, the edit password, the ribbon's lens menu and the records of the views'
// calibrations.
//
// Threads: the manager belongs to the thread that constructs it (the GUI thread, which needs a
// running Qt event loop) and every operation runs there. Import alone may be called from
// another thread (the socket's receive thread hands over the microscope's calibration file):
// it then queues the import onto the owning thread and returns whether it was handed over;
// the catalogue is never touched from two threads. A queued import that has not run when the
// manager is destroyed is dropped. The caller must not call Import from another thread once
// the manager's destruction has begun (the connector ends its socket first).
//
// Ownership: the manager owns the catalogue and the view records; it never owns a view's
// ICalibration. A record whose magnification is deleted, or whose catalogue is replaced,
// loses that magnification (the view keeps the values it has).

#include <array>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calibration/Catalogue.h"
#include "interface/ICalibrationManager.h"
#include "tools/file/csv.h"

class QObject;

namespace zel::tools::file {
class xml;
}

namespace zel::calibration {

class Manager : public ICalibrationManager {
public:
    using string = tools::string;
    using IInfo = ICalibration::IInfo;

    // The settings: the edit password (a salted hash, or plain text as an administrator may
    // write it, replaced by a hash at the next change) and the key of the enciphered lens
    // files (64 hexadecimal digits; empty: only plain lens files open).
    static constexpr const wchar_t* kPasswordKey = L"LOCAL/CALIBRATION/PASSWORD";
    static constexpr const wchar_t* kLensFileKey = L"LOCAL/CALIBRATION/LENSKEY";
    // After each wrong password the next is taken only once a wait has passed, doubling from
    // the first to the longest; a right one ends the series. The message of a password given
    // during the wait (its %d: the seconds left).
    static constexpr int kFirstWaitMs = 1000;
    static constexpr int kLongestWaitMs = 30000;
    static constexpr const wchar_t* kWaitKey = L"パスワードの入力を待ってください";

    // One row of the magnification list: name, width of 1600 pixels, resolution, unit, update
    // mark, comment.
    using Row = std::array<string, 6>;

    // Creates the unit table (the IUnit singleton) and empty collections.
    Manager();
    ~Manager() override;

    void Initialize() override;
    void Terminate() override {}
    bool Password(const wchar_t* current, const wchar_t* password, const wchar_t* repeat,
                  string& message) override;
    bool Password(const wchar_t* password, string& message) override;
    int PasswordWait() const override;
    bool Export(const wchar_t* path) override;
    bool Import(const wchar_t* path) override;
    bool UpdateData() override;
    bool CancelData() override;
    void SetCombo(control::custom::RibbonButton* menu) override;
    void LensList(QAbstractItemView* list) override;
    void AdapterList(QAbstractItemView* list, const wchar_t* lens) override;
    void MagnificationList(QAbstractItemView* list, const wchar_t* lens, const wchar_t* adapter) override;
    bool LensName(int lens, const wchar_t* name) override;
    string LensName(int lens) override;
    bool AdapterName(int lens, int adapter, const wchar_t* name) override;
    string AdapterName(int lens, int adapter) override;
    bool MagnificationName(int lens, int adapter, int magnification, const wchar_t* name) override;
    string MagnificationName(int lens, int adapter, int magnification) override;
    bool DisplayFlag(bool show, const wchar_t* lens, const wchar_t* adapter) override;
    bool DisplayFlag(bool show, const wchar_t* lens) override;
    bool ChangeUnit(IUnit::eType unit, const wchar_t* lens, const wchar_t* adapter,
                    const wchar_t* magnification) override;
    bool ChangeUnit(IUnit::eType unit, const wchar_t* lens, const wchar_t* adapter) override;
    bool Reset(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) override;
    bool Reset(const wchar_t* lens, const wchar_t* adapter) override;
    bool IsUserLens(int lens) const override;
    IInfo* Info(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) const override;
    bool UpdateInfo(IInfo* info) override;
    bool AddLens(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) override;
    bool AddAdapter(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) override;
    bool AddMagnification(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) override;
    bool DelLens(const wchar_t* lens) override;
    bool DelAdapter(const wchar_t* lens, const wchar_t* adapter) override;
    bool DelMagnification(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) override;
    void AddCalibration(ICalibration* calibration) override;
    void DelCalibration(ICalibration* calibration) override;
    bool HasLens() const override { return mCatalogue.Count() > 0; }
    bool IsSelectLens(ICalibration* calibration, uint32_t command) const override;
    bool IsSelectAdapter(ICalibration* calibration, uint32_t command) const override;
    bool IsSelectMagnification(ICalibration* calibration, uint32_t command) const override;
    bool SelectMagnification(ICalibration* calibration, uint32_t command) override;
    std::vector<LensMenuItem> LensMenu() const override { return mMenu; }

    // The rows MagnificationList shows; empty when the lens or the adapter is missing. A
    // magnification without a value shows its name only.
    std::vector<Row> MagnificationRows(const wchar_t* lens, const wchar_t* adapter) const;
    // The catalogue as it stands, for reading.
    const Catalogue& Lenses() const { return mCatalogue; }
    // The path of the store file: the document folder and "CalibrationData.cal".
    string StorePath() const;

protected:
    // How far a file was read: not at all (the catalogue stays), in part (some rows were
    // dropped: the rest is taken and the import reports failure) or whole.
    enum class eRead { failed, partial, whole };

    // Writes the store format to path whole or not at all (tools::file::SaveWhole).
    bool _ExportCsv(const wchar_t* path);
    eRead _ImportCsv(const wchar_t* path, Catalogue& into) const;
    eRead _ImportDat(const wchar_t* path, Catalogue& into) const;
    eRead _ImportCsvQTV(const wchar_t* path, Catalogue& into) const;
    // Element readers of the enciphered lens files: the new object, or null when a required
    // attribute is missing or malformed.
    Lens* _CreateLens(const tools::file::xml& reader) const;
    Adapter* _CreateAdapter(const tools::file::xml& reader, const Lens& lens) const;
    Magnification* _CreateMagnification(const tools::file::xml& reader) const;
    CalibrationData* _CreateCalibrationData(const tools::file::xml& reader) const;

    // Writes the password's hash into the settings; false when it cannot be kept there (the
    // settings lack the element).
    virtual bool _StorePassword(const std::string& hash);

    // The cost of the password hash: libsodium's interactive limits.
    struct HashLimits {
        unsigned long long operations;
        size_t memory;
    };
    virtual HashLimits _HashLimits() const;

    // The clock of the wait after a wrong password.
    using Clock = std::chrono::steady_clock;
    virtual Clock::time_point _Now() const;

private:
    // What one command of the last lens menu stands for.
    struct Target {
        Lens* lens = nullptr;
        Adapter* adapter = nullptr;
        Magnification* magnification = nullptr;
    };

    bool _Import(const wchar_t* path);
    // Settles store saves killed midway: removes this edition's temporary files, and settles
    // the ".new" of an earlier edition's save killed between its two renames.
    void _SettleUnfinishedSaves();
    // Takes a freshly read catalogue in place of the current one.
    void _Take(Catalogue& fresh);
    // Forgets every record's and menu command's reference into the entries about to go:
    // lens, adapter or magnification (the others null), or everything when all are null.
    void _Forget(const Lens* lens, const Adapter* adapter, const Magnification* magnification);
    bool _Matches(const string& stored, const wchar_t* password) const;
    // Whether a password is taken now; false, with the message, during the wait.
    bool _Admit(string& message) const;
    // Checks a password against the stored value, counting a wrong one; a right one against a
    // plain-text value stores its hash in its place.
    bool _Check(const wchar_t* password);
    bool _Hash(const wchar_t* password, std::string& hash) const;
    bool _Refuse(string& message, const wchar_t* key) const;
    const Target* _Command(uint32_t command) const;
    Magnification* _Selected(ICalibration* calibration) const;
    bool _ChangeUnit(IUnit::eType unit, Magnification* magnification);
    bool _Reset(Magnification* magnification);

    tools::file::csv mReference;   // the rows Reset restores from; nothing fills it
    Catalogue mCatalogue;
    std::map<ICalibration*, std::unique_ptr<CalibrationData>> mViews;
    std::vector<LensMenuItem> mMenu;
    std::map<uint32_t, Target> mCommands;
    IUnit* mUnit = nullptr;
    int mWrong = 0;                 // wrong passwords in a row
    Clock::time_point mNextTry{};   // the next password is taken from then on
    // Lives on the owning thread; imports from other threads are queued onto it.
    std::unique_ptr<QObject> mOwner;
};

}  // namespace zel::calibration
