#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <QCursor>

#include "interface/IMeasureSetting.h"
#include "interface/container/array.h"
#include "tools/string.h"

namespace zel {
class IPropertyHelper;
}

namespace zel::shape::base {

// The measure setting: every default of measuring and drawing, loaded from the settings file
// by Initialize and written back by Terminate (the environment saves the file afterwards).
// One instance per process, made by the object factory and owned by the application; the
// constructor registers it as the IMeasureSetting singleton. GUI thread only.
//
// Values read from the file are bounded before use, so an edited file cannot make a cursor,
// decimal count or smoothing level index or loop outside what the program draws.
class Setting : public IMeasureSetting {
public:
    static constexpr int kCursorTypes = 8;
    static constexpr int kCursorColors = 8;
    static constexpr int kDispItems = 12;
    static constexpr int kShowItems = 7;
    static constexpr int kMaxSmooth = 40;
    static constexpr int kMaxDecimal = 9;
    static constexpr int kMaxEdgeDistance = 1000;

    Setting();
    // A copy shares the roots, the records and the helper and copies every other value; it is
    // not registered (the shared parts are held by shared pointers, so member-wise copying
    // gives exactly that sharing).
    Setting(const Setting& other) = default;
    Setting& operator=(const Setting& other) = default;
    ~Setting() override;

    void Terminate() override;
    void Initialize() override;
    IPropertyHelper* Helper() override { return mHelper.get(); }
    Property& DefaultShapeProperty(IShape::eType type) override;
    bool& DefaultVisibleShape(IShape::eType type) override;
    bool& DispFlg(int item) override;
    int& LabelDisp() override { return mLabelDisp; }
    bool& LabelName() override { return mLabelName; }
    bool& LabelAll() override { return mLabelAll; }
    int& Decimal() override { return mDecimal; }
    IUnit::eType& Unit() override { return mUnit; }
    int& Order() override { return mOrder; }
    int& CursorType() override { return mCursorType; }
    int& CursorColor() override { return mCursorColor; }
    const QCursor* Cursor() const override;
    const QCursor* DragCursor() const override { return &mDragCursor; }
    const QCursor* PickupCursor() const override { return mPickupCursor.get(); }
    bool& Edge() override { return mEdge; }
    int& EdgeDistance() override { return mEdgeDistance; }
    int& EdgeThreshold() override { return mEdgeThreshold; }
    int& CircleMode() override { return mCircleMode; }
    bool& CircleDrawCenter() override { return mCircleDrawCenter; }
    bool& ArcClose() override { return mArcClose; }
    bool& ArcDrawCenter() override { return mArcDrawCenter; }
    int& AngleMode() override { return mAngleMode; }
    bool& AngleLarge() override { return mAngleLarge; }
    bool& PolyLineClose() override { return mPolyLineClose; }
    bool& CircleDistanceCtoC() override { return mCircleDistanceCtoC; }
    bool& CircleDistanceDrawCenter() override { return mCircleDistanceDrawCenter; }
    int& AutoAreaGradation() override { return mAutoAreaGradation; }
    int& AutoAreaSmooth() override { return mAutoAreaSmooth; }
    int& AutoWidthMode() override { return mAutoWidthMode; }
    int& AutoWidthGradataion() override { return mAutoWidthGradation; }
    int& MCountGroup() override { return mMCountGroup; }
    int& MCountDotStyle() override { return mMCountDotStyle; }
    bool& MCountShowNumber() override { return mMCountShowNumber; }
    int& AutoCountSmooth() override { return mAutoCountSmooth; }
    int& AutoCountAreaMin() override { return mAutoCountAreaMin; }
    float& AutoCountAreaMaxRatio() override { return mAutoCountAreaMaxRatio; }

    // The overlay defaults that have no accessor of their own: the grid, the scale bar, the
    // calibration information, the image information and the date stamp read them when
    // they make a shape.
    int& GridStyle() { return mGridStyle; }
    double& GridDistance() { return mGridDistance; }
    IUnit::eType& GridUnit() { return mGridUnit; }
    double& ScalePixel() { return mScalePixel; }
    int& CalibInfoDecimal() { return mCalibInfoDecimal; }
    bool& ImageInfoShow(int item);
    int& CalendarStyle() { return mCalendarStyle; }

    // Appends an installed font's full name to list (when list is not null); always 1, go on.
    static int EnumFont(const wchar_t* fullName, tools::container::array<tools::string>* list);

    // A colour as stored, "AARRGGBB": each channel is its byte / 255.
    static tools::direct2d::color ColorFromText(const wchar_t* text);
    // Each channel times 255, truncated (and held within 0..255), as "%08X" AARRGGBB.
    static tools::string ColorText(const tools::direct2d::color& c);
    // The stored form of the count's maximum area ratio: reads back as the same float.
    static tools::string RatioText(float value);

protected:
    // Lists the installed font families; tests put in their own list.
    virtual void _EnumFonts(tools::container::array<tools::string>& list) const;
    void _LoadCursor();
    tools::string _XPath(IShape::eType type) const;

private:
    void _LoadRecord(const tools::string& root, IShape::eType type, bool japanese,
                     const tools::container::array<tools::string>& fonts);
    void _SaveRecord(const tools::string& root, const Property& record) const;
    void _LoadMeasure();
    void _SaveMeasure() const;
    void _LoadOverlays();
    void _SaveOverlays() const;

    struct MeasureKeys;
    struct Root {
        IShape::eType type;
        tools::string path;
    };
    std::shared_ptr<std::vector<Root>> mRoots;
    std::shared_ptr<std::map<uint32_t, Property>> mRecords;
    Property mFallback;  // what a type without a record gets

    int mCursorType = 0;
    int mCursorColor = 0;
    std::array<std::array<std::shared_ptr<QCursor>, kCursorColors>, kCursorTypes> mCursors;
    QCursor mDragCursor{Qt::PointingHandCursor};
    std::shared_ptr<QCursor> mPickupCursor;
    bool mEdge = false;
    int mEdgeDistance = 50;
    int mEdgeThreshold = 128;
    int mOrder = 0;
    std::shared_ptr<IPropertyHelper> mHelper;

    std::array<bool, kDispItems> mDispFlg{};
    bool mSpareDisp = false;
    int mLabelDisp = 1;
    bool mLabelName = true;
    bool mLabelAll = true;
    int mDecimal = 2;
    IUnit::eType mUnit = IUnit::um;
    int mCircleMode = 3;
    bool mCircleDrawCenter = true;
    bool mArcClose = true;
    bool mArcDrawCenter = true;
    int mAngleMode = 3;
    bool mAngleLarge = true;
    bool mPolyLineClose = true;
    bool mCircleDistanceCtoC = true;
    bool mCircleDistanceDrawCenter = true;
    int mAutoAreaGradation = 125;
    int mAutoAreaSmooth = 0;
    int mAutoWidthMode = 0;
    int mAutoWidthGradation = 20;
    int mMCountGroup = -1;
    int mMCountDotStyle = 3;
    bool mMCountShowNumber = true;
    int mAutoCountSmooth = 0;
    int mAutoCountAreaMin = 10;
    float mAutoCountAreaMaxRatio = 0.5f;

    bool mVisibleGrid = false;
    bool mVisibleScale = false;
    bool mVisibleCalibInfo = false;
    bool mVisibleImageInfo = false;
    bool mVisibleCalendar = false;
    bool mVisibleSpare = false;
    int mGridStyle = 1;
    double mGridDistance = 50.0;
    IUnit::eType mGridUnit = IUnit::um;
    double mScalePixel = 50.0;
    int mCalibInfoDecimal = 2;
    std::array<bool, kShowItems> mImageInfoShow{};
    bool mSpareShow = false;
    int mCalendarStyle = 2;
};

}  // namespace zel::shape::base
