/*
 * Describes the number-valued items of the properties window in two constant tables and finds
 * entries in them by linear search. A shape type leads to a group, the group's ids lead to rows,
 * and a row carries the option texts, the limits and the functions that read and write the value
 * through the property helper. The returned pointers refer to function-local statics, so they stay
 * valid after the call and must not be deleted. An id named in a group needs a row of its own, or
 * its lookup gives null.
 */
#include "application/window/PropertyRows.h"

#include "interface/IPropertyHelper.h"

namespace zel::application::window {

// The tables' short names stay inside the functions: these sources are compiled in batches.

const PropertyRow* FindPropertyRow(int id)
{
    using P = Properties;
    using R = PropertyRow;
    using H = IPropertyHelper;
    // The two unfilled slots are null, which is how OptionCount finds the end. The off text comes
    // first because the setters treat a value above 0 as on.
    static constexpr std::array<const wchar_t*, 4> kShowCenter = {L"中心表示しない", L"中心表示する"};
    static constexpr std::array<const wchar_t*, 4> kClose = {L"クローズしない", L"クローズする"};
    // Fills all four slots, so no null ends the list. The indices 0 to 3 are the style values
    // passed to the setters, matching the rows' upper limit of 3.
    static constexpr std::array<const wchar_t*, 4> kMarks = {L"○", L"□", L"＋", L"×"};

    // The measuring methods are chosen on the ribbon before a shape is drawn; here they are
    // shown only.
    static const PropertyRow kRows[] = {
        {P::eCircleMode, L"計測方法", R::eShown, {L"円周3点", L"中心と円周"}, 0, 1,
         [](const H& h) { return int(h.CircleMode() == 3); }, nullptr},
        {P::eCircleCenter, L"表示設定", R::eFlag, kShowCenter, 0, 1,
         [](const H& h) { return int(h.CircleDrawCenter()); }, [](H& h, int v) { h.CircleDrawCenter(v > 0); }},
        {P::eArcCenter, L"表示設定", R::eFlag, kShowCenter, 0, 1,
         [](const H& h) { return int(h.ArcDrawCenter()); }, [](H& h, int v) { h.ArcDrawCenter(v > 0); }},
        {P::eArcClose, L"動作設定", R::eFlag, kClose, 0, 1,
         [](const H& h) { return int(h.ArcClose()); }, [](H& h, int v) { h.ArcClose(v > 0); }},
        {P::eAngleMode, L"計測方法", R::eShown, {L"3点", L"2辺"}, 0, 1,
         [](const H& h) { return int(h.AngleMode() == 4); }, nullptr},
        {P::eAngleLarge, L"表示角度", R::eFlag, {L"狭い", L"広い"}, 0, 1,
         [](const H& h) { return int(h.AngleLarge()); }, [](H& h, int v) { h.AngleLarge(v > 0); }},
        {P::ePolylineClose, L"動作設定", R::eFlag, kClose, 0, 1,
         [](const H& h) { return int(h.PolyLineClose()); }, [](H& h, int v) { h.PolyLineClose(v > 0); }},
        {P::eCtoC, L"計測方法", R::eFlag, {L"円間距離", L"中心距離"}, 0, 1,
         [](const H& h) { return int(h.CircleDistanceCtoC()); }, [](H& h, int v) { h.CircleDistanceCtoC(v > 0); }},
        {P::eCtoCCenter, L"表示設定", R::eFlag, kShowCenter, 0, 1,
         [](const H& h) { return int(h.CircleDistanceDrawCenter()); },
         [](H& h, int v) { h.CircleDistanceDrawCenter(v > 0); }},
        {P::eAutoAreaGradation, L"階調濃度", R::eSlider, {}, 0, 255,
         [](const H& h) { return h.AutoAreaGradation(); }, [](H& h, int v) { h.AutoAreaGradation(v); }},
        {P::eAutoAreaSmooth, L"平滑化", R::eSlider, {}, 0, 9,
         [](const H& h) { return h.AutoAreaSmooth(); }, [](H& h, int v) { h.AutoAreaSmooth(v); }},
        {P::eAutoWidthMode, L"計測方法", R::eShown, {L"X軸", L"Y軸", L"軸指定"}, 0, 2,
         [](const H& h) { return h.AutoWidthMode(); }, nullptr},
        {P::eAutoWidthGradation, L"階調濃度", R::eSlider, {}, 0, 255,
         [](const H& h) { return h.AutoWidthGradataion(); }, [](H& h, int v) { h.AutoWidthGradataion(v); }},
        {P::eMCountStyle, L"形状", R::eChoice, kMarks, 0, 3,
         [](const H& h) { return h.MCountStyle(); }, [](H& h, int v) { h.MCountStyle(v); }},
        {P::eMCountNumber, L"番号表示", R::eFlag, {L"しない", L"する"}, 0, 1,
         [](const H& h) { return int(h.MCountShowNumber()); }, [](H& h, int v) { h.MCountShowNumber(v > 0); }},
        {P::eDotStyle, L"形状", R::eChoice, kMarks, 0, 3,
         [](const H& h) { return h.CommmentDotStyle(); }, [](H& h, int v) { h.CommmentDotStyle(v); }},
        {P::eDotSize, L"サイズ", R::eChoice, {L"小さい", L"ふつう", L"大きい"}, 0, 2,
         [](const H& h) { return h.CommmentDotSize(); }, [](H& h, int v) { h.CommmentDotSize(v); }},
        // Values of the overlays' options.
        {P::eGridPitch, L"間隔", R::eSpin, {}, 1, 1000, nullptr, nullptr},
        {P::eCalibDecimal, L"表示桁数", R::eSpin, {}, 1, 5, nullptr, nullptr},
        // The view's state, shown only.
        {P::eViewRotation, L"角度", R::eSpin, {}, 0, 359, nullptr, nullptr},
        {P::eViewZoom, L"倍率", R::eSpin, {}, 1, 10000, nullptr, nullptr},
    };
    // Ids must be unique, since the first match wins. Before calling through a row, test its
    // functions: the shown-only methods have no setter, and the overlay and view values have
    // neither function. The circle method's getter maps mode 3 to option 1 and any other mode to
    // option 0; the angle method does the same with mode 4.
    for (const PropertyRow& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

const PropertyGroupRow* FindPropertyGroup(IShape::eType type)
{
    using P = Properties;
    // The order of the two ids is kept in the group. The polyline has a single item, so its second
    // id is the 0 that marks an empty slot and must be skipped, not looked up.
    static const PropertyGroupRow kGroups[] = {
        {IShape::eMeasureCircle, L"円", {P::eCircleMode, P::eCircleCenter}},
        {IShape::eMeasureArc, L"円弧", {P::eArcCenter, P::eArcClose}},
        {IShape::eMeasureAngle, L"角度", {P::eAngleMode, P::eAngleLarge}},
        {IShape::eMeasurePolyline, L"周囲長", {P::ePolylineClose, 0}},
        {IShape::eMeasureCircleDistance, L"円と円の距離", {P::eCtoC, P::eCtoCCenter}},
        {IShape::eMeasureAutoArea, L"自動", {P::eAutoAreaGradation, P::eAutoAreaSmooth}},
        {IShape::eMeasureAutoWidth, L"自動幅", {P::eAutoWidthMode, P::eAutoWidthGradation}},
        {IShape::eMeasureMCount, L"手動カウント", {P::eMCountStyle, P::eMCountNumber}},
        {IShape::eCommentDot, L"点", {P::eDotStyle, P::eDotSize}},
    };
    for (const PropertyGroupRow& group : kGroups)
        if (group.type == type)
            return &group;
    return nullptr;
}

// Counts the leading non-null entries, so a null between two texts would hide the later ones. The
// close options give 2, the marks 4, and a slider or spin row 0.
int PropertyRow::OptionCount() const
{
    int count = 0;
    // The size is tested before the entry is read: with four texts there is no null to stop at,
    // and options[4] would lie outside the array.
    while (count < int(options.size()) && options[count])
        ++count;
    return count;
}

}  // namespace zel::application::window
