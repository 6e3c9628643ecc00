#pragma once

#include <vector>

#include "interface/IShape.h"
#include "interface/container/array.h"
#include "tools/direct2d/types.h"
#include "tools/string.h"

namespace zel {

class IMeasureSetting;
class IShapeController;

// The one way the properties window and the ribbon read and change how shapes are drawn and
// how measurements behave. It works on the defaults of the measure setting (for shapes made
// later) and on the shapes selected in the active view, through their records.
//
// The selection is a snapshot taken by ChangeSelect; the shapes and the controller are not
// owned. A controller that goes (its view closing) calls Forget with itself instead of
// handing its emptied selection over, so no setter reaches a controller that is gone, and
// the helper stays with the active view's (or gets it at that view's next activation). GUI thread only; the records are changed without a lock of its
// own (the controller's operations lock as they need).
//
// The type argument of the queries and setters chooses the default record and, for the label
// code 0x100013, the labels of the selected measurements instead of the selection.
// Colours come and go in the byte order of a 0x00BBGGRR colour value.
class IPropertyHelper {
public:
    // A font as the font dialog gives it: the face, the character height in pixels (the
    // dialog's negative form or a positive cell height), the weight 1..1000, italic.
    struct FontSpec {
        const wchar_t* face = nullptr;
        int height = 0;
        int weight = 400;
        bool italic = false;
    };

    IPropertyHelper();
    IPropertyHelper(const IPropertyHelper&) = default;
    IPropertyHelper& operator=(const IPropertyHelper&) = default;
    virtual ~IPropertyHelper() = default;

    void ChangeSelect(IShapeController* controller);
    // Drops the controller (and the selection taken from it) when its view goes.
    void Forget(IShapeController* controller);

    // --- drawing properties -----------------------------------------------------------
    tools::direct2d::dash_style LineStyle(IShape::eType t) const;
    // The width as the user sees it: 1.0 shows as "0.5", any other w as w - 1, no decimals.
    tools::string GetLineWidth(IShape::eType t) const;
    tools::direct2d::color LineColor(IShape::eType t) const;
    // Percent, 100 - alpha x 100 rounded half away from zero.
    int GetLineTransparency(IShape::eType t) const;
    int GetLineSStyle(IShape::eType t) const;
    int GetLineEStyle(IShape::eType t) const;
    tools::direct2d::color BackColor(IShape::eType t) const;
    int GetBackTransparency(IShape::eType t) const;
    tools::string FontName(IShape::eType t) const;
    float GetFontSize(IShape::eType t) const;
    bool GetFontBold(IShape::eType t) const;
    bool GetFontItalic(IShape::eType t) const;
    tools::direct2d::color GetFontColor(IShape::eType t) const;

    // Setters; the forms without a type take the first selected shape's and do nothing while
    // nothing is selected.
    void LineStyle(IShape::eType t, tools::direct2d::dash_style dash);
    void LineStyle(tools::direct2d::dash_style dash);
    // The text as the user typed it: "0.5" is 1.0, any other v is v + 1; a text that is no
    // finite number changes nothing.
    void SetLineWidth(IShape::eType t, const wchar_t* text);
    void SetLineWidth(const wchar_t* text);
    void LineRGB(IShape::eType t, uint32_t colorref);
    void LineRGB(uint32_t colorref);
    // Percent held within 0..100, so alpha stays within 0..1.
    void SetLineTransparency(IShape::eType t, int percent);
    void SetLineTransparency(int percent);
    void SetLineSStyle(IShape::eType t, int style);
    void SetLineSStyle(int style);
    void SetLineEStyle(IShape::eType t, int style);
    void SetLineEStyle(int style);
    void BackRGB(IShape::eType t, uint32_t colorref);
    void BackRGB(uint32_t colorref);
    void SetBackTransparency(IShape::eType t, int percent);
    void SetBackTransparency(int percent);
    void Font(IShape::eType t, const FontSpec& font);
    void Font(const FontSpec& font);
    void FontName(IShape::eType t, const wchar_t* name);
    void FontName(const wchar_t* name);
    void SetFontSize(IShape::eType t, float size);
    void SetFontSize(float size);
    void SetFontBold(IShape::eType t, bool bold);
    void SetFontBold(bool bold);
    void SetFontItalic(IShape::eType t, bool italic);
    void SetFontItalic(bool italic);
    void SetFontColor(IShape::eType t, uint32_t colorref);
    void SetFontColor(uint32_t colorref);

    // --- measurement options ----------------------------------------------------------
    int CircleMode() const;
    bool CircleDrawCenter() const;
    bool ArcClose() const;
    bool ArcDrawCenter() const;
    int AngleMode() const;
    bool AngleLarge() const;
    bool PolyLineClose() const;
    bool CircleDistanceCtoC() const;
    bool CircleDistanceDrawCenter() const;
    int AutoAreaGradation() const;
    int AutoAreaSmooth() const;
    int AutoWidthMode() const;
    int AutoWidthGradataion() const;
    // -2 while anything is selected.
    int MCountGroup() const;
    int MCountStyle() const;
    bool MCountShowNumber() const;
    int CommmentDotStyle() const;
    // The dot size as an index: 2 is 0, 4 is 1, 8 is 2, any other size 0.
    int CommmentDotSize() const;

    void CircleMode(int mode);
    void CircleDrawCenter(bool on);
    void ArcClose(bool on);
    void ArcDrawCenter(bool on);
    void AngleMode(int mode);
    void AngleLarge(bool on);
    void PolyLineClose(bool on);
    void CircleDistanceCtoC(bool on);
    void CircleDistanceDrawCenter(bool on);
    void AutoAreaGradation(int value);
    void AutoAreaSmooth(int value);
    void AutoWidthMode(int mode);
    void AutoWidthGradataion(int value);
    void MCountGroup(int group);
    void MCountStyle(int style);
    void MCountShowNumber(bool on);
    void CommmentDotStyle(int style);
    // Index 0 is size 2, 1 is 4, 2 is 8, any other index 2.
    void CommmentDotSize(int index);

    // Marks the layer of the controller's selection group for redrawing, then redraws.
    static void Redraw(IShapeController* controller);

    // Red and blue exchanged, alpha 0.
    static tools::direct2d::color _Conv(const tools::direct2d::color& c) noexcept;

    const tools::container::array<IShape*>& Selection() const noexcept { return mSelection; }
    const std::vector<IShape*>& Labels() const noexcept { return mLabels; }

private:
    template <class R, class Read>
    auto _Query(IShape::eType t, bool labelPath, Read read) const;
    template <class O, class Read, class Fallback>
    auto _Option(Read read, Fallback fallback) const;
    template <class R, class Def, class Rec>
    void _Apply(IShape::eType t, Def def, Rec rec);
    template <class O, class Write>
    void _ApplyOption(Write write);
    void _Invalidate();
    void _UpdateMeasureView();
    bool _FirstType(IShape::eType& t) const;

    IMeasureSetting* mSetting;
    IShapeController* mController = nullptr;
    tools::container::array<IShape*> mSelection;
    std::vector<IShape*> mLabels;
    bool mSelected = false;
};

}  // namespace zel
