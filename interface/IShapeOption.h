#pragma once

// Option records: property records that also refer to a shape's own setting variables, so
// that whoever can reach a shape's record (the property helper, the properties window, the
// ribbon) can read and change the settings while the shape keeps using its variables.
//
// Ownership: a record refers to variables of the shape whose constructor made it and lives
// exactly as long as that shape. The records cannot be copied: a copy would refer to the
// variables of another shape. They save, load and take defaults as their base record does.

#include "interface/IShapeProperty.h"
#include "interface/IUnit.h"
#include "interface/container/array.h"

namespace zel {

class IBinarization;
class IMetaData;

#define ZEL_OPTION_NOCOPY(Name)          \
    Name(const Name&) = delete;          \
    Name& operator=(const Name&) = delete; \
    ~Name() override = default

class ICircleOption : public IShapeProperty {
public:
    ICircleOption(int& mode, bool& drawCenter) noexcept : mMode(mode), mDrawCenter(drawCenter) {}
    ZEL_OPTION_NOCOPY(ICircleOption);
    int& mMode;
    bool& mDrawCenter;
};

class IArcOption : public IShapeProperty {
public:
    IArcOption(bool& close, bool& drawCenter) noexcept : mClose(close), mDrawCenter(drawCenter) {}
    ZEL_OPTION_NOCOPY(IArcOption);
    bool& mClose;
    bool& mDrawCenter;
};

class IAngleOption : public IShapeProperty {
public:
    IAngleOption(int& mode, bool& large) noexcept : mMode(mode), mLarge(large) {}
    ZEL_OPTION_NOCOPY(IAngleOption);
    int& mMode;
    bool& mLarge;
};

class IPolylineOption : public IRectProperty {
public:
    explicit IPolylineOption(bool& close) noexcept : mClose(close) {}
    ZEL_OPTION_NOCOPY(IPolylineOption);
    bool& mClose;
};

class ICircleDistanceProperty : public IShapeProperty {
public:
    ICircleDistanceProperty(bool& centerToCenter, bool& drawCenter) noexcept
        : mCtoC(centerToCenter), mDrawCenter(drawCenter) {}
    ZEL_OPTION_NOCOPY(ICircleDistanceProperty);
    bool& mCtoC;
    bool& mDrawCenter;
};

class IAutoAreaOption : public IRectProperty {
public:
    IAutoAreaOption(int& gradation, int& smooth) noexcept : mGradation(gradation), mSmooth(smooth) {}
    ZEL_OPTION_NOCOPY(IAutoAreaOption);
    int& mGradation;
    int& mSmooth;
};

class IAutoWidthOption : public IRectProperty {
public:
    IAutoWidthOption(int& mode, int& gradation) noexcept : mMode(mode), mGradation(gradation) {}
    ZEL_OPTION_NOCOPY(IAutoWidthOption);
    int& mMode;
    int& mGradation;
};

class IManualCountOption : public IRectProperty {
public:
    IManualCountOption(int& dotStyle, bool& showNumber) noexcept
        : mDotStyle(dotStyle), mShowNumber(showNumber) {}
    ZEL_OPTION_NOCOPY(IManualCountOption);
    int& mDotStyle;
    bool& mShowNumber;
};

class IAutoCountOption : public IRectProperty {
public:
    IAutoCountOption(int& smooth, int& areaMin, float& maxRatio, IBinarization& binarization) noexcept
        : mSmooth(smooth), mAreaMin(areaMin), mMaxRatio(maxRatio), mBinarization(binarization) {}
    ZEL_OPTION_NOCOPY(IAutoCountOption);
    float& MaxRatio() noexcept { return mMaxRatio; }
    IBinarization& Binarization() noexcept { return mBinarization; }
    int& mSmooth;
    int& mAreaMin;
    float& mMaxRatio;
    IBinarization& mBinarization;

    // What the shape's last finished count found: the particles whose area lay within the
    // limits, and how many of those it lists (the largest, up to the count's limit); found is
    // below 0 until a count has finished. Written by the count and read on the GUI thread.
    struct Outcome {
        int found = -1;
        int listed = 0;
    };
    Outcome mOutcome;
};

// The comment dot: size is the half size of its marker in pixels.
class ICommentDotOption : public IRectProperty {
public:
    ICommentDotOption(int& style, int& size) noexcept : mStyle(style), mSize(size) {}
    ZEL_OPTION_NOCOPY(ICommentDotOption);
    int& Size() noexcept { return mSize; }
    int& mStyle;
    int& mSize;
};

// The comment text; Resize asks the text shape to fit its box to the text when it next draws.
class ICommentTextOption : public IFontProperty {
public:
    explicit ICommentTextOption(tools::string& text) : mText(text) {}
    ZEL_OPTION_NOCOPY(ICommentTextOption);
    bool& Resize() noexcept { return mResize; }
    tools::string& mText;
    bool mResize = false;
};

class IGridOption : public IShapeProperty {
public:
    IGridOption(bool& selectable, int& style, double& distance, IUnit::eType& unit) noexcept
        : mSelectable(selectable), mStyle(style), mDistance(distance), mUnit(unit) {}
    ZEL_OPTION_NOCOPY(IGridOption);
    int& Style() noexcept { return mStyle; }
    double& Distance() noexcept { return mDistance; }
    bool& mSelectable;
    int& mStyle;
    double& mDistance;
    IUnit::eType& mUnit;
};

class IScaleOption : public IRectProperty {
public:
    explicit IScaleOption(IUnit::eType& unit) noexcept : mUnit(unit) {}
    ZEL_OPTION_NOCOPY(IScaleOption);
    IUnit::eType& mUnit;
};

class ICalibInfoOption : public IFontProperty {
public:
    explicit ICalibInfoOption(int& decimal) : mDecimal(decimal) {}
    ZEL_OPTION_NOCOPY(ICalibInfoOption);
    int& mDecimal;
};

class ICalendarOption : public IFontProperty {
public:
    explicit ICalendarOption(int& style) : mStyle(style) {}
    ZEL_OPTION_NOCOPY(ICalendarOption);
    int& Style() noexcept { return mStyle; }
    int& mStyle;
};

// The image information overlay: which facts of the view's image it shows, and their texts.
// The metadata belongs to the view's image file; the overlay sets it and the file name.
class IImageInfoOption : public IFontProperty {
public:
    enum eType : int {
        eFileName = 0,
        eFieldOfView = 1,
        eSaveDate = 2,
        eEquipment = 3,
        eCameraSettings = 4,
        eFreezeDate = 5,
        eLens = 6,
    };
    static constexpr int kCount = 7;

    explicit IImageInfoOption(tools::container::array<bool>& showFlags) : mShowFlags(showFlags) {}
    ZEL_OPTION_NOCOPY(IImageInfoOption);

    // The flag of item; an item the shape's array does not hold gives a spare flag.
    bool& ShowFlg(eType item) noexcept;

    void MetaData(IMetaData* metadata) noexcept { mMetaData = metadata; }
    void FileName(const wchar_t* name) { mFileName = name; }
    tools::string FileName() const { return mFileName; }

    // Each empty without metadata or when the image does not carry the microscope's block.
    // The field of view is also empty when the calibration has no pixel count.
    tools::string FieldOfView() const;
    tools::string SaveDate() const;
    tools::string Equipment() const;
    tools::string CameraSettings() const;
    tools::string FreezeDate() const;
    tools::string Lens() const;

    tools::container::array<bool>& mShowFlags;
    IMetaData* mMetaData = nullptr;
    tools::string mFileName;

private:
    bool mSpare = false;
};

#undef ZEL_OPTION_NOCOPY

}  // namespace zel
