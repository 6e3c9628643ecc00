/*
 * Holds the presets as a table in memory and converts blocks of five rows to and from a name and
 * four point lists. Load also fixes the path that Save writes to, so it comes first. Store changes
 * just the table and needs a Save after it to reach the disk.
 */
#include "application/window/dialog/imaging/ToneCurvePresets.h"

#include "control/custom/QtText.h"
#include "tools/exception.h"

namespace zel::application::window::dialog::imaging {

bool ToneCurvePresets::Load(const wchar_t* path)
{
    // The path is kept before reading, so Save can still write the file after a failed load.
    mPath = tools::string(path);
    mTable.Clear();
    try {
        mTable.LoadUnicode(path);
    } catch (const std::exception&) {
        // Drops any rows read before the failure.
        mTable.Clear();
        return false;
    }
    return true;
}

bool ToneCurvePresets::Save() const
{
    return !mPath.IsEmpty() && mTable.SaveUnicode(mPath.Safe());
}

QString ToneCurvePresets::Name(int k) const
{
    if (k < 0 || k >= kPresets || 5 * k >= mTable.Count())
        return QString();
    return control::ToQString(mTable.Cell(5 * k, 0));
}

bool ToneCurvePresets::_ReadRow(const tools::file::csv::row& row, std::vector<QPoint>& points)
{
    const int cells = row.Count();
    if (cells < 4 || cells % 2 != 0)
        return false;
    points.clear();
    for (int i = 0; i < cells; i += 2) {
        bool okX = false, okY = false;
        const int x = control::ToQString(row[i]).trimmed().toInt(&okX);
        const int y = control::ToQString(row[i + 1]).trimmed().toInt(&okY);
        if (!okX || !okY || x < 0 || x > 255 || y < 0 || y > 255)
            return false;
        // Each x must exceed the one before: 0,0,128,90,128,100,255,255 is refused at its third
        // point.
        if (!points.empty() && x <= points.back().x())
            return false;
        points.emplace_back(x, y);
    }
    return points.front().x() == 0 && points.back().x() == 255;
}

bool ToneCurvePresets::Read(int k, Curves& curves) const
{
    // The last row of the block must exist. With 12 rows, preset 2 has a name in row 10 but needs
    // row 14, so it is refused.
    if (k < 0 || k >= kPresets || 5 * k + kChannels >= mTable.Count())
        return false;
    Curves read;
    for (int c = 0; c < kChannels; ++c)
        if (!_ReadRow(mTable[5 * k + 1 + c], read[size_t(c)]))
            return false;
    curves = read;
    return true;
}

void ToneCurvePresets::Store(int k, const QString& name, const Curves& curves)
{
    if (k < 0 || k >= kPresets)
        return;
    // Row() adds rows up to the one asked for; a reference is taken only after the table
    // has grown to its last row, so none goes stale.
    mTable.Row(5 * k + kChannels);
    tools::file::csv::row& title = mTable.Row(5 * k);
    title.Clear();
    title.Add(control::FromQString(name).Safe());
    for (int c = 0; c < kChannels; ++c) {
        tools::file::csv::row& row = mTable.Row(5 * k + 1 + c);
        // Without clearing, a shorter curve would keep the old one's last cells.
        row.Clear();
        for (const QPoint& p : curves[size_t(c)]) {
            row.Add(QString::number(p.x()).toStdWString().c_str());
            row.Add(QString::number(p.y()).toStdWString().c_str());
        }
    }
}

}  // namespace zel::application::window::dialog::imaging
