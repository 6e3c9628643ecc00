// The properties window itself: its page indicator and grid, their layout and fonts, the
// updates that choose a page, and the dispatch of a change to the page it belongs to. Each
// page, with the applying of its changes, is a source of its own (PropertiesShapePage.cpp,
// PropertiesViewPage.cpp, PropertiesFilePage.cpp); the items they all make are in
// PropertiesItems.h.

#include "application/window/Properties.h"

#include <cmath>
#include <functional>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QImage>

#include "application/window/PropertiesItems.h"
#include "application/window/PropertyRows.h"
#include "application/window/ValueProp.h"
#include "control/custom/PropertyItems.h"
#include "control/custom/QtText.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IUnit.h"

namespace zel::application::window {

using control::Lookup;
using control::ToQString;
using control::custom::PropertyGrid;
using control::custom::PropertyItem;

namespace {

// Pixels allowed for the opened page list; the constructor turns them into a number of rows.
constexpr int kComboHeight = 200;

// Cuts a strip into pictures of equal width and full height; a rest too narrow for a picture is
// dropped. If the picture width were 40, a strip of 100 would give pictures at 0 and 40. A
// resource that cannot be loaded gives an empty list.
QList<QPixmap> CutStrip(const QString& resource)
{
    QList<QPixmap> images;
    QImage strip(resource);
    if (strip.isNull())
        return images;
    // This format holds one 32-bit QRgb per pixel, which the cast of the scan line below relies
    // on, and has the alpha channel needed for transparency.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // White is the lists' mask colour.
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        // The alpha byte is left out of the comparison, and 0 makes the pixel fully transparent.
        // Just pure white is hit; 0xFFFFFE stays.
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                line[x] = 0;
    }
    for (int x = 0; x + Properties::kStyleImageWidth <= strip.width(); x += Properties::kStyleImageWidth)
        images.append(QPixmap::fromImage(strip.copy(x, 0, Properties::kStyleImageWidth, strip.height())));
    return images;
}

// Searches depth first and returns the first match. A group is not returned even if its Data
// equals the id, but its children are searched.
PropertyItem* FindIn(PropertyItem* item, quintptr id)
{
    if (!item)
        return nullptr;
    if (!item->IsGroup() && item->Data() == id)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (PropertyItem* found = FindIn(dynamic_cast<PropertyItem*>(item->child(i)), id))
            return found;
    return nullptr;
}

}  // namespace

// --- the items every page makes -----------------------------------------------------------

namespace property_items {

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Infinity and NaN give 0, as lround
// has no defined result for them.
int Round(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0;
}

// An index outside the options shows an empty value, while the options can still be chosen.
ValueProp* Choice(const wchar_t* name, const QStringList& options, int index, int id, bool typing)
{
    auto* item = new ValueProp(Lookup(name), index >= 0 && index < options.size() ? options[index] : QString(), id);
    for (const QString& option : options)
        item->AddOption(option);
    item->AllowEdit(typing);
    return item;
}

PropertyItem* Group(PropertyGrid& grid, const wchar_t* name)
{
    auto* group = new PropertyItem(Lookup(name));
    grid.AddProperty(group);
    return group;
}

ValueProp* Disabled(ValueProp* item)
{
    item->Enable(false);
    return item;
}

// The id must have a row in the property table, as the name and the limits of the spin control
// come from it.
ValueProp* Spin(int id, const QVariant& value)
{
    const PropertyRow& row = *FindPropertyRow(id);
    auto* item = new ValueProp(Lookup(row.name), value, row.id);
    item->EnableSpinControl(row.low, row.high);
    return item;
}

QStringList UnitNames()
{
    QStringList names;
    if (IUnit* unit = IUnit::Instance()) {
        const tools::container::array<tools::string> list = unit->Names(true);
        for (int i = 0; i < list.Size(); ++i)
            names.append(ToQString(list[i].Safe()));
    }
    return names;
}

QString UnitName(IUnit::eType type)
{
    IUnit* unit = IUnit::Instance();
    return unit ? ToQString(unit->Name(type).Safe()) : QString();
}

// The selection is shown by unit name, not by position, so it does not depend on the order of the
// options. Without an IUnit instance the text and the option list are both empty.
ValueProp* UnitChoice(int id, IUnit::eType selected)
{
    auto* item = new ValueProp(Lookup(L"単位"), UnitName(selected), id);
    for (const QString& name : UnitNames())
        item->AddOption(name);
    return item;
}

// Gives -1 for an item that is not a ValueProp.
int OptionIndexOf(const PropertyItem& item)
{
    const auto* value = dynamic_cast<const ValueProp*>(&item);
    return value ? value->OptionIndex(item.Value().toString()) : -1;
}

// value is written even when the result is false: a text such as "12a" leaves 0 in it. Callers
// must go by the return value.
bool InRange(const PropertyItem& item, const PropertyRow& row, int& value)
{
    bool ok = false;
    value = item.Value().toInt(&ok);
    return ok && row.Accepts(value);
}

}  // namespace property_items

using property_items::UnitNames;
using property_items::UnitName;
using property_items::OptionOf;

Properties::Properties(QWidget* parent) : QWidget(parent), mShapes(0, 10)
{
    // Adds to the interests already set; _Receive acts on presenter events alone.
    _Interest(mInfo.mInterest | kInterestPresenter);
    if (IMeasureSetting* setting = IMeasureSetting::Instance())
        mHelper = setting->Helper();

    mCombo = new QComboBox(this);
    mCombo->setObjectName("1");
    // The order is fixed, since the updates choose a page by index: 0 for a view, 1 for comments,
    // 2 for measurements and 3 for system shapes.
    for (const wchar_t* page : {L"ビュー", L"コメント", L"計測", L"システム", L"ファイル"})
        mCombo->addItem(Lookup(page).trimmed());  // "ファイル" also serves as a suffix elsewhere
    mCombo->setCurrentIndex(0);
    // The box just shows which page is open; the Update methods set it, not the user.
    mCombo->setEnabled(false);
    // With a box 24 pixels high this gives 200 / 24 + 1 = 9 rows. The max keeps the divisor above
    // zero.
    mCombo->setMaxVisibleItems(kComboHeight / std::max(1, mCombo->sizeHint().height()) + 1);

    mGrid = new PropertyGrid(this);
    mGrid->setObjectName("2");
    connect(mGrid, &PropertyGrid::PropertyChanged, this, &Properties::OnPropertyChanged);
    // The window's focus is the grid's.
    setFocusProxy(mGrid);
    // Needs both the combo box and the grid, as it sets their fonts and lays them out.
    _InitPropList();
    AdjustLayout();
}

Properties::~Properties()
{
    _Leave();
}

bool Properties::Realization(const wchar_t* name) const
{
    // A null name goes straight to the base, because a std::wstring must not be built from null.
    if (name && std::wstring(name) == L"Properties")
        return true;
    return ICommunicator::Realization(name);
}

// --- layout and fonts ---------------------------------------------------------------------

void Properties::AdjustLayout()
{
    const QRect client = rect();
    const int comboHeight = mCombo->sizeHint().height();
    mCombo->setGeometry(client.left(), client.top(), client.width(), comboHeight);
    // In a pane lower than the combo box the grid gets height 0 instead of a negative one: 20 - 24
    // becomes 0.
    mGrid->setGeometry(client.left(), client.top() + comboHeight, client.width(),
                       std::max(0, client.height() - comboHeight));
}

void Properties::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid takes its new size first, since _LayoutItems divides the columns by the viewport's
    // width.
    AdjustLayout();
    _LayoutItems();
}

void Properties::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The desktop's settings changed: the menu font may have too.
    if (event->type() == QEvent::ApplicationFontChange)
        _SetPropListFont();
}

// The offset is subtracted, so a positive one makes the text smaller: a 9 point menu font with
// offset 2 gives 7 points. It is kept so that a later change of the application font applies it
// again.
void Properties::FontSize(int offset)
{
    mFontOffset = offset;
    _SetPropListFont();
}

void Properties::_SetPropListFont()
{
    const QFont menu = QApplication::font("QMenu");
    QFont font = QApplication::font();
    // pixelSize is -1 for a font set in points, so the offset counts in whichever unit the menu
    // font uses. Both branches stop at 1, as Qt accepts no size of zero or less.
    if (menu.pixelSize() > 0)
        font.setPixelSize(std::max(1, menu.pixelSize() - mFontOffset));
    else
        font.setPointSizeF(std::max(1.0, menu.pointSizeF() - mFontOffset));
    font.setWeight(menu.weight());
    font.setItalic(menu.italic());
    mListFont = font;
    mFont = font;
    mGrid->setFont(font);
    mCombo->setFont(font);
    // The combo box's height follows its font, so the grid below it has to move too.
    AdjustLayout();
}

void Properties::_InitPropList()
{
    _SetPropListFont();
    mGrid->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    mGrid->setAlternatingRowColors(false);
    mGrid->setRootIsDecorated(true);
    mGrid->setIndentation(12);
    _LoadStyleImages();
}

void Properties::_LoadStyleImages()
{
    auto strip = [](int bitmap) { return CutStrip(QStringLiteral(":/language/bitmap/%1.png").arg(bitmap)); };
    mLineStyles = strip(kLineStyleBitmap);
    mStartStyles = strip(kStartStyleBitmap);
    mEndStyles = strip(kEndStyleBitmap);
}

const QList<QPixmap>& Properties::StyleImages(int bitmap) const
{
    // Static, so that the reference returned for an unknown number stays valid after the call.
    static const QList<QPixmap> kNone;
    switch (bitmap) {
        case kLineStyleBitmap: return mLineStyles;
        case kEndStyleBitmap: return mEndStyles;
        case kStartStyleBitmap: return mStartStyles;
        default: return kNone;
    }
}

void Properties::_Clear()
{
    // Clearing deletes the items, so a pointer got from FindItem must not be used afterwards.
    mGrid->clear();
}

// Used in pairs around a rebuild: false stops painting, true lays the items out while painting is
// still off and then turns it on, so half-built pages are not shown.
void Properties::_Redraw(bool on)
{
    if (on)
        _LayoutItems();
    mGrid->setUpdatesEnabled(on);
    if (on)
        mGrid->viewport()->update();
}

void Properties::_LayoutItems()
{
    // A group's spanning and expansion take effect only once it is in the grid.
    std::function<void(QTreeWidgetItem*)> span = [&](QTreeWidgetItem* item) {
        if (auto* property = dynamic_cast<PropertyItem*>(item); property && property->IsGroup())
            item->setFirstColumnSpanned(true);
        for (int i = 0; i < item->childCount(); ++i)
            span(item->child(i));
    };
    for (int i = 0; i < mGrid->topLevelItemCount(); ++i)
        span(mGrid->topLevelItem(i));
    mGrid->expandAll();
    // The names in full where the pane allows, the values keep at least two fifths.
    // (Check-box items draw their box inside the name column, hence the extra room.)
    mGrid->resizeColumnToContents(0);
    const int wanted = mGrid->columnWidth(0) + mGrid->fontMetrics().height();
    const int width = mGrid->viewport()->width();
    // In a viewport 300 wide the name column stays between 90 and 180: a wanted 200 becomes 180,
    // leaving 120 for the values, and a wanted 60 becomes 90.
    if (width > 0)
        mGrid->setColumnWidth(0, std::clamp(wanted, width * 3 / 10, width * 3 / 5));
}

PropertyItem* Properties::FindItem(quintptr id) const
{
    for (int i = 0; i < mGrid->topLevelItemCount(); ++i)
        if (PropertyItem* found = FindIn(dynamic_cast<PropertyItem*>(mGrid->topLevelItem(i)), id))
            return found;
    return nullptr;
}

// An id that the present page does not hold is ignored, so callers need not know which page is
// open.
void Properties::_SetItemValue(quintptr id, const QString& text)
{
    if (PropertyItem* item = FindItem(id))
        item->SetValue(text);
}

void Properties::_SetItemValue(quintptr id, int value)
{
    if (PropertyItem* item = FindItem(id))
        item->SetValue(value);
}

// --- updates ------------------------------------------------------------------------------

void Properties::Update(tools::container::array<IShape*>& shapes)
{
    _Redraw(false);
    _Clear();
    IApplication* application = IApplication::Instance();
    mCameraView = application ? application->ActiveCameraView() : nullptr;
    mShapes = shapes;
    // The first shape alone decides the page shown in the box, also in a mixed selection. An empty
    // array or a null first entry gives type 0 and so index -1, no page.
    const int type = mShapes.Size() > 0 && mShapes[0] ? static_cast<int>(mShapes[0]->Type()) : 0;
    if (type & IShape::eComment)
        mCombo->setCurrentIndex(1);
    else if (type & IShape::eMeasure)
        mCombo->setCurrentIndex(2);
    else if (type & IShape::eSystem)
        mCombo->setCurrentIndex(3);
    else
        mCombo->setCurrentIndex(-1);
    _InitShape();
    mPageKind = eShapePage;
    _Redraw(true);
}

void Properties::Update(ICameraView* view)
{
    _Redraw(false);
    if (!view) {
        _Clear();
        // With mCameraView null, the next view given differs from it and its page is built from
        // scratch.
        mCameraView = nullptr;
    } else if (mPageKind != eViewPage || view != mCameraView) {
        mCameraView = view;
        _Clear();
        mCombo->setCurrentIndex(0);
        _InitViewPage();
    }
    mPageKind = eViewPage;
    _Redraw(true);
    // For the view already shown, the items stay and just this refresh of their values takes
    // place.
    if (view)
        _UpdateViewInfo();
}

// Repeats the update of the page last shown. A shape page is rebuilt, while a view page has just
// its values refreshed.
void Properties::Update()
{
    if (mPageKind == eShapePage)
        Update(mShapes);
    else if (mPageKind == eViewPage)
        Update(mCameraView);
}

void Properties::ForceUpdate()
{
    if (mPageKind == eShapePage) {
        Update(mShapes);
    } else if (mPageKind == eViewPage) {
        ICameraView* view = mCameraView;
        // Forgetting the view makes the comparison in Update(view) fail, which forces a rebuild of
        // the same page. The local copy keeps the pointer for the call.
        mCameraView = nullptr;
        Update(view);
    }
}

void Properties::_Receive(tools::container::sptr<IEvent>& event)
{
    if (event.IsEmpty() || event->ID() != IEvent::ePresenter)
        return;
    // Straight through on the GUI thread; from any other thread queued to this window, which
    // drops the call if it goes first.
    QMetaObject::invokeMethod(this, [this] { _UpdateViewInfo(); }, Qt::AutoConnection);
}

// --- applying a change --------------------------------------------------------------------

void Properties::OnPropertyChanged(PropertyItem* item)
{
    if (!item)
        return;
    const int id = static_cast<int>(item->Data());
    const auto* parent = dynamic_cast<const PropertyItem*>(item->parent());
    // The group is known by its displayed heading, so this name must stay the one the label group
    // is made with.
    const bool label = parent && parent->text(0) == Lookup(L"ラベル");

    bool ribbon = false;
    // The tests rely on the order of the ids in their enumeration: an id added between two bounds
    // is sent to that branch without further change.
    if ((id >= eLineStyle && id <= eFontColor) || (id >= eCircleMode && id <= eMCountNumber) || id == eDotStyle ||
        id == eDotSize) {
        if (mShapes.Size() > 0 && mShapes[0] && mShapes[0]->Property())
            _ApplyShapeItem(*item, id, label);
        ribbon = id >= eLineStyle && id <= eFontColor;
    } else if ((id >= eGridDisp && id <= eCalendarDisp) || (id >= eGridStyle && id <= eCalibDecimal) ||
               (id >= eInfoFileName && id <= eInfoEquipment)) {
        if (mCameraView)
            _ApplyOverlayItem(*item, id);
        // Ids from eGridDisp to eCalendarDisp leave the ribbon as it is; the other overlay ids
        // refresh it.
        ribbon = !(id >= eGridDisp && id <= eCalendarDisp);
    }
    if (ribbon)
        if (IApplication* application = IApplication::Instance())
            application->UpdateRibbonProperty();
    _RedrawView();
}

// Writes the value in force back into the item. Where the option or helper is missing, and for ids
// not handled here, the item keeps its present text.
void Properties::_Restore(PropertyItem& item, int id)
{
    if (const PropertyRow* row = FindPropertyRow(id); row && row->show == PropertyRow::eSlider && row->get) {
        if (mHelper)
            item.SetValue(qlonglong(row->get(*mHelper)));
        // Slider rows end here even without a helper, so the switch below is not reached for them.
        return;
    }
    switch (id) {
        case eGridPitch:
            if (auto* option = OptionOf<IGridOption>(_SystemShape(IShape::eSystemGrid)))
                item.SetValue(std::isfinite(option->mDistance) ? static_cast<int>(option->mDistance) : 0);
            break;
        case eGridUnit:
            if (auto* option = OptionOf<IGridOption>(_SystemShape(IShape::eSystemGrid)))
                item.SetValue(UnitName(option->mUnit));
            break;
        case eScaleUnit:
            if (auto* option = OptionOf<IScaleOption>(_SystemShape(IShape::eSystemScale)))
                item.SetValue(UnitName(option->mUnit));
            break;
        case eCalibDecimal:
            if (auto* option = OptionOf<ICalibInfoOption>(_SystemShape(IShape::eSystemCalibrationInfo)))
                item.SetValue(option->mDecimal);
            break;
        default: break;
    }
}

void Properties::_RedrawView()
{
    // Without a view, Redraw is called with a null controller.
    IPropertyHelper::Redraw(mCameraView ? mCameraView->ShapeController() : nullptr);
}

}  // namespace zel::application::window
