#include "application/window/Properties.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QThread>

#include "application/window/PropertyRows.h"
#include "application/window/ValueProp.h"
#include "control/custom/PropertyItems.h"
#include "control/custom/QtText.h"
#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IMetaData.h"
#include "interface/IPresenter.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"
#include "interface/IUnit.h"

namespace zel::application::window {

using control::Lookup;
using control::ToQString;
using control::custom::CCheckEditProp;
using control::custom::CColorSelectProp;
using control::custom::CFontProp;
using control::custom::CIconListProp;
using control::custom::CSliderProp;
using control::custom::PropertyGrid;
using control::custom::PropertyItem;
using tools::direct2d::color;
using tools::direct2d::dash_style;

namespace {

constexpr int kComboHeight = 200;
const QStringList kWidths = {"0.5", "1", "2", "3", "4", "5"};
const QStringList kLineTransparencies = {"0%", "20%", "40%", "60%", "80%"};
const QStringList kBackTransparencies = {"0%", "20%", "40%", "60%", "80%", "100%"};

// A helper colour (red and blue already exchanged, alpha 0) as a 0x00BBGGRR value.
uint32_t ColorRef(const color& c)
{
    auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// Half away from zero, as the view information shows its numbers.
int Round(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0;
}

QStringList Translated(std::initializer_list<const wchar_t*> keys)
{
    QStringList list;
    for (const wchar_t* key : keys)
        list.append(Lookup(key));
    return list;
}

// An item choosing among options; the value is the option at index (empty outside).
ValueProp* Choice(const wchar_t* name, const QStringList& options, int index, int id, bool typing = false)
{
    auto* item = new ValueProp(Lookup(name), index >= 0 && index < options.size() ? options[index] : QString(), id);
    for (const QString& option : options)
        item->AddOption(option);
    item->AllowEdit(typing);
    return item;
}

ValueProp* Flag(const wchar_t* name, std::initializer_list<const wchar_t*> options, bool on, int id)
{
    return Choice(name, Translated(options), on ? 1 : 0, id);
}

// "20%" or "20" as 20.
int Percent(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.endsWith(u'%'))
        digits.chop(1);
    return digits.toInt();
}

QString PercentText(int percent)
{
    return QString::number(percent) + u'%';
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

QList<QPixmap> CutStrip(const QString& resource)
{
    QList<QPixmap> images;
    QImage strip(resource);
    if (strip.isNull())
        return images;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // White is the lists' mask colour.
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                line[x] = 0;
    }
    for (int x = 0; x + Properties::kStyleImageWidth <= strip.width(); x += Properties::kStyleImageWidth)
        images.append(QPixmap::fromImage(strip.copy(x, 0, Properties::kStyleImageWidth, strip.height())));
    return images;
}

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

template <class O>
O* OptionOf(IShape* shape)
{
    return shape ? dynamic_cast<O*>(shape->Property()) : nullptr;
}

// The unit an item's text names; none for a name no unit has.
std::optional<IUnit::eType> UnitNamedBy(const PropertyItem& item)
{
    IUnit* units = IUnit::Instance();
    const std::wstring text = item.Value().toString().toStdWString();
    const IUnit::eType unit = units ? units->UnitType(text.c_str()) : static_cast<IUnit::eType>(-1);
    if (!IUnit::IsValid(unit))
        return std::nullopt;
    return unit;
}

// The image-information flag an item id stands for.
IImageInfoOption::eType InfoFlag(int id)
{
    using T = IImageInfoOption;
    static constexpr T::eType kFlags[] = {T::eFileName, T::eCameraSettings, T::eFieldOfView, T::eFreezeDate,
                                          T::eSaveDate, T::eLens,           T::eEquipment};
    return kFlags[id - Properties::eInfoFileName];
}

}  // namespace

Properties::Properties(QWidget* parent) : QWidget(parent), mShapes(0, 10)
{
    _Interest(mInfo.mInterest | kInterestPresenter);
    if (IMeasureSetting* setting = IMeasureSetting::Instance())
        mHelper = setting->Helper();

    mCombo = new QComboBox(this);
    mCombo->setObjectName("1");
    for (const wchar_t* page : {L"ビュー", L"コメント", L"計測", L"システム", L"ファイル"})
        mCombo->addItem(Lookup(page).trimmed());  // "ファイル" also serves as a suffix elsewhere
    mCombo->setCurrentIndex(0);
    mCombo->setEnabled(false);
    mCombo->setMaxVisibleItems(kComboHeight / std::max(1, mCombo->sizeHint().height()) + 1);

    mGrid = new PropertyGrid(this);
    mGrid->setObjectName("2");
    connect(mGrid, &PropertyGrid::PropertyChanged, this, &Properties::OnPropertyChanged);
    // The window's focus is the grid's.
    setFocusProxy(mGrid);
    _InitPropList();
    AdjustLayout();
}

Properties::~Properties()
{
    _Leave();
}

bool Properties::Realization(const wchar_t* name) const
{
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
    mGrid->setGeometry(client.left(), client.top() + comboHeight, client.width(),
                       std::max(0, client.height() - comboHeight));
}

void Properties::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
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

void Properties::FontSize(int offset)
{
    mFontOffset = offset;
    _SetPropListFont();
}

void Properties::_SetPropListFont()
{
    const QFont menu = QApplication::font("QMenu");
    QFont font = QApplication::font();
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
    mGrid->clear();
}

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
        mCameraView = nullptr;
    } else if (mPageKind != eViewPage || view != mCameraView) {
        mCameraView = view;
        _Clear();
        mCombo->setCurrentIndex(0);
        _InitViewPage();
    }
    mPageKind = eViewPage;
    _Redraw(true);
    if (view)
        _UpdateViewInfo();
}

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

// --- the shape page -----------------------------------------------------------------------

void Properties::_InitShape()
{
    std::map<int, IShape*> seen;
    for (int i = 0; i < mShapes.Size(); ++i) {
        IShape* shape = mShapes[i];
        if (!shape || !seen.emplace(shape->Type(), shape).second)
            continue;
        _CreatePropertyItem(shape);
    }
    PropertyItem* common = _CreateShapeProperty(mShapes, false);
    common->setText(0, Lookup(L"表示設定"));
    mGrid->AddProperty(common);
}

void Properties::_CreatePropertyItem(IShape* shape)
{
    if (const PropertyGroupRow* group = FindPropertyGroup(shape->Type())) {
        _PropertyGroup(*group);
        return;
    }
    // A system shape's group, from its option record; none without the record.
    const auto init = [this, shape](auto* option, auto group) {
        if (option)
            (this->*group)(*option, *shape);
    };
    switch (shape->Type()) {
        case IShape::eSystemGrid: init(OptionOf<IGridOption>(shape), &Properties::_InitGrid); break;
        case IShape::eSystemScale: init(OptionOf<IScaleOption>(shape), &Properties::_InitScale); break;
        case IShape::eSystemCalibrationInfo:
            init(OptionOf<ICalibInfoOption>(shape), &Properties::_InitCalibrationInfo);
            break;
        case IShape::eSystemImageInfo: init(OptionOf<IImageInfoOption>(shape), &Properties::_InitImageInfo); break;
        case IShape::eSystemCalendar: init(OptionOf<ICalendarOption>(shape), &Properties::_InitCalendar); break;
        default: break;
    }
}

namespace {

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

// A spin box with its row's name and range (every spin item has a row).
ValueProp* Spin(int id, const QVariant& value)
{
    const PropertyRow& row = *FindPropertyRow(id);
    auto* item = new ValueProp(Lookup(row.name), value, row.id);
    item->EnableSpinControl(row.low, row.high);
    return item;
}

}  // namespace

PropertyItem* Properties::_CreateRowItem(const PropertyRow& row)
{
    const int value = row.get && mHelper ? row.get(*mHelper) : 0;
    switch (row.show) {
        case PropertyRow::eSlider: {
            auto* item = new CSliderProp(Lookup(row.name), value, nullptr, row.id);
            item->SetRange(row.low, row.high);
            return item;
        }
        case PropertyRow::eSpin: return Spin(row.id, value);
        case PropertyRow::eFlag:
        case PropertyRow::eChoice:
        case PropertyRow::eShown: {
            QStringList options;
            for (int i = 0; i < row.OptionCount(); ++i)
                options.append(Lookup(row.options[i]));
            ValueProp* item = Choice(row.name, options, value, row.id);
            return row.show == PropertyRow::eShown ? Disabled(item) : item;
        }
    }
    return nullptr;
}

void Properties::_PropertyGroup(const PropertyGroupRow& group)
{
    if (!mHelper)
        return;
    PropertyItem* item = Group(*mGrid, group.name);
    for (int id : group.items)
        if (const PropertyRow* row = FindPropertyRow(id))
            item->addChild(_CreateRowItem(*row));
}

PropertyItem* Properties::_CreateShapeProperty(const tools::container::array<IShape*>& shapes, bool label)
{
    bool anyShape = false;
    bool anyLine = false;
    bool anyRect = false;
    const IFontProperty* font = nullptr;
    IShape* firstLabel = nullptr;
    for (int i = 0; i < shapes.Size(); ++i) {
        IShape* shape = shapes[i];
        if (!shape)
            continue;
        anyShape = true;
        IShapeProperty* property = shape->Property();
        anyLine = anyLine || dynamic_cast<ILineProperty*>(property);
        anyRect = anyRect || dynamic_cast<IRectProperty*>(property);
        if (!font)
            font = dynamic_cast<const IFontProperty*>(property);
        if (!firstLabel)
            firstLabel = shape->Label();
    }

    auto* group = new PropertyItem(QString());
    if (!mHelper || !anyShape)
        return group;

    IShape::eType type = IShape::eMeasureLabel;
    if (!label) {
        IShapeController* controller = mCameraView ? mCameraView->ShapeController() : nullptr;
        type = controller ? controller->SelectShapeType() : IShape::eNone;
    }

    auto* style = new CIconListProp(Lookup(L"スタイル"), mLineStyles, static_cast<int>(mHelper->LineStyle(type)), nullptr,
                                    nullptr, eLineStyle);
    style->Expand() = true;
    group->addChild(style);
    const QString width = ToQString(mHelper->GetLineWidth(type).Safe());
    auto* widthItem = new ValueProp(Lookup(L"線幅"), width, eLineWidth);
    for (const QString& option : kWidths)
        widthItem->AddOption(option);
    widthItem->AllowEdit(false);
    group->addChild(widthItem);
    group->addChild(new CColorSelectProp(Lookup(L"線色"), ColorRef(mHelper->LineColor(type)), nullptr, eLineColor));
    auto* alpha = new ValueProp(Lookup(L"線色透明度"), PercentText(mHelper->GetLineTransparency(type)), eLineTransparency);
    for (const QString& option : kLineTransparencies)
        alpha->AddOption(option);
    alpha->AllowEdit(false);
    group->addChild(alpha);

    if (anyLine) {
        auto* start = new CIconListProp(Lookup(L"始点"), mStartStyles, mHelper->GetLineSStyle(type), nullptr, nullptr,
                                        eStartStyle);
        start->Expand() = true;
        group->addChild(start);
        auto* end = new CIconListProp(Lookup(L"終点"), mEndStyles, mHelper->GetLineEStyle(type), nullptr, nullptr, eEndStyle);
        end->Expand() = true;
        group->addChild(end);
    }
    if (anyRect) {
        group->addChild(new CColorSelectProp(Lookup(L"塗潰し色"), ColorRef(mHelper->BackColor(type)), nullptr, eBackColor));
        auto* back = new ValueProp(Lookup(L"塗潰し色透明度"), PercentText(mHelper->GetBackTransparency(type)), eBackTransparency);
        for (const QString& option : kBackTransparencies)
            back->AddOption(option);
        back->AllowEdit(false);
        group->addChild(back);
    }
    if (font) {
        QFont value(font->mFontName.Length() > 0 ? ToQString(font->mFontName.Safe())
                                                 : ToQString(IMeasureSetting::DefaultFontName().Safe()));
        // In points, as the ribbon's size box and the text dialog show the size.
        value.setPointSizeF(std::max(1.0f, font->mFontSize));
        value.setBold(font->mBold);
        value.setItalic(font->mItalic);
        group->addChild(new CFontProp(Lookup(L"フォント"), value, nullptr, eFont));
        group->addChild(new CColorSelectProp(Lookup(L"フォント色"), ColorRef(mHelper->GetFontColor(type)), nullptr, eFontColor));
    }
    if (firstLabel && !label) {
        tools::container::array<IShape*> labels(0, 1);
        labels.Add(firstLabel);
        PropertyItem* labelGroup = _CreateShapeProperty(labels, true);
        labelGroup->setText(0, Lookup(L"ラベル"));
        group->addChild(labelGroup);
    }
    return group;
}

// --- the view page ------------------------------------------------------------------------

IShape* Properties::_SystemShape(IShape::eType type) const
{
    IShapeController* controller = mCameraView ? mCameraView->ShapeController() : nullptr;
    return controller ? controller->SystemShape(type) : nullptr;
}

void Properties::_InitViewPage()
{
    _InitViewInfo();
    for (IShape::eType type : {IShape::eSystemImageInfo, IShape::eSystemScale, IShape::eSystemCalibrationInfo,
                               IShape::eSystemGrid, IShape::eSystemCalendar})
        if (IShape* shape = _SystemShape(type))
            _CreatePropertyItem(shape);
}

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
    auto* unit = new ValueProp(Lookup(L"単位"), UnitName(option.mUnit), eScaleUnit);
    for (const QString& name : UnitNames())
        unit->AddOption(name);
    group->addChild(unit);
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
    group->addChild(Choice(L"線種別", Translated({L"メッシュ", L"XY軸", L"同心円", L"クロスヘア"}), option.mStyle, eGridStyle));
    auto* interval = new PropertyItem(Lookup(L"メモリ間隔"));
    group->addChild(interval);
    interval->addChild(Spin(eGridPitch, std::isfinite(option.mDistance) ? static_cast<int>(option.mDistance) : 0));
    auto* unit = new ValueProp(Lookup(L"単位"), UnitName(option.mUnit), eGridUnit);
    for (const QString& name : UnitNames())
        unit->AddOption(name);
    interval->addChild(unit);
}

void Properties::_InitCalendar(ICalendarOption& option, IShape& shape)
{
    PropertyItem* group = Group(*mGrid, L"日付");
    group->addChild(_CreateDispProp(eCalendarDisp, shape));
    group->addChild(Choice(L"スタイル", Translated({L"時刻", L"日付", L"日付 + 時刻"}), option.mStyle, eCalendarStyle));
}

void Properties::_UpdateViewInfo()
{
    IApplication* application = IApplication::Instance();
    if (mPageKind != eViewPage || !mCameraView || !application || application->ActiveCameraView() != mCameraView)
        return;
    IPresenter* presenter = mCameraView->Presenter();
    if (!presenter)
        return;
    const tools::graphic::pointd size = presenter->ImageSize();
    _SetItemValue(eViewHeight, QString::number(size.y, 'f', 0));
    _SetItemValue(eViewWidth, QString::number(size.x, 'f', 0));
    const QString no = Lookup(L"しない");
    const QString yes = Lookup(L"する");
    _SetItemValue(eViewFlipVertical, presenter->FlipVertical() ? yes : no);
    _SetItemValue(eViewFlipHorizontal, presenter->FlipHorizontal() ? yes : no);
    _SetItemValue(eViewRotation, Round(presenter->Rotation()));
    _SetItemValue(eViewZoom, Round(presenter->Zoom() * 100.0));
}

// --- the file page ------------------------------------------------------------------------

QString Properties::ThumbnailName(const QString& path)
{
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

    const QString file = ToQString(path).replace(u'\\', u'/');
    IMetaData metadata;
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
        calibration->addChild(Disabled(new ValueProp(
            Lookup(L"分解能"),
            QString("%1 %2").arg(QString::number(record.Resolution(), 'f', 3), ToQString(record.UnitName().Safe())), 0)));
    }
    mPageKind = eFilePage;
    _Redraw(true);
}

// --- applying a change --------------------------------------------------------------------

void Properties::OnPropertyChanged(PropertyItem* item)
{
    if (!item)
        return;
    const int id = static_cast<int>(item->Data());
    const auto* parent = dynamic_cast<const PropertyItem*>(item->parent());
    const bool label = parent && parent->text(0) == Lookup(L"ラベル");

    bool ribbon = false;
    if ((id >= eLineStyle && id <= eFontColor) || (id >= eCircleMode && id <= eMCountNumber) || id == eDotStyle ||
        id == eDotSize) {
        if (mShapes.Size() > 0 && mShapes[0] && mShapes[0]->Property())
            _ApplyShapeItem(*item, id, label);
        ribbon = id >= eLineStyle && id <= eFontColor;
    } else if ((id >= eGridDisp && id <= eCalendarDisp) || (id >= eGridStyle && id <= eCalibDecimal) ||
               (id >= eInfoFileName && id <= eInfoEquipment)) {
        if (mCameraView)
            _ApplyOverlayItem(*item, id);
        ribbon = !(id >= eGridDisp && id <= eCalendarDisp);
    }
    if (ribbon)
        if (IApplication* application = IApplication::Instance())
            application->UpdateRibbonProperty();
    _RedrawView();
}

namespace {

// The index of an item's current text among its options; -1 without options or match.
int OptionIndexOf(const PropertyItem& item)
{
    const auto* value = dynamic_cast<const ValueProp*>(&item);
    return value ? value->OptionIndex(item.Value().toString()) : -1;
}

// The item's whole number when its row accepts it.
bool InRange(const PropertyItem& item, const PropertyRow& row, int& value)
{
    bool ok = false;
    value = item.Value().toInt(&ok);
    return ok && row.Accepts(value);
}

}  // namespace

bool Properties::_ApplyRow(PropertyItem& item, const PropertyRow& row)
{
    if (!row.set || !mHelper)
        return false;  // shown only
    int value = 0;
    switch (row.show) {
        case PropertyRow::eFlag: value = OptionIndexOf(item) > 0 ? 1 : 0; break;
        case PropertyRow::eChoice:
            value = OptionIndexOf(item);
            if (value < 0)
                return _Restore(item, row.id), false;
            break;
        case PropertyRow::eSlider:
        case PropertyRow::eSpin:
            if (!InRange(item, row, value))
                return _Restore(item, row.id), false;
            break;
        case PropertyRow::eShown: return false;
    }
    row.set(*mHelper, value);
    return true;
}

bool Properties::_ApplyShapeItem(PropertyItem& item, int id, bool label)
{
    if (const PropertyRow* row = FindPropertyRow(id))
        return _ApplyRow(item, *row);
    IPropertyHelper& h = *mHelper;
    const IShape::eType t = IShape::eMeasureLabel;
    switch (id) {
        case eLineStyle: {
            const auto dash = static_cast<dash_style>(std::clamp(item.Value().toInt(), 0, 4));
            label ? h.LineStyle(t, dash) : h.LineStyle(dash);
            return true;
        }
        case eLineWidth: {
            const std::wstring text = item.Value().toString().toStdWString();
            label ? h.SetLineWidth(t, text.c_str()) : h.SetLineWidth(text.c_str());
            return true;
        }
        case eLineColor: {
            const uint32_t c = static_cast<CColorSelectProp&>(item).Color();
            label ? h.LineRGB(t, c) : h.LineRGB(c);
            return true;
        }
        case eLineTransparency:
            label ? h.SetLineTransparency(t, Percent(item.Value().toString()))
                  : h.SetLineTransparency(Percent(item.Value().toString()));
            return true;
        case eStartStyle: h.SetLineSStyle(item.Value().toInt()); return true;
        case eEndStyle: h.SetLineEStyle(item.Value().toInt()); return true;
        case eBackColor: {
            const uint32_t c = static_cast<CColorSelectProp&>(item).Color();
            label ? h.BackRGB(t, c) : h.BackRGB(c);
            return true;
        }
        case eBackTransparency:
            label ? h.SetBackTransparency(t, Percent(item.Value().toString()))
                  : h.SetBackTransparency(Percent(item.Value().toString()));
            return true;
        case eFont: {
            const QFont font = static_cast<CFontProp&>(item).Font();
            const std::wstring face = font.family().toStdWString();
            IPropertyHelper::FontSpec spec;
            spec.face = face.c_str();
            const int pixels = font.pixelSize() > 0 ? font.pixelSize() : Round(font.pointSizeF() * 4.0 / 3.0);
            spec.height = -pixels;
            spec.weight = static_cast<int>(font.weight());
            spec.italic = font.italic();
            label ? h.Font(t, spec) : h.Font(spec);
            return true;
        }
        case eFontColor: {
            const uint32_t c = static_cast<CColorSelectProp&>(item).Color();
            label ? h.SetFontColor(t, c) : h.SetFontColor(c);
            return true;
        }
        default: return false;
    }
}

bool Properties::_ApplyOverlayItem(PropertyItem& item, int id)
{
    IShapeController* controller = mCameraView->ShapeController();
    if (!controller)
        return false;
    const int index = OptionIndexOf(item);
    int value = 0;
    switch (id) {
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
            if (index < 0)
                return _Restore(item, id), false;
            option->mStyle = index;
            return true;
        }
        if (id == eGridPitch) {
            if (!InRange(item, *FindPropertyRow(eGridPitch), value))
                return _Restore(item, id), false;
            option->mDistance = static_cast<double>(value);
        } else if (const auto unit = UnitNamedBy(item)) {
            option->mUnit = *unit;
        } else {
            return _Restore(item, id), false;
        }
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
        if (!InRange(item, *FindPropertyRow(eCalibDecimal), value))
            return _Restore(item, id), false;
        option->mDecimal = value;
        shape->Recalc();
        return true;
    }
    if (id >= eInfoFileName && id <= eInfoEquipment) {
        auto* option = OptionOf<IImageInfoOption>(controller->SystemShape(IShape::eSystemImageInfo));
        auto* check = dynamic_cast<CCheckEditProp*>(&item);
        if (!option || !check)
            return false;
        option->ShowFlg(InfoFlag(id)) = check->Check();
        return true;
    }
    return false;
}

void Properties::_Restore(PropertyItem& item, int id)
{
    IShapeController* controller = mCameraView ? mCameraView->ShapeController() : nullptr;
    auto system = [&](IShape::eType type) { return controller ? controller->SystemShape(type) : nullptr; };
    const QStringList units = UnitNames();
    if (const PropertyRow* row = FindPropertyRow(id); row && row->show == PropertyRow::eSlider && row->get) {
        if (mHelper)
            item.SetValue(qlonglong(row->get(*mHelper)));
        return;
    }
    switch (id) {
        case eGridPitch:
            if (auto* option = OptionOf<IGridOption>(system(IShape::eSystemGrid)))
                item.SetValue(std::isfinite(option->mDistance) ? static_cast<int>(option->mDistance) : 0);
            break;
        case eGridUnit:
            if (auto* option = OptionOf<IGridOption>(system(IShape::eSystemGrid)))
                item.SetValue(UnitName(option->mUnit));
            break;
        case eScaleUnit:
            if (auto* option = OptionOf<IScaleOption>(system(IShape::eSystemScale)))
                item.SetValue(UnitName(option->mUnit));
            break;
        case eCalibDecimal:
            if (auto* option = OptionOf<ICalibInfoOption>(system(IShape::eSystemCalibrationInfo)))
                item.SetValue(option->mDecimal);
            break;
        default: break;
    }
}

void Properties::_RedrawView()
{
    IPropertyHelper::Redraw(mCameraView ? mCameraView->ShapeController() : nullptr);
}

}  // namespace zel::application::window
