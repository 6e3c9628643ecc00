#pragma once

// What reading the store file and resetting an entry from its reference rows share: how many
// cells each row type carries, how a magnification row is read, and how an adapter is added.

#include "calibration/Adapter.h"
#include "calibration/Lens.h"
#include "calibration/Magnification.h"
#include "tools/file/csv.h"

namespace zel::calibration {

// The cells each store row type reads (types 0 to 4); a shorter row is dropped. A value
// row may lack its comment, the last cell.
inline constexpr int kStoreCells[] = {9, 8, 7, 9, 5};

// Reloads a magnification's own fields from a store row of type 2.
inline void LoadMagnification(Magnification& magnification, const tools::file::csv::row& row)
{
    magnification.id = row.I(3);
    magnification.name = row[4];
    magnification.updated = row.I(5) != 0;
    magnification.cameraChannel = row.I(6);
}

inline Adapter* NewAdapter(Lens& lens, const wchar_t* name, int id)
{
    auto* adapter = new Adapter();
    adapter->id = id;
    adapter->name = name;
    return lens.Add(adapter);
}

}  // namespace zel::calibration
