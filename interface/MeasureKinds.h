#pragma once

// The measurement types a user can draw, one row each: the type code, the command that puts
// the controller into drawing it, the prefix of its result names, whether it has settings of
// its own (a panel in the ribbon beside the measuring tools, a group in the property panel)
// and the icon its command shows in the ribbon and the toolbar of the language bundles. The
// command ids (control/custom/CommandIds.h), the result names (IShape::Prefix), the view's
// creation commands, the ribbon and the property panel read it.
//
// The codes and command ids are stored values (in pictures' shape records and in the
// bundles' descriptions): a row is only ever added, never renumbered.

#include "interface/IShape.h"

namespace zel {

struct MeasureKind {
    IShape::eType type;
    unsigned command;
    const wchar_t* prefix;
    bool options;
    const char* icon;
};

// clang-format off
inline constexpr MeasureKind kMeasureKinds[] = {
    // type                          command prefix  options icon
    {IShape::eMeasureLine,            400, L"L",  false, "measure-length"},
    {IShape::eMeasureCircle,          401, L"BC", true,  "measure-circle"},
    {IShape::eMeasureArc,             402, L"BA", true,  "measure-arc"},
    {IShape::eMeasureAngle,           403, L"AN", true,  "measure-angle"},
    {IShape::eMeasurePolyline,        404, L"TR", true,  "measure-polyline"},
    {IShape::eMeasureArea,            405, L"PG", false, "measure-area"},
    {IShape::eMeasureVLine,           406, L"PP", false, "measure-perpendicular"},
    {IShape::eMeasureCircleDistance,  407, L"CC", true,  "measure-circle-distance"},
    {IShape::eMeasureAutoArea,        408, L"AM", true,  "measure-auto-area"},
    {IShape::eMeasureAutoWidth,       409, L"AW", true,  "measure-auto-width"},
    // the horizontal and vertical distances' prefixes are crossed: stored names depend on it
    {IShape::eMeasureXLine,           410, L"YY", false, "measure-horizontal"},
    {IShape::eMeasureYLine,           411, L"XX", false, "measure-vertical"},
    {IShape::eMeasureXYLine,          412, L"XY", false, "measure-diagonal"},
    {IShape::eMeasurePLine,           413, L"PL", false, "measure-reference-lines"},
    {IShape::eMeasureMCount,          414, L"G",  true,  "measure-manual-count"},
    // the two automatic counts have option dialogs of their own instead of a panel
    {IShape::eMeasureACount,          415, L"AT", false, "measure-auto-count"},
    {IShape::eMeasureACountPickup,    416, L"AC", false, "measure-pickup-count"},
};
// clang-format on

// The row of a type code; null for a code without one (labels, children, comments, ...).
constexpr const MeasureKind* FindMeasureKind(IShape::eType type)
{
    for (const MeasureKind& kind : kMeasureKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The row of a command id; null for any other command.
constexpr const MeasureKind* FindMeasureCommand(unsigned command)
{
    for (const MeasureKind& kind : kMeasureKinds)
        if (kind.command == command)
            return &kind;
    return nullptr;
}

// The command id of a type that has a row (a compile-time error for any other).
consteval unsigned MeasureCommand(IShape::eType type)
{
    for (const MeasureKind& kind : kMeasureKinds)
        if (kind.type == type)
            return kind.command;
    throw "a measurement type without a row";
}

}  // namespace zel
