#include "shape/base/Setting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>

#include "interface/IEnvironment.h"
#include "interface/ILanguage.h"
#include "interface/IPropertyHelper.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/Shape.h"
#include "shape/measure/StatisticsList.h"
#include "tools/converter.h"

namespace zel::shape::base {

using tools::string;
using tools::container::array;
using converter = tools::string::converter;

namespace {

IEnvironment* Environment()
{
    return IEnvironment::Instance();
}

string Get(const string& key)
{
    IEnvironment* environment = Environment();
    return environment ? environment->GetLocalXmlStr(key.Safe()) : string();
}

int GetInt(const string& key)
{
    return converter::Int(Get(key).Safe(), 10);
}

bool GetFlag(const string& key)
{
    return GetInt(key) != 0;
}

void Set(const string& key, const wchar_t* text)
{
    if (IEnvironment* environment = Environment())
        environment->SetLocalXmlStr(key.Safe(), text);
}

void SetInt(const string& key, int value)
{
    if (IEnvironment* environment = Environment())
        environment->SetLocalXmlInt(key.Safe(), value);
}

void SetFlag(const string& key, bool value)
{
    SetInt(key, value ? 1 : 0);
}

void Log(const wchar_t* text)
{
    if (IEnvironment* environment = Environment())
        environment->Log(text);
}

// The count's maximum particle area as a fraction of its rectangle.
constexpr float kDefaultMaxRatio = 0.5f;

int Bound(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

IUnit::eType UnitOf(int value)
{
    const auto unit = static_cast<IUnit::eType>(value);
    return IUnit::IsValid(unit) ? unit : IUnit::um;
}

int Channel(float value)
{
    // NaN and values outside 0..1 (a transparency typed below 0) stay inside the byte.
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

// A cursor file: the picture decoded by Qt's icon reader, the hot spot taken from the
// file's first directory entry (an icon file has none there). Null when it does not load.
std::shared_ptr<QCursor> LoadCursorFile(const string& path)
{
    QFile file(QString::fromWCharArray(path.Safe()));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    constexpr qint64 kMaxCursorFile = 1 << 20;
    if (file.size() < 22 || file.size() > kMaxCursorFile)
        return nullptr;
    const QByteArray bytes = file.readAll();
    auto u16 = [&bytes](int at) {
        return static_cast<int>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
    };
    if (u16(0) != 0 || u16(2) != 2 || u16(4) < 1)
        return nullptr;
    const int hotX = u16(6 + 4), hotY = u16(6 + 6);
    QImage picture;
    if (!picture.loadFromData(bytes, "CUR") && !picture.loadFromData(bytes, "ICO"))
        return nullptr;
    if (picture.isNull())
        return nullptr;
    return std::make_shared<QCursor>(QPixmap::fromImage(picture), std::min(hotX, picture.width() - 1),
                                     std::min(hotY, picture.height() - 1));
}

}  // namespace

Setting::Setting()
    : mRoots(std::make_shared<std::vector<Root>>()),
      mRecords(std::make_shared<std::map<uint32_t, Property>>())
{
}

Setting::~Setting() = default;

tools::direct2d::color Setting::ColorFromText(const wchar_t* text)
{
    const uint64_t v = static_cast<uint64_t>(converter::Int64(text, 16));
    return tools::direct2d::color(static_cast<float>((v >> 16) & 255) / 255.0f,
                                  static_cast<float>((v >> 8) & 255) / 255.0f,
                                  static_cast<float>(v & 255) / 255.0f,
                                  static_cast<float>((v >> 24) & 255) / 255.0f);
}

string Setting::RatioText(float value)
{
    // Four decimals, as the file has always held them, when they read back as the same
    // float; else the shortest text that does: a ratio set by removing particles from a size
    // on can lie far below what four decimals hold.
    const string fixed = converter::Text(static_cast<double>(value), 4);
    if (converter::Float(fixed.Safe()) == value)
        return fixed;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return string(std::wstring(text, written.ptr));
}

string Setting::ColorText(const tools::direct2d::color& c)
{
    const uint32_t v = (static_cast<uint32_t>(Channel(c.a)) << 24) | (static_cast<uint32_t>(Channel(c.r)) << 16) |
                       (static_cast<uint32_t>(Channel(c.g)) << 8) | static_cast<uint32_t>(Channel(c.b));
    return string::Formatter(L"%08X", v);
}

int Setting::EnumFont(const wchar_t* fullName, array<string>* list)
{
    if (list && fullName)
        list->Add(string(fullName));
    return 1;
}

void Setting::_EnumFonts(array<string>& list) const
{
    for (const QString& family : QFontDatabase::families())
        EnumFont(family.toStdWString().c_str(), &list);
}

void Setting::Initialize()
{
    IEnvironment* environment = Environment();
    ILanguage* language = environment ? environment->Language() : nullptr;
    const bool japanese = language && language->SelectLanguage() == ILanguage::JPN;

    Log(L"MeasureSetting PropertyHelper");
    mHelper = std::make_shared<IPropertyHelper>();

    Log(L"MeasureSetting Measure");
    measure::MeasureItem::Initialize();
    Log(L"MeasureSetting Statistics");
    measure::StatisticsList::Initialize();
    Log(L"MeasureSetting shape");
    measure::Shape::Initialize();

    Log(L"MeasureSetting xmlpath");
    mRoots->clear();
    const Root roots[] = {
        {IShape::eComment, L"LOCAL/COMMENT"},
        {IShape::eMeasure, L"LOCAL/MEASURE"},
        {IShape::eMeasureLabel, L"LOCAL/MEASURE/LABEL"},
        {IShape::eSystemImageInfo, L"LOCAL/SYSTEM/IMAGEINFO"},
        {IShape::eSystemGrid, L"LOCAL/SYSTEM/GRID"},
        {IShape::eSystemScale, L"LOCAL/SYSTEM/SCALE"},
        {IShape::eSystemScaleInfo, L"LOCAL/SYSTEM/SCALEINFO"},
        {IShape::eSystemCalibrationInfo, L"LOCAL/SYSTEM/CALIBINFO"},
        {IShape::eSystemCalendar, L"LOCAL/SYSTEM/CALENDAR"},
        {IShape::eSystemLine, L"LOCAL/SYSTEM/LINE"},
        {IShape::eSystemRectangle, L"LOCAL/SYSTEM/RECTANGLE"},
    };
    mRoots->assign(std::begin(roots), std::end(roots));

    Log(L"MeasureSetting enum font");
    array<string> fonts;
    _EnumFonts(fonts);

    for (const Root& root : *mRoots) {
        Log(string(L"MeasureSetting Load shape setting") + root.path);
        _LoadRecord(root.path, root.type, japanese, fonts);
    }

    Log(L"MeasureSetting Load measuer setting");
    _LoadMeasure();
    _LoadOverlays();

    Log(L"MeasureSetting Load cursor");
    _LoadCursor();
}

void Setting::_LoadRecord(const string& root, IShape::eType type, bool japanese, const array<string>& fonts)
{
    Property record;
    record.mColor = ColorFromText(Get(root + L"/LINE/FCOLOR"));
    record.mWidth = static_cast<float>(GetInt(root + L"/LINE/WIDTH"));
    record.mDash = static_cast<tools::direct2d::dash_style>(GetInt(root + L"/LINE/STYLE"));
    record.mStartStyle = GetInt(root + L"/LINE/SSTYLE");
    record.mEndStyle = GetInt(root + L"/LINE/ESTYLE");
    record.mBackColor = ColorFromText(Get(root + L"/LINE/BCOLOR"));
    record.mFontName = Get(root + L"/FONT/NAME");
    record.mFontSize = GetInt(root + L"/FONT/SIZE");
    record.mFontColor = ColorFromText(Get(root + L"/FONT/COLOR"));
    record.mFontColor.a = 1.0f;
    record.mBold = GetFlag(root + L"/FONT/BOLD");
    record.mItalic = GetFlag(root + L"/FONT/ITALIC");

    bool installed = false;
    for (int i = 0; i < fonts.Size() && !installed; ++i)
        installed = record.mFontName.Length() > 0 && fonts[i] == record.mFontName;
    if (!installed)
        record.mFontName = japanese ? L"メイリオ" : L"Meiryo";
    (*mRecords)[type] = record;
}

void Setting::_SaveRecord(const string& root, const Property& record) const
{
    Set(root + L"/LINE/FCOLOR", ColorText(record.mColor));
    SetInt(root + L"/LINE/WIDTH", std::isfinite(record.mWidth) ? static_cast<int>(record.mWidth) : 0);
    SetInt(root + L"/LINE/STYLE", static_cast<int>(record.mDash));
    SetInt(root + L"/LINE/SSTYLE", record.mStartStyle);
    SetInt(root + L"/LINE/ESTYLE", record.mEndStyle);
    Set(root + L"/LINE/BCOLOR", ColorText(record.mBackColor));
    Set(root + L"/FONT/NAME", record.mFontName);
    SetInt(root + L"/FONT/SIZE", record.mFontSize);
    Set(root + L"/FONT/COLOR", ColorText(record.mFontColor));
    SetFlag(root + L"/FONT/BOLD", record.mBold);
    SetFlag(root + L"/FONT/ITALIC", record.mItalic);
}

// The measurement keys below "LOCAL/MEASURE" that hold a number or a flag, each with the value
// it loads into and, for numbers, the range the value is held within when read.
struct Setting::MeasureKeys {
    struct Number {
        const wchar_t* key;
        int Setting::*value;
        int low, high;
    };
    struct Flag {
        const wchar_t* key;
        bool Setting::*value;
    };
    static constexpr int kAny = std::numeric_limits<int>::max();
    static constexpr Number kNumbers[] = {
        {L"/LABELFORMAT/TYPE", &Setting::mLabelDisp, -kAny, kAny},
        {L"/DISPLAY/DECIMAL", &Setting::mDecimal, 0, kMaxDecimal},
        {L"/DISPLAY/ORDER", &Setting::mOrder, -kAny, kAny},
        {L"/CURSOR/TYPE", &Setting::mCursorType, 0, kCursorTypes - 1},
        {L"/CURSOR/COLOR", &Setting::mCursorColor, 0, kCursorColors - 1},
        {L"/CURSOR/EDGEDISTANCE", &Setting::mEdgeDistance, 0, kMaxEdgeDistance},
        {L"/CURSOR/EDGETHRESHOLD", &Setting::mEdgeThreshold, -kAny, kAny},
        {L"/OPTION/CIRCLE/MODE", &Setting::mCircleMode, -kAny, kAny},
        {L"/OPTION/ANGLE/MODE", &Setting::mAngleMode, -kAny, kAny},
        {L"/OPTION/AUTOAREA/GRADATION", &Setting::mAutoAreaGradation, -kAny, kAny},
        {L"/OPTION/AUTOAREA/SMOOTH", &Setting::mAutoAreaSmooth, 0, kMaxSmooth},
        {L"/OPTION/AUTOWIDTH/MODE", &Setting::mAutoWidthMode, -kAny, kAny},
        {L"/OPTION/AUTOWIDTH/GRADATION", &Setting::mAutoWidthGradation, -kAny, kAny},
        {L"/OPTION/MCOUNT/DOTSTYLE", &Setting::mMCountDotStyle, -kAny, kAny},
        {L"/OPTION/ACOUNT/SMOOTH", &Setting::mAutoCountSmooth, 0, kMaxSmooth},
        {L"/OPTION/ACOUNT/AREAMIN", &Setting::mAutoCountAreaMin, -kAny, kAny},
    };
    static constexpr Flag kFlags[] = {
        {L"/LABELFORMAT/DISPKIND", &Setting::mLabelName},
        {L"/LABELFORMAT/AUTOCOUNT", &Setting::mLabelAll},
        {L"/CURSOR/EDGE", &Setting::mEdge},
        {L"/OPTION/CIRCLE/DRAWCENTER", &Setting::mCircleDrawCenter},
        {L"/OPTION/ARC/CLOSE", &Setting::mArcClose},
        {L"/OPTION/ARC/DRAWCENTER", &Setting::mArcDrawCenter},
        {L"/OPTION/ANGLE/LARGE", &Setting::mAngleLarge},
        {L"/OPTION/CIRCLEDISTANCE/CTOC", &Setting::mCircleDistanceCtoC},
        {L"/OPTION/CIRCLEDISTANCE/DRAWCENTER", &Setting::mCircleDistanceDrawCenter},
        {L"/OPTION/POLYLINE/CLOSE", &Setting::mPolyLineClose},
        {L"/OPTION/MCOUNT/SHOWNUMBER", &Setting::mMCountShowNumber},
    };
};

void Setting::_LoadMeasure()
{
    const string root = L"LOCAL/MEASURE";
    for (int i = 0; i < kDispItems; ++i)
        mDispFlg[static_cast<size_t>(i)] = GetFlag(root + string::Formatter(L"/LIST/ITEM%d", i + 1));
    for (const MeasureKeys::Number& k : MeasureKeys::kNumbers)
        this->*k.value = Bound(GetInt(root + k.key), k.low, k.high);
    for (const MeasureKeys::Flag& k : MeasureKeys::kFlags)
        this->*k.value = GetFlag(root + k.key);
    mUnit = UnitOf(GetInt(root + L"/DISPLAY/UNIT"));
    const string ratio = Get(root + L"/OPTION/ACOUNT/MAXRATIO");
    mAutoCountAreaMaxRatio = converter::Float(ratio.Safe());
    // A maximum of 0 (or none, or more than the whole rectangle) would make every count find
    // nothing without a word.
    if (!(mAutoCountAreaMaxRatio > 0.0f && mAutoCountAreaMaxRatio <= 1.0f)) {
        Log((string(L"MeasureSetting automatic count maximum ratio \"") + ratio +
             string::Formatter(L"\" refused, %g used", static_cast<double>(kDefaultMaxRatio)))
                .Safe());
        mAutoCountAreaMaxRatio = kDefaultMaxRatio;
    }
}

void Setting::_SaveMeasure() const
{
    const string root = L"LOCAL/MEASURE";
    for (int i = 0; i < kDispItems; ++i)
        SetFlag(root + string::Formatter(L"/LIST/ITEM%d", i + 1), mDispFlg[static_cast<size_t>(i)]);
    for (const MeasureKeys::Number& k : MeasureKeys::kNumbers)
        SetInt(root + k.key, this->*k.value);
    for (const MeasureKeys::Flag& k : MeasureKeys::kFlags)
        SetFlag(root + k.key, this->*k.value);
    SetInt(root + L"/DISPLAY/UNIT", static_cast<int>(mUnit));
    Set(root + L"/OPTION/ACOUNT/MAXRATIO", RatioText(mAutoCountAreaMaxRatio).Safe());
}

void Setting::_LoadOverlays()
{
    Log(L"MeasureSetting Load system option grid");
    string root = _XPath(IShape::eSystemGrid);
    mVisibleGrid = GetFlag(root + L"/VISIBLE");
    mGridStyle = GetInt(root + L"/STYLE");
    mGridDistance = converter::Real(Get(root + L"/DISTANCE").Safe());
    mGridUnit = UnitOf(GetInt(root + L"/UNIT"));

    Log(L"MeasureSetting Load system option scale");
    root = _XPath(IShape::eSystemScale);
    mVisibleScale = GetFlag(root + L"/VISIBLE");
    mScalePixel = converter::Real(Get(root + L"/PIXEL").Safe());

    Log(L"MeasureSetting Load system option calibinfo");
    root = _XPath(IShape::eSystemCalibrationInfo);
    mVisibleCalibInfo = GetFlag(root + L"/VISIBLE");
    mCalibInfoDecimal = Bound(GetInt(root + L"/DECIMAL"), 0, kMaxDecimal);

    Log(L"MeasureSetting Load system option imageinfo");
    root = _XPath(IShape::eSystemImageInfo);
    mVisibleImageInfo = GetFlag(root + L"/VISIBLE");
    // A shortened text leaves the items it lacks off rather than reading past its parts.
    const array<string> parts = Get(root + L"/SHOW").Tokenize(L",");
    for (int i = 0; i < kShowItems; ++i)
        mImageInfoShow[static_cast<size_t>(i)] = i < parts.Size() && converter::Int(parts[i].Safe(), 10) != 0;

    Log(L"MeasureSetting Load system option calender");
    root = _XPath(IShape::eSystemCalendar);
    mVisibleCalendar = GetFlag(root + L"/VISIBLE");
    mCalendarStyle = GetInt(root + L"/STYLE");
}

void Setting::_SaveOverlays() const
{
    string root = _XPath(IShape::eSystemGrid);
    SetFlag(root + L"/VISIBLE", mVisibleGrid);
    SetInt(root + L"/STYLE", mGridStyle);
    Set(root + L"/DISTANCE", converter::Text(mGridDistance, 2));
    SetInt(root + L"/UNIT", static_cast<int>(mGridUnit));

    root = _XPath(IShape::eSystemScale);
    SetFlag(root + L"/VISIBLE", mVisibleScale);
    Set(root + L"/PIXEL", converter::Text(mScalePixel, 2));

    root = _XPath(IShape::eSystemCalibrationInfo);
    SetFlag(root + L"/VISIBLE", mVisibleCalibInfo);
    SetInt(root + L"/DECIMAL", mCalibInfoDecimal);

    root = _XPath(IShape::eSystemImageInfo);
    SetFlag(root + L"/VISIBLE", mVisibleImageInfo);
    string show;
    for (bool flag : mImageInfoShow)
        show += flag ? L"1," : L"0,";
    Set(root + L"/SHOW", show);

    root = _XPath(IShape::eSystemCalendar);
    SetFlag(root + L"/VISIBLE", mVisibleCalendar);
    SetInt(root + L"/STYLE", mCalendarStyle);
}

void Setting::Terminate()
{
    for (const Root& root : *mRoots) {
        auto it = mRecords->find(root.type);
        if (it != mRecords->end())
            _SaveRecord(root.path, it->second);
    }
    _SaveMeasure();
    // Without the roots (Initialize never ran) the overlay keys have no place to go.
    if (!mRoots->empty())
        _SaveOverlays();
}

void Setting::_LoadCursor()
{
    IEnvironment* environment = Environment();
    const string folder = environment ? environment->CursorFolder() : string();
    for (int i = 0; i < kCursorTypes; ++i)
        for (int j = 0; j < kCursorColors; ++j)
            mCursors[static_cast<size_t>(i)][static_cast<size_t>(j)] =
                LoadCursorFile(string::Formatter(L"%scursor%d%d.cur", folder.Safe(), i, j));
    mDragCursor = QCursor(Qt::PointingHandCursor);
    mPickupCursor = LoadCursorFile(folder + L"colorpicker.cur");
}

const QCursor* Setting::Cursor() const
{
    // The two indexes are references callers write through: hold them inside the table here.
    const int type = Bound(mCursorType, 0, kCursorTypes - 1);
    const int colour = Bound(mCursorColor, 0, kCursorColors - 1);
    return mCursors[static_cast<size_t>(type)][static_cast<size_t>(colour)].get();
}

string Setting::_XPath(IShape::eType type) const
{
    for (const Root& root : *mRoots)
        if (root.type == type)
            return root.path;
    return string();
}

IMeasureSetting::Property& Setting::DefaultShapeProperty(IShape::eType type)
{
    uint32_t key = type;
    if (type == IShape::eMeasureLabel)
        key = IShape::eMeasureLabel;
    else if (IShape::IsComment(type))
        key = IShape::eComment;
    else if (IShape::IsMeasure(type))
        key = IShape::eMeasure;
    else if (type == IShape::eSystem)
        key = IShape::eSystemImageInfo;
    auto it = mRecords->find(key);
    return it != mRecords->end() ? it->second : mFallback;
}

bool& Setting::DefaultVisibleShape(IShape::eType type)
{
    switch (type) {
    case IShape::eSystemGrid: return mVisibleGrid;
    case IShape::eSystemScale: return mVisibleScale;
    case IShape::eSystemCalibrationInfo: return mVisibleCalibInfo;
    case IShape::eSystemImageInfo: return mVisibleImageInfo;
    case IShape::eSystemCalendar: return mVisibleCalendar;
    default: return mVisibleSpare;
    }
}

bool& Setting::DispFlg(int item)
{
    if (item < 0 || item >= kDispItems)
        return mSpareDisp = false;
    return mDispFlg[static_cast<size_t>(item)];
}

bool& Setting::ImageInfoShow(int item)
{
    if (item < 0 || item >= kShowItems)
        return mSpareShow = false;
    return mImageInfoShow[static_cast<size_t>(item)];
}

}  // namespace zel::shape::base
