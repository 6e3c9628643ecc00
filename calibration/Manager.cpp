/*
 * Keeps one catalogue of lenses and lets dialogs, the lens menu and image views work on it by
 * name, position or command number. Initialize fills the catalogue from the store; SetCombo then
 * numbers the shown entries and records in mCommands what each number stands for;
 * SelectMagnification resolves a number there and copies the value to the view's record and
 * calibration. mViews and mCommands hold plain pointers into the catalogue, so deletions call
 * _Forget before an entry is destroyed. Both password overloads share one failure count and one
 * next-try time.
 */
#include "calibration/Manager.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QObject>
#include <QStandardItemModel>
#include <QString>

#include <sodium.h>

#include "calibration/StoreRows.h"
#include "interface/IEnvironment.h"
#include "tools/converter.h"
#include "tools/file/xml.h"

// The catalogue's own operations: its life, the password, the lens menu and lists, names,
// flags and values, adding and deleting entries, and the views' calibrations. Reading and
// writing the store and the lens files is in ManagerFiles.cpp.

namespace zel::calibration {

using tools::string;
using text = string::converter;

namespace {

// Each level has its own block of 1000 numbers, so lenses run from 30000 to 30999. SetCombo stops
// at kCommandRange because lens 1000 would get 31000, the number of the first adapter.
constexpr uint32_t kLensCommand = 30000;
constexpr uint32_t kAdapterCommand = 31000;
constexpr uint32_t kMagnificationCommand = 32000;
constexpr int kCommandRange = 1000;

IEnvironment* Environment() { return IEnvironment::Instance(); }

// The stored password (its hash, or the plain text of an older installation); empty without
// an environment.
string StoredPassword()
{
    const IEnvironment* environment = Environment();
    return environment ? environment->GetLocalXmlStr(Manager::kPasswordKey) : string();
}

// A name change of a catalogue entry; false without the entry or a name.
template <class Entry>
bool Rename(Entry* entry, const wchar_t* name)
{
    if (!entry || !name)
        return false;
    entry->name = name;
    return true;
}

template <class Entry>
string NameOf(const Entry* entry)
{
    return entry ? entry->name : string();
}

// Shows or hides a catalogue entry in the lens menu; false without the entry.
template <class Entry>
bool Display(Entry* entry, bool show)
{
    if (!entry)
        return false;
    entry->display = show;
    return true;
}

bool Same(const wchar_t* a, const wchar_t* b)
{
    return string(a ? a : L"") == (b ? b : L"");
}

// UTF-8 bytes of a password, wiped when they go.
class Secret {
public:
    explicit Secret(const wchar_t* password) : mBytes(text::Mbcs(password ? password : L"")) {}
    ~Secret() { sodium_memzero(mBytes.data(), mBytes.size()); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const char* Data() const { return mBytes.data(); }
    size_t Size() const { return mBytes.size(); }

private:
    std::string mBytes;
};

bool IsHash(const string& stored)
{
    return stored.View().starts_with(L"$argon2");
}

// The item model of a list view, emptied (its header kept), with at least `columns` columns.
QStandardItemModel* EmptyModel(QAbstractItemView* list, int columns)
{
    if (!list)
        return nullptr;
    // A view without a model, or with one of another type, gets a new model whose Qt parent is the
    // view, so it is deleted with the view.
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    if (!model) {
        model = new QStandardItemModel(list);
        list->setModel(model);
    }
    model->removeRows(0, model->rowCount());
    if (model->columnCount() < columns)
        model->setColumnCount(columns);
    return model;
}

QStandardItem* CheckItem(const string& name, bool checked)
{
    auto* item = new QStandardItem(QString::fromStdWString(name.ToStdWString()));
    item->setCheckable(true);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

Magnification* NewMagnification(Adapter& adapter, const wchar_t* name, int id)
{
    auto* magnification = new Magnification();
    magnification->id = id;
    magnification->name = name;
    magnification->Attach(new CalibrationData());
    return adapter.Add(magnification);
}

}  // namespace

// ---- life

Manager::Manager() : mUnit(new IUnit()), mOwner(std::make_unique<QObject>()) {}

Manager::~Manager()
{
    // Dropping the owner first discards imports still queued for it.
    mOwner.reset();
    mViews.clear();
    if (IUnit::Instance() == mUnit)
        mUnit->Terminate();
    else
        delete mUnit;
}

string Manager::StorePath() const
{
    const IEnvironment* environment = Environment();
    return (environment ? environment->DocumentFolder() : string()) + L"CalibrationData.cal";
}

void Manager::Initialize()
{
    IEnvironment* environment = Environment();
    if (environment) {
        environment->Log(L"CalibrationManager Load data");
        // An empty key is not passed on at all, and a key that CryptoKey refuses is only logged:
        // the store is read either way.
        const string key = environment->GetLocalXmlStr(kLensFileKey);
        if (!key.IsEmpty() && !tools::file::xml::CryptoKey(key.Safe()))
            environment->Log(L"CalibrationManager lens file key is not 64 hexadecimal digits");
    }
    _SettleUnfinishedSaves();
    _Import(StorePath().Safe());
}

// ---- password

bool Manager::_Matches(const string& stored, const wchar_t* password) const
{
    // Nothing stored is the plain-text password of a fresh installation, the empty one: it
    // opens the catalogue so that the user can set a password of their own.
    if (IsHash(stored)) {
        // sodium_init returns 1 when the library is already set up, so only a negative result is a
        // failure and repeated calls are allowed.
        if (sodium_init() < 0)
            return false;
        const Secret secret(password);
        const std::string hash = text::Mbcs(stored.Safe());
        // The salt and the cost limits are read from the stored string, so a hash made under other
        // limits still verifies.
        return crypto_pwhash_str_verify(hash.c_str(), secret.Data(), secret.Size()) == 0;
    }
    return stored == (password ? password : L"");
}

// Each call draws a new salt, so the same password gives a different string every time; compare
// through _Matches, not by text. On failure hash is left as it was.
bool Manager::_Hash(const wchar_t* password, std::string& hash) const
{
    if (sodium_init() < 0)
        return false;
    const HashLimits limits = _HashLimits();
    char out[crypto_pwhash_STRBYTES] = {};
    const Secret secret(password);
    if (crypto_pwhash_str(out, secret.Data(), secret.Size(), limits.operations, limits.memory) != 0)
        return false;
    hash = out;
    return true;
}

Manager::HashLimits Manager::_HashLimits() const
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

bool Manager::_Refuse(string& message, const wchar_t* key) const
{
    const IEnvironment* environment = Environment();
    message = environment ? environment->Lookup(key) : key;
    return false;
}

Manager::Clock::time_point Manager::_Now() const
{
    return Clock::now();
}

int Manager::PasswordWait() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(mNextTry - _Now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Has to run before _Check. A call refused here leaves mWrong and mNextTry alone, so trying during
// the wait does not lengthen it, and even the right password is not looked at until the wait is
// over.
bool Manager::_Admit(string& message) const
{
    const int wait = PasswordWait();
    if (wait <= 0)
        return true;
    IEnvironment* environment = Environment();
    if (environment)
        environment->Log(L"CalibrationManager password refused: the wait after a wrong one is not over");
    // Rounded up so that the text does not say 0 while a wait remains: 1 ms gives 1000 / 1000 = 1
    // s, and 2001 ms gives 3000 / 1000 = 3 s.
    const int seconds = (wait + 999) / 1000;
    message = string::Formatter(environment ? environment->Lookup(kWaitKey) : kWaitKey, seconds);
    return false;
}

bool Manager::_Check(const wchar_t* password)
{
    const string stored = StoredPassword();
    IEnvironment* environment = Environment();
    if (!_Matches(stored, password)) {
        // Each wrong one doubles the wait before the next is taken: guessing at speed gets
        // nowhere. The attempt is logged, never its text.
        mWrong = std::min(mWrong + 1, 16);
        // The first miss shifts by 0 and waits kFirstWaitMs, the second waits twice that and the
        // third four times, up to kLongestWaitMs. The limit of 16 on mWrong keeps the shift at 15
        // or less; the count in the log stops there too.
        const int wait = std::min(kFirstWaitMs << (mWrong - 1), kLongestWaitMs);
        mNextTry = _Now() + std::chrono::milliseconds(wait);
        if (environment)
            environment->Log(string::Formatter(L"CalibrationManager wrong password (%d in a row); the next is taken in %d s",
                                               mWrong, wait / 1000));
        return false;
    }
    // A right password ends the streak, so the next miss starts again at the shortest wait.
    mWrong = 0;
    mNextTry = {};
    // A plain-text value of an older settings file is kept as its hash from its first right
    // entry on: the clear text is never written back.
    if (!IsHash(stored) && !stored.IsEmpty()) {
        // Storing is tried only once a hash exists. A failure of either step is logged but does
        // not refuse the user, whose password was right; while the stored value is still plain
        // text, the next right entry tries again.
        std::string hash;
        if ((!_Hash(password, hash) || !_StorePassword(hash)) && environment)
            environment->Log(L"CalibrationManager cannot keep the password as its hash");
    }
    return true;
}

bool Manager::Password(const wchar_t* password, string& message)
{
    message.Empty();
    if (!_Admit(message))
        return false;
    if (!_Check(password))
        return _Refuse(message, L"パスワードが違います");
    return true;
}

bool Manager::Password(const wchar_t* current, const wchar_t* password, const wchar_t* repeat, string& message)
{
    message.Empty();
    if (!_Admit(message))
        return false;
    // _Check comes first, so a wrong current password counts as a miss even when the two new
    // entries also differ. A mismatch of the new entries alone shares the message but adds nothing
    // to the count.
    if (!_Check(current) || !Same(password, repeat))
        return _Refuse(message, L"パスワードが違います");
    if (!password || !*password || Same(password, current))
        return _Refuse(message, L"正しいユーザパスワードを入力してください");
    std::string hash;
    if (!_Hash(password, hash) || !_StorePassword(hash))
        return _Refuse(message, L"パスワードを保存できません");
    return true;
}

bool Manager::_StorePassword(const std::string& hash)
{
    IEnvironment* environment = Environment();
    return environment && environment->SetLocalXmlStr(kPasswordKey, text::Unicode(hash).Safe());
}

// ---- lens menu and lists

void Manager::SetCombo(control::custom::RibbonButton*)
{
    // Menu and command map are rebuilt together, because the numbers depend on the present order
    // and display flags. A number from an earlier menu may stand for another entry after this.
    mMenu.clear();
    mCommands.clear();
    // These counters run on across lenses instead of restarting: if the first shown lens has
    // adapters 31000 and 31001, the first adapter of the next shown lens gets 31002.
    int adapterNumber = 0;
    int magnificationNumber = 0;
    for (int l = 0; l < mCatalogue.Count() && l < kCommandRange; ++l) {
        Lens* lens = mCatalogue.At(l);
        if (!lens->display)
            continue;
        // A lens number follows its catalogue position, so a hidden lens leaves a gap: with the
        // second lens hidden, the third still gets 30002.
        LensMenuItem lensItem{kLensCommand + static_cast<uint32_t>(l), lens->name, {}};
        mCommands[lensItem.command] = {lens, nullptr, nullptr};
        for (int a = 0; a < lens->Count(); ++a) {
            Adapter* adapter = (*lens)[a];
            // Taken before the display test, so a hidden adapter uses up a number; the adapters of
            // a hidden lens do not, as the loop never reaches them.
            const int number = adapterNumber++;
            if (!adapter->display || number >= kCommandRange)
                continue;
            LensMenuItem adapterItem{kAdapterCommand + static_cast<uint32_t>(number), adapter->name, {}};
            mCommands[adapterItem.command] = {lens, adapter, nullptr};
            for (int m = 0; m < adapter->Count() && magnificationNumber < kCommandRange; ++m) {
                Magnification* magnification = (*adapter)[m];
                LensMenuItem item{kMagnificationCommand + static_cast<uint32_t>(magnificationNumber++),
                                  magnification->name, {}};
                mCommands[item.command] = {lens, adapter, magnification};
                adapterItem.items.push_back(std::move(item));
            }
            lensItem.items.push_back(std::move(adapterItem));
        }
        mMenu.push_back(std::move(lensItem));
    }
}

void Manager::LensList(QAbstractItemView* list)
{
    QStandardItemModel* model = EmptyModel(list, 1);
    if (!model)
        return;
    // Hidden lenses are listed too, unchecked, so that a row number is also the position that
    // Catalogue::At expects.
    for (int l = 0; l < mCatalogue.Count(); ++l)
        model->appendRow(CheckItem(mCatalogue.At(l)->name, mCatalogue.At(l)->display));
}

void Manager::AdapterList(QAbstractItemView* list, const wchar_t* lens)
{
    // The model is emptied before the lens is looked up, so an unknown lens shows an empty list,
    // not the adapters of the previous one.
    QStandardItemModel* model = EmptyModel(list, 1);
    const Lens* entry = mCatalogue.Find(lens);
    if (!model || !entry)
        return;
    for (int a = 0; a < entry->Count(); ++a)
        model->appendRow(CheckItem((*entry)[a]->name, (*entry)[a]->display));
}

void Manager::MagnificationList(QAbstractItemView* list, const wchar_t* lens, const wchar_t* adapter)
{
    QStandardItemModel* model = EmptyModel(list, 6);
    if (!model)
        return;
    for (const Row& row : MagnificationRows(lens, adapter)) {
        QList<QStandardItem*> items;
        for (const string& cell : row)
            items.append(new QStandardItem(QString::fromStdWString(cell.ToStdWString())));
        model->appendRow(items);
    }
}

std::vector<Manager::Row> Manager::MagnificationRows(const wchar_t* lens, const wchar_t* adapter) const
{
    std::vector<Row> rows;
    const Adapter* entry = mCatalogue.Find(lens, adapter);
    if (!entry)
        return rows;
    const bool user = entry->parent->userLens;
    for (int m = 0; m < entry->Count(); ++m) {
        const Magnification* magnification = (*entry)[m];
        Row row;
        row[0] = magnification->name;
        row[4] = user ? L"-" : (magnification->updated ? L"○" : L"");
        // A magnification without a value keeps its row, so that row positions stay those of
        // the catalogue the dialog addresses by index.
        if (const CalibrationData* value = magnification->Value()) {
            row[1] = text::Text(value->Resolution() * 1600.0, 3);
            row[2] = text::Text(value->Resolution(), 3);
            row[3] = mUnit->Name(value->Unit());
            row[5] = value->Comment();
        }
        rows.push_back(row);
    }
    return rows;
}

// ---- names, flags, values

bool Manager::LensName(int lens, const wchar_t* name)
{
    // Lens names are kept unique because most operations find a lens by name. The search includes
    // the lens being renamed, so giving it the name it already has returns false.
    return name && !mCatalogue.Find(name) && Rename(mCatalogue.At(lens), name);
}

string Manager::LensName(int lens)
{
    return NameOf(mCatalogue.At(lens));
}

bool Manager::AdapterName(int lens, int adapter, const wchar_t* name)
{
    return Rename(mCatalogue.At(lens, adapter), name);
}

string Manager::AdapterName(int lens, int adapter)
{
    return NameOf(mCatalogue.At(lens, adapter));
}

bool Manager::MagnificationName(int lens, int adapter, int magnification, const wchar_t* name)
{
    return Rename(mCatalogue.At(lens, adapter, magnification), name);
}

string Manager::MagnificationName(int lens, int adapter, int magnification)
{
    return NameOf(mCatalogue.At(lens, adapter, magnification));
}

bool Manager::DisplayFlag(bool show, const wchar_t* lens, const wchar_t* adapter)
{
    return Display(mCatalogue.Find(lens, adapter), show);
}

bool Manager::DisplayFlag(bool show, const wchar_t* lens)
{
    return Display(mCatalogue.Find(lens), show);
}

bool Manager::_ChangeUnit(IUnit::eType unit, Magnification* magnification)
{
    CalibrationData* value = magnification->Value();
    if (!value || !IUnit::IsValid(unit))
        return false;
    // Convert needs the old unit, so the scale is rewritten before the unit is set. In the other
    // order the new unit would be passed as both source and target, and the old one would be lost.
    value->Scale(mUnit->Convert(value->Unit(), value->Scale(), unit));
    value->Unit(unit);
    magnification->updated = true;
    return true;
}

bool Manager::ChangeUnit(IUnit::eType unit, const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification)
{
    Magnification* entry = mCatalogue.Find(lens, adapter, magnification);
    return entry && _ChangeUnit(unit, entry);
}

bool Manager::ChangeUnit(IUnit::eType unit, const wchar_t* lens, const wchar_t* adapter)
{
    Adapter* entry = mCatalogue.Find(lens, adapter);
    if (!entry)
        return false;
    bool all = true;
    // The call stands before && so that it runs for each magnification even after one has failed;
    // with the operands swapped, the first failure would leave the rest in their old units.
    for (int m = 0; m < entry->Count(); ++m)
        all = _ChangeUnit(unit, (*entry)[m]) && all;
    return all;
}

bool Manager::_Reset(Magnification* magnification)
{
    if (!magnification || mReference.Count() <= 1)
        return false;
    const Adapter* adapter = magnification->parent;
    // The ids are copied out first because LoadMagnification writes to the entry while later rows
    // still have to be matched against it.
    const int lensId = adapter->parent->id;
    const int adapterId = adapter->id;
    const int magnificationId = magnification->id;
    bool names = false;
    bool values = false;
    for (int r = 1; r < mReference.Count(); ++r) {
        const tools::file::csv::row& row = mReference[r];
        // Rows are matched by id, not by name, so a renamed entry can still be restored. A row
        // starting 3, 4, 1, 2 holds the values of magnification 2 in adapter 1 of lens 4.
        if (row.I(1) != lensId || row.I(2) != adapterId || row.I(3) != magnificationId)
            continue;
        if (row[0] == L"2" && row.Count() >= kStoreCells[2]) {
            LoadMagnification(*magnification, row);
            names = true;
        } else if (row[0] == L"3" && row.Count() >= kStoreCells[3]) {
            auto* value = new CalibrationData();
            value->Load(row);
            magnification->Attach(value);
            values = true;
        }
    }
    // Success needs both a names row and a values row. A row that was found has already been
    // applied even when this returns false, and of several matching rows the last one wins.
    return names && values;
}

bool Manager::Reset(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification)
{
    return _Reset(mCatalogue.Find(lens, adapter, magnification));
}

bool Manager::Reset(const wchar_t* lens, const wchar_t* adapter)
{
    Adapter* entry = mCatalogue.Find(lens, adapter);
    if (!entry)
        return false;
    // Stops at the first failure, unlike ChangeUnit: magnifications before it stay reset and those
    // after it are untouched.
    for (int m = 0; m < entry->Count(); ++m)
        if (!_Reset((*entry)[m]))
            return false;
    return true;
}

bool Manager::IsUserLens(int lens) const
{
    const Lens* entry = mCatalogue.At(lens);
    return entry && entry->userLens;
}

ICalibration::IInfo* Manager::Info(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification) const
{
    const Magnification* entry = mCatalogue.Find(lens, adapter, magnification);
    // The magnification keeps ownership, so the pointer is good only until that entry is deleted
    // or a reset attaches another value.
    return entry ? entry->Value() : nullptr;
}

bool Manager::UpdateInfo(IInfo* info)
{
    // Only a value of the catalogue counts, never a view record's copy.
    auto* value = dynamic_cast<CalibrationData*>(info);
    Magnification* magnification = value ? value->Parent() : nullptr;
    // A view record also has a magnification as its parent, but that magnification's Value() is a
    // different object, so this comparison turns the copy away.
    if (!magnification || magnification->Value() != value)
        return false;
    magnification->updated = true;
    return true;
}

// ---- adding and deleting

bool Manager::AddLens(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification)
{
    if (!lens || !adapter || !magnification || mCatalogue.Find(lens))
        return false;
    auto* entry = new Lens();
    // One above the last lens's id, which is unused as long as ids rise along the list: after 0, 1
    // and 4 comes 5. The first lens gets 0, whereas adapters and magnifications start at 1.
    entry->id = mCatalogue.Count() > 0 ? mCatalogue.lenses.Last()->id + 1 : 0;
    entry->name = lens;
    mCatalogue.Add(entry);
    // A new lens starts with one adapter and one magnification. DelAdapter and DelMagnification
    // keep to this by refusing to remove the last entry of their owner.
    NewMagnification(*NewAdapter(*entry, adapter, 1), magnification, 1);
    return true;
}

bool Manager::AddAdapter(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification)
{
    Lens* entry = mCatalogue.Find(lens);
    if (!entry || !adapter || !magnification || entry->Find(adapter))
        return false;
    const int id = entry->Count() > 0 ? entry->adapters.Last()->id + 1 : 1;
    NewMagnification(*NewAdapter(*entry, adapter, id), magnification, 1);
    return true;
}

bool Manager::AddMagnification(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification)
{
    Adapter* entry = mCatalogue.Find(lens, adapter);
    if (!entry || !magnification || entry->Find(magnification))
        return false;
    const int id = entry->Count() > 0 ? entry->magnifications.Last()->id + 1 : 1;
    NewMagnification(*entry, magnification, id);
    return true;
}

bool Manager::DelLens(const wchar_t* lens)
{
    Lens* entry = mCatalogue.Find(lens);
    if (!entry || !entry->userLens)
        return false;
    // Must come before Remove: _Forget follows the parent pointers of magnifications under this
    // lens, and these are destroyed along with it.
    _Forget(entry, nullptr, nullptr);
    mCatalogue.lenses.Remove(entry);
    return true;
}

bool Manager::DelAdapter(const wchar_t* lens, const wchar_t* adapter)
{
    Lens* owner = mCatalogue.Find(lens);
    Adapter* entry = owner ? owner->Find(adapter) : nullptr;
    if (!entry || !owner->userLens || owner->Count() < 2)
        return false;
    _Forget(nullptr, entry, nullptr);
    owner->adapters.Remove(entry);
    return true;
}

bool Manager::DelMagnification(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification)
{
    Adapter* owner = mCatalogue.Find(lens, adapter);
    Magnification* entry = owner ? owner->Find(magnification) : nullptr;
    if (!entry || !owner->parent->userLens || owner->Count() < 2)
        return false;
    _Forget(nullptr, nullptr, entry);
    owner->magnifications.Remove(entry);
    return true;
}

void Manager::_Forget(const Lens* lens, const Adapter* adapter, const Magnification* magnification)
{
    const bool all = !lens && !adapter && !magnification;
    auto goes = [&](const Magnification* m) {
        // Arguments left null match nothing here, since a magnification in the catalogue has both
        // an adapter and a lens above it. Three nulls mean that the whole catalogue goes, which
        // sets all.
        return m && (all || m == magnification || m->parent == adapter || m->parent->parent == lens);
    };
    // Only the link is cut. The record and its copied values stay, so the view remains registered
    // but has no selection.
    for (auto& [calibration, record] : mViews)
        if (goes(record->Parent()))
            record->Parent(nullptr);
    for (auto it = mCommands.begin(); it != mCommands.end();) {
        const Target& t = it->second;
        // A lens command has a null adapter and magnification, so comparing these with a null
        // argument would match: deleting one lens would then drop the commands of all lenses. Each
        // target has a lens, so the lens needs no such test.
        const bool stale = all || t.lens == lens || (adapter && t.adapter == adapter) ||
                           (magnification && t.magnification == magnification);
        // erase returns the next iterator, as the erased one can't be advanced. A menu item that
        // still carries a dropped number finds no target, and SelectMagnification refuses it.
        it = stale ? mCommands.erase(it) : std::next(it);
    }
}

// ---- view calibrations

void Manager::AddCalibration(ICalibration* calibration)
{
    if (!calibration)
        return;
    auto record = std::make_unique<CalibrationData>();
    // The view's names are resolved to a catalogue entry, or to null when one is unknown. The
    // record's values stay at their defaults until a magnification is selected.
    record->Parent(mCatalogue.Find(calibration->LensName().Safe(), calibration->AdapterName().Safe(),
                                   calibration->MagnificationName().Safe()));
    mViews[calibration] = std::move(record);
}

void Manager::DelCalibration(ICalibration* calibration)
{
    mViews.erase(calibration);
}

const Manager::Target* Manager::_Command(uint32_t command) const
{
    const auto it = mCommands.find(command);
    // Points into mCommands, so it must not be kept across SetCombo or _Forget.
    return it == mCommands.end() ? nullptr : &it->second;
}

Magnification* Manager::_Selected(ICalibration* calibration) const
{
    const auto it = mViews.find(calibration);
    return it == mViews.end() ? nullptr : it->second->Parent();
}

bool Manager::IsSelectLens(ICalibration* calibration, uint32_t command) const
{
    const Target* target = _Command(command);
    const Magnification* selected = _Selected(calibration);
    // Commands for adapters and magnifications also carry their lens, so the test for a null
    // adapter keeps them out. One selected magnification thus matches three commands, one in each
    // of the three IsSelect methods.
    return target && selected && !target->adapter && selected->parent->parent == target->lens;
}

bool Manager::IsSelectAdapter(ICalibration* calibration, uint32_t command) const
{
    const Target* target = _Command(command);
    const Magnification* selected = _Selected(calibration);
    return target && selected && target->adapter && !target->magnification && selected->parent == target->adapter;
}

bool Manager::IsSelectMagnification(ICalibration* calibration, uint32_t command) const
{
    const Target* target = _Command(command);
    const Magnification* selected = _Selected(calibration);
    return target && selected && target->magnification && selected == target->magnification;
}

bool Manager::SelectMagnification(ICalibration* calibration, uint32_t command)
{
    const auto it = mViews.find(calibration);
    const Target* target = _Command(command);
    if (it == mViews.end() || !target || !target->magnification || !target->magnification->Value())
        return false;
    CalibrationData& record = *it->second;
    // The record gets values of its own, so a later edit in the catalogue does not reach it until
    // the magnification is selected again.
    record.Copy(IInfo(static_cast<const IInfo*>(target->magnification->Value())));
    // Set before Setup, which reads the names, the lens id and the camera channel through the
    // parent; otherwise the calibration would be given those of the previous selection.
    record.Parent(target->magnification);
    record.Setup(calibration);
    return true;
}

}  // namespace zel::calibration
