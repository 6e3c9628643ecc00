/*
 * Turns a type code into a new shape through three fixed tables, one per group of codes. The rows
 * start with a null creator and InstallShapeCreator fills them at run time, so nothing here
 * depends on the concrete classes. A lookup searches the table for the row, loads its creator and
 * calls it. ShapeFactory(type) only picks the group and supplies the neutral parameter, then hands
 * over to that group's function.
 */
#include "shape/base/ShapeFactory.h"

#include <atomic>
#include <iterator>

namespace zel::shape::base {

namespace {

// The atomic member makes a row neither copyable nor movable, so the tables are initialised in
// place and passed by reference to Find and Make.
struct Row {
    IShape::eType type;
    std::atomic<ShapeCreator> creator{nullptr};
};

Row gComment[] = {
    {IShape::eCommentLine},      {IShape::eCommentArrow},   {IShape::eCommentFreeline},
    {IShape::eCommentPolyline},  {IShape::eCommentRectangle}, {IShape::eCommentPolygon},
    {IShape::eCommentCircle},    {IShape::eCommentEllipse}, {IShape::eCommentDot},
    {IShape::eCommentText},
};

Row gMeasure[] = {
    {IShape::eMeasureLine},     {IShape::eMeasureCircle},   {IShape::eMeasureArc},
    {IShape::eMeasureAngle},    {IShape::eMeasurePolyline}, {IShape::eMeasureArea},
    {IShape::eMeasureVLine},    {IShape::eMeasureCircleDistance}, {IShape::eMeasureAutoArea},
    {IShape::eMeasureAutoWidth}, {IShape::eMeasureXLine},   {IShape::eMeasureYLine},
    {IShape::eMeasureXYLine},   {IShape::eMeasurePLine},    {IShape::eMeasureMCount},
    {IShape::eMeasureACount},   {IShape::eMeasureACountPickup},
};

Row gSystem[] = {
    {IShape::eSystemGrid},           {IShape::eSystemScale},     {IShape::eSystemScaleInfo},
    {IShape::eSystemCalibrationInfo}, {IShape::eSystemImageInfo}, {IShape::eSystemCalendar},
    {IShape::eSystemRectangle},      {IShape::eSystemLine},
};

// Gives the address of the row inside the table, not a copy, because InstallShapeCreator stores
// through it.
template <size_t N>
Row* Find(Row (&table)[N], IShape::eType type)
{
    for (Row& row : table)
        if (row.type == type)
            return &row;
    return nullptr;
}

template <size_t N>
Shape* Make(Row (&table)[N], IShape::eType type, const ability::IPlot::Param& param)
{
    const Row* row = Find(table, type);
    // Pairs with the release store in InstallShapeCreator: a thread that sees the pointer also
    // sees what the installing thread wrote before it. The pointer is loaded once, so the null
    // test and the call use the same value even if the row changes in between.
    const ShapeCreator creator = row ? row->creator.load(std::memory_order_acquire) : nullptr;
    return creator ? creator(type, param) : nullptr;
}

}  // namespace

bool InstallShapeCreator(IShape::eType type, ShapeCreator creator)
{
    Row* row = Find(gComment, type);
    if (!row)
        row = Find(gMeasure, type);
    if (!row)
        row = Find(gSystem, type);
    if (!row)
        return false;
    row->creator.store(creator, std::memory_order_release);
    return true;
}

Shape* ShapeFactory(IShape::eType type)
{
    const ability::IPlot::Param param(tools::direct2d::pointf(0, 0), nullptr, 0.0, false,
                                      tools::graphic::pointd(0, 0));
    if (IShape::IsComment(type))
        return CommentShapeFactory(type, param);
    if (IShape::IsMeasure(type))
        return MeasureShapeFactory(type, param);
    // The overlay function takes no parameter, so the one built above is dropped here and a
    // default one is used in its place.
    if (IShape::IsSystem(type))
        return SystemShapeFactory(type);
    return nullptr;
}

Shape* CommentShapeFactory(IShape::eType type, const ability::IPlot::Param& param)
{
    return Make(gComment, type, param);
}

Shape* MeasureShapeFactory(IShape::eType type, const ability::IPlot::Param& param)
{
    return Make(gMeasure, type, param);
}

Shape* SystemShapeFactory(IShape::eType type)
{
    return Make(gSystem, type, ability::IPlot::Param());
}

}  // namespace zel::shape::base
