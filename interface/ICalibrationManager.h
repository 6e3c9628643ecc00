#pragma once

#include <cstdint>
#include <vector>

#include "interface/ICalibration.h"
#include "interface/IUnit.h"
#include "interface/PlatformTypes.h"
#include "tools/string.h"

namespace zel {

// The catalogue of lenses, adapters and magnifications with their calibration values,
// implemented by the calibration manager; made by the factory, held by the application for
// the whole run (Initialize before use, Terminate before deletion). Lenses, adapters and
// magnifications are addressed by name or by index. It records, per registered view
// calibration, the magnification in use, without owning the calibration. It belongs to the
// thread that made it (the GUI thread) and is used there only; Import alone may be called from
// another thread (the socket's receive thread), which hands the import over to that thread.
class ICalibrationManager {
public:
    // One item of the ribbon's lens menu: its command id (lenses 30000-30999, adapters
    // 31000-31999, magnifications 32000-32999), its text and the items of its sub-menu (a
    // lens holds its adapters, an adapter its magnifications).
    struct LensMenuItem {
        uint32_t command = 0;
        tools::string name;
        std::vector<LensMenuItem> items;
    };

    ICalibrationManager() = default;
    ICalibrationManager(const ICalibrationManager&) = delete;
    ICalibrationManager& operator=(const ICalibrationManager&) = delete;
    virtual ~ICalibrationManager() = default;

    virtual void Initialize() = 0;
    virtual void Terminate() = 0;
    // Changes the editing password; the message for the user goes into the last argument.
    virtual bool Password(const wchar_t* current, const wchar_t* password, const wchar_t* repeat,
                          tools::string& message) = 0;
    // Checks the editing password.
    virtual bool Password(const wchar_t* password, tools::string& message) = 0;
    // After a wrong password, the milliseconds until the next one is taken (both operations
    // above refuse any before then); 0 when one is taken now.
    virtual int PasswordWait() const = 0;
    virtual bool Export(const wchar_t* path) = 0;
    virtual bool Import(const wchar_t* path) = 0;
    virtual bool UpdateData() = 0;
    virtual bool CancelData() = 0;
    // Builds the ribbon's lens menu anew from the catalogue; the button shows the items that
    // LensMenu() then gives. The command ids mean the entries of this build until the next.
    virtual void SetCombo(control::custom::RibbonButton* menu) = 0;
    virtual void LensList(QAbstractItemView* list) = 0;
    virtual void AdapterList(QAbstractItemView* list, const wchar_t* lens) = 0;
    virtual void MagnificationList(QAbstractItemView* list, const wchar_t* lens,
                                   const wchar_t* adapter) = 0;
    virtual bool LensName(int lens, const wchar_t* name) = 0;
    virtual tools::string LensName(int lens) = 0;
    virtual bool AdapterName(int lens, int adapter, const wchar_t* name) = 0;
    virtual tools::string AdapterName(int lens, int adapter) = 0;
    virtual bool MagnificationName(int lens, int adapter, int magnification, const wchar_t* name) = 0;
    virtual tools::string MagnificationName(int lens, int adapter, int magnification) = 0;
    virtual bool DisplayFlag(bool show, const wchar_t* lens, const wchar_t* adapter) = 0;
    virtual bool DisplayFlag(bool show, const wchar_t* lens) = 0;
    virtual bool ChangeUnit(IUnit::eType unit, const wchar_t* lens, const wchar_t* adapter,
                            const wchar_t* magnification) = 0;
    virtual bool ChangeUnit(IUnit::eType unit, const wchar_t* lens, const wchar_t* adapter) = 0;
    virtual bool Reset(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) = 0;
    virtual bool Reset(const wchar_t* lens, const wchar_t* adapter) = 0;
    virtual bool IsUserLens(int lens) const = 0;
    // The calibration value of a magnification, owned by the manager; null when unknown.
    virtual ICalibration::IInfo* Info(const wchar_t* lens, const wchar_t* adapter,
                                      const wchar_t* magnification) const = 0;
    virtual bool UpdateInfo(ICalibration::IInfo* info) = 0;
    virtual bool AddLens(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) = 0;
    virtual bool AddAdapter(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) = 0;
    virtual bool AddMagnification(const wchar_t* lens, const wchar_t* adapter,
                                  const wchar_t* magnification) = 0;
    virtual bool DelLens(const wchar_t* lens) = 0;
    virtual bool DelAdapter(const wchar_t* lens, const wchar_t* adapter) = 0;
    virtual bool DelMagnification(const wchar_t* lens, const wchar_t* adapter,
                                  const wchar_t* magnification) = 0;
    // A view registers its calibration when it is set up (not owned).
    virtual void AddCalibration(ICalibration* calibration) = 0;
    // A view hands its calibration back when it closes.
    virtual void DelCalibration(ICalibration* calibration) = 0;
    virtual bool HasLens() const = 0;
    // Menu commands: 30000-30999 lens, 31000-31999 adapter, 32000-32999 magnification.
    virtual bool IsSelectLens(ICalibration* calibration, uint32_t command) const = 0;
    virtual bool IsSelectAdapter(ICalibration* calibration, uint32_t command) const = 0;
    virtual bool IsSelectMagnification(ICalibration* calibration, uint32_t command) const = 0;
    virtual bool SelectMagnification(ICalibration* calibration, uint32_t command) = 0;
    // The lens menu as the last SetCombo built it (empty before the first).
    virtual std::vector<LensMenuItem> LensMenu() const = 0;
};

}  // namespace zel
