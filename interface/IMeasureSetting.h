#pragma once

#include <cstdint>

#include "interface/IShape.h"
#include "interface/ISingleton.h"
#include "interface/IUnit.h"
#include "tools/direct2d/types.h"
#include "tools/string.h"

class QCursor;

namespace zel {

class IPropertyHelper;

// The process-wide store of every measuring and drawing default: the default drawing record
// of each shape type, the result display, the cursors, the edge detection and the defaults of
// each measurement's own settings. Every accessor returns the stored value itself: writing
// through it changes the default for every view at once; Terminate() writes the values back
// to the settings file. Made once at start, used on the GUI thread only.
class IMeasureSetting : public ISingleton<IMeasureSetting> {
public:
    // The default drawing record of one shape type, copied by a new shape's record.
    struct Property {
        Property();
        Property(const Property&) = default;
        Property& operator=(const Property&) = default;
        ~Property() = default;

        tools::direct2d::color mColor{1.0f, 1.0f, 1.0f, 1.0f};
        float mWidth = 1.0f;
        tools::direct2d::dash_style mDash = tools::direct2d::dash_style::solid;
        int32_t mStartStyle = 0;
        int32_t mEndStyle = 0;
        tools::direct2d::color mBackColor{1.0f, 1.0f, 1.0f, 1.0f};
        tools::string mFontName;
        int32_t mFontSize = 10;  // whole pixels; the shapes' records hold a float
        tools::direct2d::color mFontColor{0.0f, 0.0f, 0.0f, 1.0f};
        bool mBold = false;
        bool mItalic = false;
    };

    IMeasureSetting() = default;
    IMeasureSetting(const IMeasureSetting& other) noexcept : ISingleton<IMeasureSetting>(other) {}
    IMeasureSetting& operator=(const IMeasureSetting&) noexcept { return *this; }
    ~IMeasureSetting() override = default;

    // Writes every setting back to the settings file.
    void Terminate() override = 0;
    // Loads every setting and makes the property helper.
    virtual void Initialize() = 0;
    virtual IPropertyHelper* Helper() = 0;
    // The default record that stands for type; always a record that lives as long as this.
    virtual Property& DefaultShapeProperty(IShape::eType type) = 0;
    virtual bool& DefaultVisibleShape(IShape::eType type) = 0;
    // Result item kind item (0 to 11) is shown; an index outside gives a spare flag.
    virtual bool& DispFlg(int item) = 0;
    virtual int& LabelDisp() = 0;
    virtual bool& LabelName() = 0;
    virtual bool& LabelAll() = 0;
    virtual int& Decimal() = 0;
    virtual IUnit::eType& Unit() = 0;
    virtual int& Order() = 0;
    virtual int& CursorType() = 0;
    virtual int& CursorColor() = 0;
    // The cursor of the current shape and colour; null when its file did not load.
    virtual const QCursor* Cursor() const = 0;
    virtual const QCursor* DragCursor() const = 0;
    virtual const QCursor* PickupCursor() const = 0;
    virtual bool& Edge() = 0;
    virtual int& EdgeDistance() = 0;
    virtual int& EdgeThreshold() = 0;
    virtual int& CircleMode() = 0;
    virtual bool& CircleDrawCenter() = 0;
    virtual bool& ArcClose() = 0;
    virtual bool& ArcDrawCenter() = 0;
    virtual int& AngleMode() = 0;
    virtual bool& AngleLarge() = 0;
    virtual bool& PolyLineClose() = 0;
    virtual bool& CircleDistanceCtoC() = 0;
    virtual bool& CircleDistanceDrawCenter() = 0;
    virtual int& AutoAreaGradation() = 0;
    virtual int& AutoAreaSmooth() = 0;
    virtual int& AutoWidthMode() = 0;
    virtual int& AutoWidthGradataion() = 0;
    virtual int& MCountGroup() = 0;
    virtual int& MCountDotStyle() = 0;
    virtual bool& MCountShowNumber() = 0;
    virtual int& AutoCountSmooth() = 0;
    virtual int& AutoCountAreaMin() = 0;
    virtual float& AutoCountAreaMaxRatio() = 0;

    // Exchanges the lowest and third bytes and clears the highest: 0xAARRGGBB <-> 0x00BBGGRR.
    static constexpr uint32_t ConvColor(uint32_t color) noexcept
    {
        return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
    }

    // The default font family: the translation of "メイリオ", the key itself untranslated.
    static tools::string DefaultFontName();
};

}  // namespace zel
