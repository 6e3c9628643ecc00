#pragma once

#include <array>

#include "interface/IMeasureSetting.h"

namespace zel::fakes {

// A measure setting of plain fields, one field for each value so that a call that reaches
// the wrong value shows, all of them public for the test to set and read. One default record
// stands for every shape type; there are no cursors and no property helper (override
// Helper() for one). Constructing it registers it as the IMeasureSetting singleton, as every
// measure setting; Terminate() writes nothing.
class FakeMeasureSetting : public IMeasureSetting {
public:
    static constexpr int kItems = 12;  // the result items DispFlg knows

    void Terminate() override {}
    void Initialize() override {}
    IPropertyHelper* Helper() override { return nullptr; }
    Property& DefaultShapeProperty(IShape::eType) override { return mProperty; }
    bool& DefaultVisibleShape(IShape::eType) override { return mVisible; }
    bool& DispFlg(int item) override { return item >= 0 && item < kItems ? mDisp[size_t(item)] : mSpare; }
    const QCursor* Cursor() const override { return nullptr; }
    const QCursor* DragCursor() const override { return nullptr; }
    const QCursor* PickupCursor() const override { return nullptr; }
    int& LabelDisp() override { return mLabelDisp; }
    bool& LabelName() override { return mLabelName; }
    bool& LabelAll() override { return mLabelAll; }
    int& Decimal() override { return mDecimal; }
    IUnit::eType& Unit() override { return mUnit; }
    int& Order() override { return mOrder; }
    int& CursorType() override { return mCursorType; }
    int& CursorColor() override { return mCursorColor; }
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
    int& AutoWidthGradataion() override { return mAutoWidthGradataion; }
    int& MCountGroup() override { return mMCountGroup; }
    int& MCountDotStyle() override { return mMCountDotStyle; }
    bool& MCountShowNumber() override { return mMCountShowNumber; }
    int& AutoCountSmooth() override { return mAutoCountSmooth; }
    int& AutoCountAreaMin() override { return mAutoCountAreaMin; }
    float& AutoCountAreaMaxRatio() override { return mAutoCountAreaMaxRatio; }

    Property mProperty;
    bool mVisible = true;
    std::array<bool, kItems> mDisp{};
    bool mSpare = false;  // DispFlg of an item it does not know
    int mLabelDisp{};
    bool mLabelName{};
    bool mLabelAll{};
    int mDecimal{};
    IUnit::eType mUnit{};
    int mOrder{};
    int mCursorType{};
    int mCursorColor{};
    bool mEdge{};
    int mEdgeDistance{};
    int mEdgeThreshold{};
    int mCircleMode{};
    bool mCircleDrawCenter{};
    bool mArcClose{};
    bool mArcDrawCenter{};
    int mAngleMode{};
    bool mAngleLarge{};
    bool mPolyLineClose{};
    bool mCircleDistanceCtoC{};
    bool mCircleDistanceDrawCenter{};
    int mAutoAreaGradation{};
    int mAutoAreaSmooth{};
    int mAutoWidthMode{};
    int mAutoWidthGradataion{};
    int mMCountGroup{};
    int mMCountDotStyle{};
    bool mMCountShowNumber{};
    int mAutoCountSmooth{};
    int mAutoCountAreaMin{};
    float mAutoCountAreaMaxRatio{};
};

}  // namespace zel::fakes
