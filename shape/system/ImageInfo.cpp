/*
 * Shows facts about the view's image as a table of titles and values. InitializePosition copies
 * the metadata and the window title into the option; Render later reads only that option, lays out
 * the table, fits the box and draws it. The first Render also settles the place, since the box's
 * real size is known only then. Flags, visibility and place go to class-wide defaults, from which
 * the next box starts.
 */
#include "shape/system/ImageInfo.h"

#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IPresenter.h"
#include "interface/IShapeOption.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/base/Setting.h"

namespace zel::shape::system {

using tools::string;
using Item = IImageInfoOption::eType;

namespace {

// Row order of the table and the option item each row shows.
struct Row {
    const wchar_t* title;
    Item item;
};

// Titles and values are both built by walking this table, so a row's position here is its position
// on screen.
constexpr Row kTable[ImageInfo::kRows] = {
    {L"ファイル名", IImageInfoOption::eFileName},
    {L"カメラ映像設定内容", IImageInfoOption::eCameraSettings},
    {L"H視野(フィット表示時)", IImageInfoOption::eFieldOfView},
    {L"フリーズ日時", IImageInfoOption::eFreezeDate},
    {L"ファイル保存日時", IImageInfoOption::eSaveDate},
    {L"レンズ", IImageInfoOption::eLens},
    {L"撮影機器", IImageInfoOption::eEquipment},
};

string Value(const IImageInfoOption& option, Item item)
{
    switch (item) {
        case IImageInfoOption::eFileName: return option.FileName();
        case IImageInfoOption::eCameraSettings: return option.CameraSettings();
        case IImageInfoOption::eFieldOfView: return option.FieldOfView();
        case IImageInfoOption::eFreezeDate: return option.FreezeDate();
        case IImageInfoOption::eSaveDate: return option.SaveDate();
        case IImageInfoOption::eLens: return option.Lens();
        case IImageInfoOption::eEquipment: return option.Equipment();
    }
    return string();
}

}  // namespace

// mShow is constructed only after the InfoBox base, so the option may bind to it here but must not
// use it yet.
ImageInfo::ImageInfo() : InfoBox(eSystemImageInfo, new IImageInfoOption(mShow))
{
    // Must come before _LoadDefault, which writes all the flags by index.
    mShow.Size(kRows);
    tools::container::array<string> titles;
    const IEnvironment* environment = IEnvironment::Instance();
    for (const Row& row : kTable)
        titles.Add(string(environment ? environment->Lookup(row.title) : row.title));
    mTable.Set(titles, 2.0f);
    mPoints.Size(2);
    _LoadDefault();
}

void ImageInfo::_LoadDefault()
{
    if (base::Setting* setting = _Setting()) {
        mDefVisible = setting->DefaultVisibleShape(eSystemImageInfo);
        for (int i = 0; i < kRows; ++i)
            mDefShow[i] = setting->ImageInfoShow(i);
    }
    mVisible = mDefVisible;
    for (int i = 0; i < kRows; ++i)
        mShow[i] = mDefShow[i];
    mPoints.Size(2);
    mPoints[0] = mDefPoint[0];
    mPoints[1] = mDefPoint[1];
}

void ImageInfo::_SaveDefault()
{
    mDefVisible = mVisible;
    for (int i = 0; i < kRows; ++i)
        mDefShow[i] = mShow[i];
    // The place is kept only in the class-wide defaults; the setting below receives visibility and
    // flags.
    mDefPoint[0] = mPoints[0];
    mDefPoint[1] = mPoints[1];
    if (base::Setting* setting = _Setting()) {
        setting->DefaultVisibleShape(eSystemImageInfo) = mVisible;
        for (int i = 0; i < kRows; ++i)
            setting->ImageInfoShow(i) = mShow[i];
    }
}

tools::container::array<string> ImageInfo::Values() const
{
    const auto& option = *static_cast<const IImageInfoOption*>(mProperty.Get());
    tools::container::array<string> values;
    // Flags are indexed by option item, not by table row, so each item's value must lie within 0
    // to kRows - 1. A hidden item still adds an empty string, which keeps the values in step with
    // the titles.
    for (const Row& row : kTable)
        values.Add(mShow[row.item] ? Value(option, row.item) : string());
    return values;
}

void ImageInfo::_Place()
{
    // The top-right corner of the picture: the calibration box holds the top left, the date
    // stamp the bottom left, the scale bar the bottom right.
    _PlaceAtCorner(Corner::eTopRight, 20.0, 20.0);
    _UpdatePoint();
}

void ImageInfo::InitializePosition()
{
    // mPlaced is left alone, so a first Render after this still chooses the place itself.
    _Place();
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    if (!view)
        return;
    auto& option = *static_cast<IImageInfoOption*>(mProperty.Get());
    option.MetaData(view->MetaData());
    option.FileName(view->Title().Safe());
    _UpdatePoint();
}

void ImageInfo::Render(IPainter* painter)
{
    const auto& style = *static_cast<const IFontProperty*>(mProperty.Get());
    // One set of values serves both layout and drawing, so the measured size matches the text
    // drawn.
    tools::container::array<string> values = Values();
    tools::direct2d::sizef size;
    mTable.Layout(size, style, values);
    _FitBox(size);
    if (!mPlaced) {
        mPlaced = true;
        // A default with its first corner at (0, 0), or with equal corners, counts as no
        // remembered place. Otherwise only the first corner is reused and the second follows from
        // the current size: (100, 50) with a size of 200 by 80 gives (300, 130).
        if (!(mDefPoint[0] == pointd(0, 0)) && !(mDefPoint[0] == mDefPoint[1])) {
            mPoints[0] = mDefPoint[0];
            mPoints[1] = pointd(mPoints[0].x + size.width, mPoints[0].y + size.height);
        } else {
            _Place();  // the drawing thread touches no window: the file name came with InitializePosition
        }
    }
    _UpdatePoint();
    mTable.Render(painter, style, _OutsideRect(0.0f), values);
}

void ImageInfo::Move(const IDrag::Param& param)
{
    Shape::Move(param);
    _SaveDefault();
}

}  // namespace zel::shape::system
