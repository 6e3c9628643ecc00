// The file page of the properties window: what an image file's metadata says, read-only.

#include "application/window/Properties.h"

#include "application/window/PropertiesItems.h"
#include "application/window/ValueProp.h"
#include "control/custom/PropertyItems.h"
#include "control/custom/QtText.h"
#include "interface/IMetaData.h"

namespace zel::application::window {

using control::Lookup;
using control::ToQString;
using control::custom::PropertyItem;

using property_items::Group;
using property_items::Disabled;

// Reads an image file's metadata and rebuilds the grid from it as rows that cannot be edited.
// UpdateFile clears the grid, loads the metadata, then adds one group after another. The path
// supplies the file name, so that row appears even when loading fails. Camera settings and
// calibration follow only when the metadata reports itself enabled.
QString Properties::ThumbnailName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text. "dev/photo.jpg.bmp"
    // becomes "photo.jpg"; a name of exactly four characters becomes empty.
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // A name too short to hold the extension is shown as it is.
    if (name.size() >= 4)
        name.chop(4);
    return name;
}

QList<QPair<QString, QString>> Properties::CameraRows(const QString& text)
{
    QList<QPair<QString, QString>> rows;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Only the first colon splits, so "Time:10:30" gives "Time" and "10:30". A line without
        // one becomes a name with an empty value.
        const int colon = line.indexOf(u':');
        if (colon < 0)
            rows.append({line, QString()});
        else
            rows.append({line.left(colon), line.mid(colon + 1)});
    }
    return rows;
}

void Properties::UpdateFile(const wchar_t* path, bool local)
{
    _Redraw(false);
    _Clear();
    mCombo->setCurrentIndex(4);

    // Backslashes become slashes because both name lookups below search for the last "/" only.
    const QString file = ToQString(path).replace(u'\\', u'/');
    IMetaData metadata;
    // The reset in the handler drops anything filled in before the throw, so the rows below never
    // show half-read data.
    try {
        tools::direct2d::wic::LoadExif(path ? path : L"", &metadata);
    } catch (...) {
        // A file whose metadata cannot be read shows what its path says.
        metadata = IMetaData();
    }

    PropertyItem* info = Group(*mGrid, L"画像情報");
    if (local) {
        info->addChild(Disabled(new ValueProp(Lookup(L"ファイル名"), file.mid(file.lastIndexOf(u'/') + 1), 0)));
        info->addChild(Disabled(new ValueProp(
            Lookup(L"サイズ"), QString("%1,%2").arg(metadata.PixelWidth()).arg(metadata.PixelHeight()), 0)));
    } else {
        info->addChild(Disabled(new ValueProp(Lookup(L"ファイル名"), ThumbnailName(file), 0)));
    }
    info->addChild(Disabled(new ValueProp(Lookup(L"撮影機器"), QString::fromStdWString(metadata.Model()), 0)));

    if (metadata.IsEnable()) {
        PropertyItem* camera = Group(*mGrid, L"カメラ映像設定内容");
        for (const auto& row : CameraRows(ToQString(metadata.CameraText().Safe())))
            camera->addChild(Disabled(new ValueProp(row.first, row.second, 0)));

        IMetaDataCalibration record;
        metadata.Calibration(record);
        PropertyItem* calibration = Group(*mGrid, L"校正情報");
        const QString lens = ToQString(record.LensName().Safe()) + u' ' + ToQString(record.AdapterName().Safe()) + u' ' +
                             ToQString(record.MagnificationName().Safe());
        calibration->addChild(Disabled(new ValueProp(Lookup(L"レンズ名"), lens, 0)));
        // Three decimals are kept: 1.23456 shows as 1.235, followed by the unit name.
        calibration->addChild(Disabled(new ValueProp(
            Lookup(L"分解能"),
            QString("%1 %2").arg(QString::number(record.Resolution(), 'f', 3), ToQString(record.UnitName().Safe())), 0)));
    }
    mPageKind = eFilePage;
    _Redraw(true);
}

}  // namespace zel::application::window
