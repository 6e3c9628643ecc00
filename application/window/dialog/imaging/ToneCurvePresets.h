#pragma once

// The ten named tone-curve presets of tonecurve.csv: row 5k holds the name of preset k, rows
// 5k + 1 to 5k + 4 the control points of the luminance, red, green and blue curves as
// x1, y1, x2, y2, ... in decimal. The file is UTF-16LE text and is saved whole or not at all.
// A preset is read only when all four of its rows hold a usable curve: an even number of
// cells, integers from 0 to 255, x rising from 0 to 255, at least two points; anything else
// is refused as a whole and nothing is read past the end of the file. GUI thread only.

#include <array>
#include <vector>

#include <QPoint>
#include <QString>

#include "tools/file/csv.h"
#include "tools/string.h"

namespace zel::application::window::dialog::imaging {

class ToneCurvePresets {
public:
    static constexpr int kPresets = 10;
    static constexpr int kChannels = 4;
    using Curves = std::array<std::vector<QPoint>, kChannels>;

    // False (and an empty table) when the file cannot be read.
    bool Load(const wchar_t* path);
    // Writes the table back to the path it was loaded from.
    bool Save() const;

    // The name of preset k; empty for a preset the file does not hold.
    QString Name(int k) const;
    // The curves of preset k; false, with curves untouched, when the preset is refused.
    bool Read(int k, Curves& curves) const;
    // Preset k becomes name and curves (rows are added up to it when the file is short).
    void Store(int k, const QString& name, const Curves& curves);

    const tools::file::csv& Table() const { return mTable; }

private:
    static bool _ReadRow(const tools::file::csv::row& row, std::vector<QPoint>& points);

    tools::file::csv mTable;
    tools::string mPath;
};

}  // namespace zel::application::window::dialog::imaging
