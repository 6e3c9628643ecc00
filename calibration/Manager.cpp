#include "calibration/Manager.h"

#include <cstdio>
#include <cwctype>

#include <QAbstractItemView>
#include <QMetaObject>
#include <QObject>
#include <QStandardItemModel>
#include <QString>
#include <QThread>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interface/IEnvironment.h"
#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/fileops.h"
#include "tools/file/path.h"
#include "tools/file/xml.h"
#include "tools/thread/handoff.h"

namespace zel::calibration {

using tools::string;
using tools::file::csv;
using tools::file::xml;
using text = string::converter;

namespace {

constexpr uint32_t kLensCommand = 30000;
constexpr uint32_t kAdapterCommand = 31000;
constexpr uint32_t kMagnificationCommand = 32000;
constexpr int kCommandRange = 1000;

// The cells each store row type reads (types 0 to 4); a shorter row is dropped. A value
// row may lack its comment, the last cell.
constexpr int kStoreCells[] = {9, 8, 7, 9, 5};

IEnvironment* Environment() { return IEnvironment::Instance(); }

bool IsDigits(const string& cell)
{
    if (cell.IsEmpty())
        return false;
    for (wchar_t c : cell.View())
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

bool IsFile(const wchar_t* path)
{
    struct stat info {};
    return path && ::stat(text::Mbcs(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

// Calls f on each child element of the reader's current element named `name`; the reader
// is back on that element afterwards (f must leave it on the child it was given).
template <class F>
void EachChild(xml& reader, const wchar_t* name, F f)
{
    if (!reader.MoveFirstChild())
        return;
    do {
        if (reader.GetCurrentNodeName() == name)
            f();
    } while (reader.MoveNextSibling());
    reader.MoveParentNode();
}

// A new entry filled from an element's attributes; null when one is missing or malformed (the
// reader throws "storage xml").
template <class T, class F>
T* ReadElement(F fill)
{
    auto entry = std::make_unique<T>();
    try {
        fill(*entry);
    } catch (const tools::exception&) {
        return nullptr;
    }
    return entry.release();
}

// The item model of a list view, emptied (its header kept), with at least `columns` columns.
QStandardItemModel* EmptyModel(QAbstractItemView* list, int columns)
{
    if (!list)
        return nullptr;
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

void LensRow(csv::row& row, const Lens& lens)
{
    row.Add(L"0");
    row.Add(text::Text(lens.id));
    row.Add(L"0");
    row.Add(L"0");
    row.Add(lens.name.Safe());
    row.Add(lens.display ? L"1" : L"0");
    row.Add(lens.userLens ? L"1" : L"0");
    row.Add(text::Text(lens.reserved));
    row.Add(text::Text(lens.lastAdapter));
    row.Add(L"");
}

void AdapterRow(csv::row& row, const Adapter& adapter)
{
    row.Add(L"1");
    row.Add(text::Text(adapter.parent->id));
    row.Add(text::Text(adapter.id));
    row.Add(L"0");
    row.Add(adapter.name.Safe());
    row.Add(adapter.display ? L"1" : L"0");
    row.Add(text::Text(adapter.lensReference));
    row.Add(text::Text(adapter.value, 6));
    row.Add(L"");
    row.Add(L"");
}

void MagnificationRow(csv::row& row, const Magnification& magnification)
{
    const Adapter& adapter = *magnification.parent;
    row.Add(L"2");
    row.Add(text::Text(adapter.parent->id));
    row.Add(text::Text(adapter.id));
    row.Add(text::Text(magnification.id));
    row.Add(magnification.name.Safe());
    row.Add(magnification.updated ? L"1" : L"0");
    row.Add(text::Text(magnification.cameraChannel));
    for (int i = 0; i < 3; ++i)
        row.Add(L"");
}

// Reloads a magnification's own fields from a store row of type 2.
void LoadMagnification(Magnification& magnification, const csv::row& row)
{
    magnification.id = row.I(3);
    magnification.name = row[4];
    magnification.updated = row.I(5) != 0;
    magnification.cameraChannel = row.I(6);
}

Magnification* NewMagnification(Adapter& adapter, const wchar_t* name, int id)
{
    auto* magnification = new Magnification();
    magnification->id = id;
    magnification->name = name;
    magnification->Attach(new CalibrationData());
    return adapter.Add(magnification);
}

Adapter* NewAdapter(Lens& lens, const wchar_t* name, int id)
{
    auto* adapter = new Adapter();
    adapter->id = id;
    adapter->name = name;
    return lens.Add(adapter);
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
        const string key = environment->GetLocalXmlStr(kLensFileKey);
        if (!key.IsEmpty() && !xml::CryptoKey(key.Safe()))
            environment->Log(L"CalibrationManager lens file key is not 64 hexadecimal digits");
    }
    _Import(StorePath().Safe());
}

// ---- password

bool Manager::_Matches(const string& stored, const wchar_t* password) const
{
    // Nothing stored is the plain-text password of a fresh installation, the empty one: it
    // opens the catalogue so that the user can set a password of their own.
    if (IsHash(stored)) {
        if (sodium_init() < 0)
            return false;
        const Secret secret(password);
        const std::string hash = text::Mbcs(stored.Safe());
        return crypto_pwhash_str_verify(hash.c_str(), secret.Data(), secret.Size()) == 0;
    }
    return stored == (password ? password : L"");
}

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

bool Manager::Password(const wchar_t* password, string& message)
{
    message.Empty();
    const IEnvironment* environment = Environment();
    const string stored = environment ? environment->GetLocalXmlStr(kPasswordKey) : string();
    if (!_Matches(stored, password))
        return _Refuse(message, L"パスワードが違います");
    return true;
}

bool Manager::Password(const wchar_t* current, const wchar_t* password, const wchar_t* repeat, string& message)
{
    message.Empty();
    const IEnvironment* environment = Environment();
    const string stored = environment ? environment->GetLocalXmlStr(kPasswordKey) : string();
    if (!_Matches(stored, current) || !Same(password, repeat))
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

// ---- store and lens files

bool Manager::Export(const wchar_t* path)
{
    if (!path || string(tools::file::Extension(path)).Lower() != L"cal")
        return false;
    try {
        tools::file::ClearReadOnly(path);
    } catch (const tools::exception&) {
        return false;
    }
    return _ExportCsv(path);
}

bool Manager::_ExportCsv(const wchar_t* path)
{
    csv table;
    table.Separator(L'\t');
    table.Add().Add(L"100");
    const Catalogue& c = mCatalogue;
    for (int l = 0; l < c.Count(); ++l)
        LensRow(table.Add(), *c.At(l));
    for (int l = 0; l < c.Count(); ++l)
        for (int a = 0; a < c.At(l)->Count(); ++a)
            AdapterRow(table.Add(), *c.At(l, a));
    std::vector<const CalibrationData*> values;
    for (int l = 0; l < c.Count(); ++l)
        for (int a = 0; a < c.At(l)->Count(); ++a)
            for (int m = 0; m < c.At(l, a)->Count(); ++m) {
                const Magnification* magnification = c.At(l, a, m);
                MagnificationRow(table.Add(), *magnification);
                // A magnification read without its values row is written without one, so the
                // store reads back as it was.
                if (magnification->Value())
                    values.push_back(magnification->Value());
            }
    for (const CalibrationData* value : values)
        value->Save(table.Add());
    for (int t = 0; t < c.tables.Size(); ++t) {
        csv::row& row = table.Add();
        row.Add(L"4");
        for (const string& cell : c.tables[t]->text)
            row.Add(cell.Safe());
        for (int i = 0; i < 5; ++i)
            row.Add(L"");
    }

    const std::string target = text::Mbcs(path);
    const std::string temporary = target + ".new";
    if (!table.SaveUnicode(text::Unicode(temporary).Safe()))
        return false;
    if (!_Replace(temporary, target)) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool Manager::_Replace(const std::string& temporary, const std::string& path)
{
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return false;
    const std::string folder = text::Mbcs(tools::file::Folder(text::Unicode(path).Safe()).Safe());
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Manager::Import(const wchar_t* path)
{
    if (QThread::currentThread() != mOwner->thread()) {
        // The catalogue is the owning thread's: the import runs there, with its own copy of
        // the path, once that thread's event loop comes round to it.
        const std::wstring copy(path ? path : L"");
        return tools::thread::PostCall(mOwner.get(), [this, copy] { _Import(copy.c_str()); });
    }
    return _Import(path);
}

bool Manager::_Import(const wchar_t* path)
{
    if (!IsFile(path))
        return false;
    const string extension = string(tools::file::Extension(path)).Lower();
    Catalogue fresh;
    eRead read = eRead::failed;
    if (extension == L"cal")
        read = _ImportCsv(path, fresh);
    else if (extension == L"dat")
        read = _ImportDat(path, fresh);
    else if (extension == L"csv")
        read = _ImportCsvQTV(path, fresh);
    if (read == eRead::failed)
        return false;
    _Take(fresh);
    return read == eRead::whole;
}

void Manager::_Take(Catalogue& fresh)
{
    _Forget(nullptr, nullptr, nullptr);
    mCatalogue = fresh;
}

bool Manager::UpdateData() { return Export(StorePath().Safe()); }

bool Manager::CancelData() { return _Import(StorePath().Safe()); }

Manager::eRead Manager::_ImportCsv(const wchar_t* path, Catalogue& into) const
{
    csv table;
    table.Separator(L'\t');
    try {
        table.LoadUnicode(path);
    } catch (const tools::exception&) {
        return eRead::failed;
    }
    bool whole = true;
    for (int r = 1; r < table.Count(); ++r) {
        const csv::row& row = table[r];
        if (row.Count() == 0 || (row.Count() == 1 && row[0].IsEmpty()))
            continue;   // a blank line
        if (!IsDigits(row[0]))
            continue;   // not a row type
        const int type = row.I(0);
        if (type > 4)
            continue;
        if (row.Count() < kStoreCells[type]) {
            whole = false;
            continue;
        }
        switch (type) {
        case 0: {
            auto* lens = new Lens();
            lens->id = row.I(1);
            lens->name = row[4];
            lens->display = row.I(5) != 0;
            lens->userLens = row.I(6) != 0;
            lens->reserved = row.I(7);
            lens->lastAdapter = row.I(8);
            into.Add(lens);
            break;
        }
        case 1: {
            Lens* lens = into.FindId(row.I(1));
            if (!lens) {
                whole = false;
                break;
            }
            Adapter* adapter = NewAdapter(*lens, row[4].Safe(), row.I(2));
            adapter->display = row.I(5) != 0;
            adapter->lensReference = row.I(6);
            adapter->value = row.D(7);
            break;
        }
        case 2: {
            Adapter* adapter = into.FindId(row.I(1), row.I(2));
            if (!adapter) {
                whole = false;
                break;
            }
            auto* magnification = new Magnification();
            LoadMagnification(*magnification, row);
            adapter->Add(magnification);
            break;
        }
        case 3: {
            Magnification* magnification = into.FindId(row.I(1), row.I(2), row.I(3));
            if (!magnification) {
                whole = false;
                break;
            }
            auto* value = new CalibrationData();
            value->Load(row);
            magnification->Attach(value);
            break;
        }
        case 4: {
            auto* table4 = new MagnificationTable();
            for (int i = 0; i < 4; ++i)
                table4->text[i] = row[i + 1];
            into.tables.Add(table4);
            break;
        }
        }
    }
    return whole ? eRead::whole : eRead::partial;
}

Manager::eRead Manager::_ImportCsvQTV(const wchar_t* path, Catalogue& into) const
{
    csv table;
    if (!table.Load(path) || table.Count() == 0)
        return eRead::failed;
    const int version = table.I(0, 0);
    auto isData = [&](const csv::row& row) { return row.Count() > 0 && row[0].IsEmpty(); };
    for (int r = 1; r < table.Count(); ++r) {
        const csv::row& row = table[r];
        if (!isData(row) || (row.Count() == 1))
            continue;   // a heading or a blank line
        const int n = row.Count();
        const bool fits = version == 100 ? (n == 19 || n == 20) : (n == 26 || n == 27);
        if (!fits)
            return eRead::failed;
    }
    const int mark = version >= 100 ? 17 : 24;
    for (int r = 1; r < table.Count(); ++r) {
        const csv::row& row = table[r];
        if (!isData(row) || row.Count() == 1)
            continue;
        Lens* lens = into.Find(row[1].Safe());
        if (!lens) {
            lens = into.Add(new Lens());
            lens->id = into.Count() - 1;
            lens->name = row[1];
            lens->userLens = false;
        }
        Adapter* adapter = lens->Find(row[2].Safe());
        if (!adapter)
            adapter = NewAdapter(*lens, row[2].Safe(), lens->Count());
        if (adapter->Find(row[3].Safe()))
            continue;   // the first row of these names holds
        auto* magnification = new Magnification();
        magnification->id = adapter->Count();
        magnification->name = row[3];
        magnification->updated = !row[mark].IsEmpty();
        auto* value = new CalibrationData();
        value->Pixel(row.D(4));
        value->Scale(row.D(5));
        value->Unit(static_cast<IUnit::eType>(row.I(7)));
        value->Depth(row.D(9));
        magnification->Attach(value);
        adapter->Add(magnification);
    }
    return into.Count() > 0 ? eRead::whole : eRead::failed;
}

Manager::eRead Manager::_ImportDat(const wchar_t* path, Catalogue& into) const
{
    std::unique_ptr<xml> reader = xml::CreateCryptoXml(path);
    if (!reader || !reader->SelectNode(L"/校正/MV3071"))
        return eRead::failed;
    int values = 0;
    // An element that lacks a required attribute is skipped with everything inside it.
    EachChild(*reader, L"レンズ", [&] {
        Lens* lens = _CreateLens(*reader);
        if (!lens)
            return;
        into.Add(lens);
        EachChild(*reader, L"アダプタ", [&] {
            Adapter* adapter = _CreateAdapter(*reader, *lens);
            if (!adapter)
                return;
            lens->Add(adapter);
            EachChild(*reader, L"倍率", [&] {
                Magnification* magnification = _CreateMagnification(*reader);
                if (!magnification)
                    return;
                adapter->Add(magnification);
                EachChild(*reader, L"校正値", [&] {
                    if (CalibrationData* value = _CreateCalibrationData(*reader)) {
                        magnification->Attach(value);
                        ++values;
                    }
                });
            });
        });
    });
    return values > 0 ? eRead::whole : eRead::failed;
}

Lens* Manager::_CreateLens(const xml& reader) const
{
    return ReadElement<Lens>([&](Lens& lens) {
        lens.id = reader.GetAttributeInt(L"ID");
        lens.name = reader.GetAttribute(L"NAME");
        lens.display = reader.GetAttributeBool(L"DISP");
        lens.userLens = reader.GetAttributeBool(L"USERLENS");
        if (reader.HasAttribute(L"LASTADAPTER"))
            lens.lastAdapter = reader.GetAttributeInt(L"LASTADAPTER");
    });
}

Adapter* Manager::_CreateAdapter(const xml& reader, const Lens& lens) const
{
    return ReadElement<Adapter>([&](Adapter& adapter) {
        adapter.id = reader.GetAttributeInt(L"ID");
        adapter.name = reader.GetAttribute(L"NAME");
        adapter.display = reader.GetAttributeBool(L"DISP");
        adapter.lensReference = lens.id;
    });
}

Magnification* Manager::_CreateMagnification(const xml& reader) const
{
    return ReadElement<Magnification>([&](Magnification& magnification) {
        magnification.id = reader.GetAttributeInt(L"ID");
        magnification.name = reader.GetAttribute(L"NAME");
        magnification.updated = reader.GetAttributeBool(L"UPDATE");
    });
}

CalibrationData* Manager::_CreateCalibrationData(const xml& reader) const
{
    return ReadElement<CalibrationData>([&](CalibrationData& value) {
        value.Pixel(reader.GetAttributeDouble(L"PIXEL"));
        value.Scale(reader.GetAttributeDouble(L"SCALE"));
        value.Unit(static_cast<IUnit::eType>(reader.GetAttributeInt(L"UNIT")));
        value.Depth(reader.GetAttributeDouble(L"DEPTH"));
        value.Comment(reader.GetAttribute(L"COMMENT").Safe());
    });
}

// ---- lens menu and lists

void Manager::SetCombo(control::custom::RibbonButton*)
{
    mMenu.clear();
    mCommands.clear();
    int adapterNumber = 0;
    int magnificationNumber = 0;
    for (int l = 0; l < mCatalogue.Count() && l < kCommandRange; ++l) {
        Lens* lens = mCatalogue.At(l);
        if (!lens->display)
            continue;
        LensMenuItem lensItem{kLensCommand + static_cast<uint32_t>(l), lens->name, {}};
        mCommands[lensItem.command] = {lens, nullptr, nullptr};
        for (int a = 0; a < lens->Count(); ++a) {
            Adapter* adapter = (*lens)[a];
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
    for (int l = 0; l < mCatalogue.Count(); ++l)
        model->appendRow(CheckItem(mCatalogue.At(l)->name, mCatalogue.At(l)->display));
}

void Manager::AdapterList(QAbstractItemView* list, const wchar_t* lens)
{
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
    Lens* entry = mCatalogue.At(lens);
    if (!entry || !name || mCatalogue.Find(name))
        return false;
    entry->name = name;
    return true;
}

string Manager::LensName(int lens)
{
    const Lens* entry = mCatalogue.At(lens);
    return entry ? entry->name : string();
}

bool Manager::AdapterName(int lens, int adapter, const wchar_t* name)
{
    Adapter* entry = mCatalogue.At(lens, adapter);
    if (!entry || !name)
        return false;
    entry->name = name;
    return true;
}

string Manager::AdapterName(int lens, int adapter)
{
    const Adapter* entry = mCatalogue.At(lens, adapter);
    return entry ? entry->name : string();
}

bool Manager::MagnificationName(int lens, int adapter, int magnification, const wchar_t* name)
{
    Magnification* entry = mCatalogue.At(lens, adapter, magnification);
    if (!entry || !name)
        return false;
    entry->name = name;
    return true;
}

string Manager::MagnificationName(int lens, int adapter, int magnification)
{
    const Magnification* entry = mCatalogue.At(lens, adapter, magnification);
    return entry ? entry->name : string();
}

bool Manager::DisplayFlag(bool show, const wchar_t* lens, const wchar_t* adapter)
{
    Adapter* entry = mCatalogue.Find(lens, adapter);
    if (!entry)
        return false;
    entry->display = show;
    return true;
}

bool Manager::DisplayFlag(bool show, const wchar_t* lens)
{
    Lens* entry = mCatalogue.Find(lens);
    if (!entry)
        return false;
    entry->display = show;
    return true;
}

bool Manager::_ChangeUnit(IUnit::eType unit, Magnification* magnification)
{
    CalibrationData* value = magnification->Value();
    if (!value || !IUnit::IsValid(unit))
        return false;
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
    for (int m = 0; m < entry->Count(); ++m)
        all = _ChangeUnit(unit, (*entry)[m]) && all;
    return all;
}

bool Manager::_Reset(Magnification* magnification)
{
    if (!magnification || mReference.Count() <= 1)
        return false;
    const Adapter* adapter = magnification->parent;
    const int lensId = adapter->parent->id;
    const int adapterId = adapter->id;
    const int magnificationId = magnification->id;
    bool names = false;
    bool values = false;
    for (int r = 1; r < mReference.Count(); ++r) {
        const csv::row& row = mReference[r];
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
    return entry ? entry->Value() : nullptr;
}

bool Manager::UpdateInfo(IInfo* info)
{
    // Only a value of the catalogue counts, never a view record's copy.
    auto* value = dynamic_cast<CalibrationData*>(info);
    Magnification* magnification = value ? value->Parent() : nullptr;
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
    entry->id = mCatalogue.Count() > 0 ? mCatalogue.lenses.Last()->id + 1 : 0;
    entry->name = lens;
    mCatalogue.Add(entry);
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
        return m && (all || m == magnification || m->parent == adapter || m->parent->parent == lens);
    };
    for (auto& [calibration, record] : mViews)
        if (goes(record->Parent()))
            record->Parent(nullptr);
    for (auto it = mCommands.begin(); it != mCommands.end();) {
        const Target& t = it->second;
        const bool stale = all || t.lens == lens || (adapter && t.adapter == adapter) ||
                           (magnification && t.magnification == magnification);
        it = stale ? mCommands.erase(it) : std::next(it);
    }
}

// ---- view calibrations

void Manager::AddCalibration(ICalibration* calibration)
{
    if (!calibration)
        return;
    auto record = std::make_unique<CalibrationData>();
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
    record.Copy(IInfo(static_cast<const IInfo*>(target->magnification->Value())));
    record.Parent(target->magnification);
    record.Setup(calibration);
    return true;
}

}  // namespace zel::calibration
