// The view page of the properties window: the active image view's information and the
// options of its overlays, and a change of an overlay's option applied into its record.

#include "application/window/Properties.h"

#include <cmath>
#include <optional>

#include "application/window/PropertiesItems.h"
#include "application/window/PropertyRows.h"
#include "application/window/ValueProp.h"
#include "control/custom/PropertyItems.h"
#include "control/custom/QtText.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IPresenter.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IUnit.h"

namespace zel::application::window {

using control::Lookup;
using control::custom::CCheckEditProp;
using control::custom::PropertyItem;

using property_items::Round;
using property_items::Choice;
using property_items::Group;
using property_items::Disabled;
using property_items::Spin;
using property_items::UnitChoice;
using property_items::OptionIndexOf;
using property_items::InRange;
using property_items::OptionOf;

namespace {

QStringList Translated(std::initializer_list<const wchar_t*> keys)
{
    QStringList list;
    for (const wchar_t* key : keys)
        list.append(Lookup(key));
    return list;
}

// The options must be given with the off text first, because the bool is turned into an index:
// false selects option 0 and true option 1.
ValueProp* Flag(const wchar_t* name, std::initializer_list<const wchar_t*> options, bool on, int id)
{
    return Choice(name, Translated(options), on ? 1 : 0, id);
}

// The unit an item's text names; none for a name no unit has.
std::optional<IUnit::eType> UnitNamedBy(const PropertyItem& item)
{
    IUnit* units = IUnit::Instance();
    const std::wstring text = item.Value().toString().toStdWString();
    // Without a unit table -1 stands in for the unit, so a missing table and an unknown name both
    // end at the validity test below and come back as nullopt.
    const IUnit::eType unit = units ? units->UnitType(text.c_str()) : static_cast<IUnit::eType>(-1);
    if (!IUnit::IsValid(unit))
        return std::nullopt;
    return unit;
}

// The image-information flag an item id stands for.
IImageInfoOption::eType InfoFlag(int id)
{
    using T = IImageInfoOption;
    // The order must follow the item ids from eInfoFileName to eInfoEquipment, since the position
    // is computed from the id. Putting an id or a flag in the middle of one list without the other
    // would tick one field and switch another.
    static constexpr T::eType kFlags[] = {T::eFileName, T::eCameraSettings, T::eFieldOfView, T::eFreezeDate,
                                          T::eSaveDate, T::eLens,           T::eEquipment};
    // There is no bounds check here, so the id must lie in eInfoFileName..eInfoEquipment. The
    // first id gives index 0 and so eFileName; _ApplyOverlayItem tests the range before it calls.
    return kFlags[id - Properties::eInfoFileName];
}

}  // namespace

// Null when there is no view or no controller, as well as when the controller has no such shape,
// so callers must test the result.
IShape* Properties::_SystemShape(IShape::eType type) const
{
    IShapeController* controller = mCameraView ? mCameraView->ShapeController() : nullptr;
    return controller ? controller->SystemShape(type) : nullptr;
}

// The groups appear in the order of this list, after the view information. An overlay the view
// does not have is skipped and simply gets no group.
void Properties::_InitViewPage()
{
    _InitViewInfo();
    for (IShape::eType type : {IShape::eSystemImageInfo, IShape::eSystemScale, IShape::eSystemCalibrationInfo,
                               IShape::eSystemGrid, IShape::eSystemCalendar})
        if (IShape* shape = _SystemShape(type))
            _CreatePropertyItem(shape);
}

// The values set here are placeholders. _UpdateViewInfo later finds the items by their ids and
// writes the real ones, so an id used here must match the one used there.
void Properties::_InitViewInfo()
{
    PropertyItem* group = Group(*mGrid, L"ビュー情報");
    auto* size = new PropertyItem(Lookup(L"画像サイズ"));
    size->setFlags(size->flags() & ~Qt::ItemIsEnabled);
    group->addChild(size);
    size->addChild(Disabled(new ValueProp(Lookup(L"高さ"), QString(), eViewHeight)));
    size->addChild(Disabled(new ValueProp(Lookup(L"幅"), QString(), eViewWidth)));

    auto* view = new PropertyItem(Lookup(L"反転・回転・拡縮"));
    group->addChild(view);
    view->addChild(Disabled(Flag(L"上下反転", {L"しない", L"する"}, false, eViewFlipVertical)));
    view->addChild(Disabled(Flag(L"左右反転", {L"しない", L"する"}, false, eViewFlipHorizontal)));
    view->addChild(Disabled(Spin(eViewRotation, 0)));
    view->addChild(Disabled(Spin(eViewZoom, 0)));
}

// Hidden is option 0 and shown is option 1. _ApplyOverlayItem reads the choice back as index > 0,
// so swapping the texts would invert the switch.
ValueProp* Properties::_CreateDispProp(int id, IShape& shape)
{
    return Choice(L"表示", Translated({L"表示しない", L"PROP_表示する"}), shape.IsVisible() ? 1 : 0, id);
}

void Properties::_InitImageInfo(IImageInfoOption& option, IShape& shape)
{
    PropertyItem* group = Group(*mGrid, L"画像情報");
    group->addChild(_CreateDispProp(eImageInfoDisp, shape));
    struct Row {
        const wchar_t* name;
        int id;
        tools::string text;
    };
    // The ids here are the ones InfoFlag accepts. The same mapping gives the initial check state
    // below and the flag written when the user changes it, so a new row needs an entry in
    // InfoFlag's table too.
    const Row rows[] = {
        {L"ファイル名", eInfoFileName, option.FileName()},
        {L"カメラ映像設定内容", eInfoCamera, option.CameraSettings()},
        {L"H視野", eInfoFieldOfView, option.FieldOfView()},
        {L"フリーズ日時", eInfoFreezeDate, option.FreezeDate()},
        {L"ファイル保存日時", eInfoSaveDate, option.SaveDate()},
        {L"レンズ", eInfoLens, option.Lens()},
        {L"撮影機器", eInfoEquipment, option.Equipment()},
    };
    for (const Row& row : rows)
        group->addChild(new CCheckEditProp(Lookup(row.name), row.text.Safe(), option.ShowFlg(InfoFlag(row.id)), nullptr,
                                           row.id));
}

void Properties::_InitScale(IScaleOption& option, IShape& shape)
{
    PropertyItem* group = Group(*mGrid, L"スケール");
    group->addChild(_CreateDispProp(eScaleDisp, shape));
    group->addChild(UnitChoice(eScaleUnit, option.mUnit));
}

void Properties::_InitCalibrationInfo(ICalibInfoOption& option, IShape& shape)
{
    PropertyItem* group = Group(*mGrid, L"校正情報");
    group->addChild(Spin(eCalibDecimal, option.mDecimal));
    group->addChild(_CreateDispProp(eCalibInfoDisp, shape));
}

void Properties::_InitGrid(IGridOption& option, IShape& shape)
{
    PropertyItem* group = Group(*mGrid, L"グリッド");
    group->addChild(_CreateDispProp(eGridDisp, shape));
    // The option index is stored directly as mStyle, so the list order is the numbering of the
    // styles: 0 is the mesh, 3 the cross hair.
    group->addChild(Choice(L"線種別", Translated({L"メッシュ", L"XY軸", L"同心円", L"クロスヘア"}), option.mStyle, eGridStyle));
    auto* interval = new PropertyItem(Lookup(L"メモリ間隔"));
    group->addChild(interval);
    // Converting an infinity or NaN to int is undefined in C++, so such a distance shows as 0. A
    // finite one loses its fraction: 12.7 shows as 12.
    interval->addChild(Spin(eGridPitch, std::isfinite(option.mDistance) ? static_cast<int>(option.mDistance) : 0));
    interval->addChild(UnitChoice(eGridUnit, option.mUnit));
}

void Properties::_InitCalendar(ICalendarOption& option, IShape& shape)
{
    PropertyItem* group = Group(*mGrid, L"日付");
    group->addChild(_CreateDispProp(eCalendarDisp, shape));
    // As with the grid, the index is the stored style: 0 for time, 1 for date, 2 for both.
    group->addChild(Choice(L"スタイル", Translated({L"時刻", L"日付", L"日付 + 時刻"}), option.mStyle, eCalendarStyle));
}

void Properties::_UpdateViewInfo()
{
    IApplication* application = IApplication::Instance();
    // The items exist only while the view page is built, and the values are refreshed only for the
    // view that is active now; otherwise the page is left as it is.
    if (mPageKind != eViewPage || !mCameraView || !application || application->ActiveCameraView() != mCameraView)
        return;
    IPresenter* presenter = mCameraView->Presenter();
    if (!presenter)
        return;
    const tools::graphic::pointd size = presenter->ImageSize();
    _SetItemValue(eViewHeight, QString::number(size.y, 'f', 0));
    _SetItemValue(eViewWidth, QString::number(size.x, 'f', 0));
    // These texts are the same keys _InitViewInfo gave as options, so the value written matches
    // one of the item's options.
    const QString no = Lookup(L"しない");
    const QString yes = Lookup(L"する");
    _SetItemValue(eViewFlipVertical, presenter->FlipVertical() ? yes : no);
    _SetItemValue(eViewFlipHorizontal, presenter->FlipHorizontal() ? yes : no);
    _SetItemValue(eViewRotation, Round(presenter->Rotation()));
    // The presenter's zoom is a factor and the item shows a percentage: 1.5 becomes 150.
    _SetItemValue(eViewZoom, Round(presenter->Zoom() * 100.0));
}

// --- applying a change --------------------------------------------------------------------

bool Properties::_ApplyOverlayItem(PropertyItem& item, int id)
{
    IShapeController* controller = mCameraView->ShapeController();
    if (!controller)
        return false;
    // Used by the display and style items, where a negative index means the text matches no
    // option. Unit and number items ignore it and parse the item themselves.
    const int index = OptionIndexOf(item);
    int value = 0;
    switch (id) {
        // In these five cases index 1 shows the overlay, while 0 and a negative index both hide
        // it, so no refusal is needed.
        case eGridDisp: controller->ShowSystemShape(IShape::eSystemGrid, index > 0); return true;
        case eScaleDisp: controller->ShowSystemShape(IShape::eSystemScale, index > 0); return true;
        case eCalibInfoDisp: controller->ShowSystemShape(IShape::eSystemCalibrationInfo, index > 0); return true;
        case eImageInfoDisp: controller->ShowSystemShape(IShape::eSystemImageInfo, index > 0); return true;
        case eCalendarDisp: controller->ShowSystemShape(IShape::eSystemCalendar, index > 0); return true;
        default: break;
    }
    if (id == eGridStyle || id == eGridPitch || id == eGridUnit) {
        IShape* shape = controller->SystemShape(IShape::eSystemGrid);
        auto* option = OptionOf<IGridOption>(shape);
        if (!option)
            return false;
        if (id == eGridStyle) {
            // The comma expression calls _Restore and then returns false; the same form serves the
            // other refusals below.
            if (index < 0)
                return _Restore(item, id), false;
            option->mStyle = index;
            return true;
        }
        if (id == eGridPitch) {
            // The row is dereferenced without a test, so eGridPitch must keep its row in
            // FindPropertyRow's table. Its limits are 1 to 1000, and the accepted number is handed
            // back in value.
            if (!InRange(item, *FindPropertyRow(eGridPitch), value))
                return _Restore(item, id), false;
            option->mDistance = static_cast<double>(value);
        } else if (const auto unit = UnitNamedBy(item)) {
            option->mUnit = *unit;
        } else {
            return _Restore(item, id), false;
        }
        // Reached after a new pitch or a new unit, not after a style change. It must follow the
        // assignment so that the shape recalculates with the new option.
        shape->Recalc();
        return true;
    }
    if (id == eCalendarStyle) {
        auto* option = OptionOf<ICalendarOption>(controller->SystemShape(IShape::eSystemCalendar));
        if (!option)
            return false;
        if (index < 0)
            return _Restore(item, id), false;
        option->mStyle = index;
        return true;
    }
    if (id == eScaleUnit) {
        IShape* shape = controller->SystemShape(IShape::eSystemScale);
        auto* option = OptionOf<IScaleOption>(shape);
        if (!option)
            return false;
        // The unit is resolved before the option is touched, so an unknown name leaves the old
        // unit in place.
        const auto unit = UnitNamedBy(item);
        if (!unit)
            return _Restore(item, id), false;
        option->mUnit = *unit;
        shape->Recalc();
        return true;
    }
    if (id == eCalibDecimal) {
        IShape* shape = controller->SystemShape(IShape::eSystemCalibrationInfo);
        auto* option = OptionOf<ICalibInfoOption>(shape);
        if (!option)
            return false;
        // Same scheme as the grid pitch, with the row's limits of 1 to 5 digits: 5 is stored, 6 is
        // refused and the item restored.
        if (!InRange(item, *FindPropertyRow(eCalibDecimal), value))
            return _Restore(item, id), false;
        option->mDecimal = value;
        shape->Recalc();
        return true;
    }
    // This range test is what makes the unchecked index in InfoFlag valid, and it relies on the
    // information ids being consecutive.
    if (id >= eInfoFileName && id <= eInfoEquipment) {
        auto* option = OptionOf<IImageInfoOption>(controller->SystemShape(IShape::eSystemImageInfo));
        auto* check = dynamic_cast<CCheckEditProp*>(&item);
        if (!option || !check)
            return false;
        // ShowFlg is assigned through, so the check state goes straight into the option that
        // _InitImageInfo reads when the page is built again.
        option->ShowFlg(InfoFlag(id)) = check->Check();
        return true;
    }
    return false;
}

}  // namespace zel::application::window
