// The calibration store and the lens files: the store written whole or not at all, the store
// and the lens files of the microscope models read into a fresh catalogue that replaces the
// manager's only when the reading succeeded.

#include <cerrno>
#include <cstdio>

#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include "calibration/Manager.h"
#include "calibration/StoreRows.h"
#include "interface/IEnvironment.h"
#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/fileops.h"
#include "tools/file/path.h"
#include "tools/file/savefile.h"
#include "tools/file/xml.h"
#include "tools/thread/handoff.h"

namespace zel::calibration {

using tools::string;
using tools::file::csv;
using tools::file::xml;
using text = string::converter;

namespace {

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

}  // namespace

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

    // Whole or not at all, in one rename: a save killed midway leaves the old store and a
    // temporary file that the next start or save removes.
    return table.SaveUnicode(path);
}

void Manager::_SettleUnfinishedSaves()
{
    // A save of this edition killed before its rename left its temporary file beside the
    // store (the store itself is whole).
    tools::file::RemoveSaveLeftovers(text::Mbcs(StorePath().Safe()));
    // Earlier editions wrote the store to "CalibrationData.cal.new" whole and then renamed it
    // over the store; one killed between the two kept that file. It is whole (it came to be by
    // a rename of a file flushed to the disk). Beside a store it is dropped: the store is what
    // every start since has shown and the user has worked with. Without a store it is the only
    // catalogue there is, and it is taken when it reads as a store.
    const string store = StorePath();
    const string unfinished = store + L".new";
    if (!IsFile(unfinished.Safe()))
        return;
    IEnvironment* environment = IEnvironment::Instance();
    const std::string from = text::Mbcs(unfinished.Safe());
    Catalogue read;
    struct stat info {};
    const bool storeMissing = ::lstat(text::Mbcs(store.Safe()).c_str(), &info) != 0 && errno == ENOENT;
    if (storeMissing && _ImportCsv(unfinished.Safe(), read) == eRead::whole
        && ::rename(from.c_str(), text::Mbcs(store.Safe()).c_str()) == 0) {
        if (environment)
            environment->Log(L"CalibrationManager took CalibrationData.cal.new for the missing store");
        return;
    }
    if (::unlink(from.c_str()) == 0) {
        if (environment)
            environment->Log(L"CalibrationManager removed the unfinished CalibrationData.cal.new");
    } else if (environment) {
        environment->Log(L"CalibrationManager cannot remove CalibrationData.cal.new");
    }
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

}  // namespace zel::calibration
