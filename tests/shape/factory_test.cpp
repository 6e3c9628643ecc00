/*
 * Checks the table that maps shape type codes to creator functions, and the default answers of the
 * ability interfaces. InstallShapeCreator fills or empties a row, ShapeFactory makes a shape from
 * the code alone, and the group factories also hand a plot parameter to the creator. The table
 * outlives a single test, so a row left changed is seen by the tests that run later in the same
 * process.
 */
#include "shape/base/ShapeFactory.h"

#include <gtest/gtest.h>

#include <memory>

#include "shape/comment/CommentCatalogue.h"
#include "shape/measure/CircleAreaCatalogue.h"
#include "tests/shape/shape_fixtures.h"

namespace {

using zel::IShape;
using namespace zel::shape;

// Stores the parameter's point as the first point of the shape, which lets a test see what the
// factory passed. The caller owns the returned shape.
base::Shape* MakeWithParam(IShape::eType type, const ability::IPlot::Param& param)
{
    auto* s = new test::StubShape(type);
    s->AddPoint(param.mPoint.x, param.mPoint.y);
    return s;
}

TEST(ShapeFactory, TableByTypeCode)
{
    // Every code that has a row gets the stub; the rest never do.
    const IShape::eType rows[] = {IShape::eCommentLine,  IShape::eCommentText,
                                  IShape::eMeasureLine,  IShape::eMeasureMCount,
                                  IShape::eMeasureACount, IShape::eMeasureACountPickup,
                                  IShape::eSystemGrid,   IShape::eSystemRectangle,
                                  IShape::eSystemLine};
    test::StubFactory stubs({rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7],
                             rows[8]});
    for (IShape::eType type : rows) {
        std::unique_ptr<base::Shape> s(base::ShapeFactory(type));
        ASSERT_TRUE(s) << std::hex << type;
        EXPECT_EQ(s->Type(), type);  // both automatic counts keep their own code
    }
    // These codes have no row at all: nothing can be made from them, and installing a creator is
    // refused with false instead of adding a row.
    const uint32_t none[] = {0x0, 0x100013, 0x100012, 0x100014, 0x100015, 0x10001a, 0x1000007,
                             0x1000008, 0x1000b, 0x20000, 0x10000};
    for (uint32_t code : none) {
        EXPECT_EQ(base::ShapeFactory(static_cast<IShape::eType>(code)), nullptr) << std::hex << code;
        EXPECT_FALSE(base::InstallShapeCreator(static_cast<IShape::eType>(code), &test::MakeStub))
            << std::hex << code;
    }
}

// Here the row exists but its creator is null, and the factories answer null instead of calling
// it.
TEST(ShapeFactory, EmptyRowGivesNull)
{
    // The catalogue fills the comment rows when the library loads: empty one for the test.
    base::InstallShapeCreator(IShape::eCommentEllipse, nullptr);
    EXPECT_EQ(base::ShapeFactory(IShape::eCommentEllipse), nullptr);
    // Puts the catalogue's creators back for later tests, as the second install below does for the
    // circle and area shapes.
    zel::shape::comment::InstallCommentShapes();
    base::InstallShapeCreator(IShape::eMeasureArc, nullptr);
    EXPECT_EQ(base::MeasureShapeFactory(IShape::eMeasureArc, ability::IPlot::Param()), nullptr);
    zel::shape::measure::InstallCircleAreaShapes();
}

TEST(ShapeFactory, GroupFactoriesPassTheParamAndShapeFactoryAZeroOne)
{
    ASSERT_TRUE(base::InstallShapeCreator(IShape::eCommentDot, &MakeWithParam));
    const ability::IPlot::Param param(zel::tools::direct2d::pointf(3, 4), nullptr, 2.0, true,
                                      zel::tools::graphic::pointd(1, 1));
    std::unique_ptr<base::Shape> plotted(base::CommentShapeFactory(IShape::eCommentDot, param));
    std::unique_ptr<base::Shape> pasted(base::ShapeFactory(IShape::eCommentDot));
    // Emptied before the assertion, which would leave the test on failure and keep this creator in
    // the table. Both shapes are already made and do not need the row any more.
    base::InstallShapeCreator(IShape::eCommentDot, nullptr);
    ASSERT_TRUE(plotted && pasted);
    // The plotted shape got the point (3, 4) of the parameter, while ShapeFactory, which takes
    // none, supplied (0, 0).
    EXPECT_EQ(static_cast<test::StubShape&>(*plotted).Points()[0], zel::tools::graphic::pointd(3, 4));
    EXPECT_EQ(static_cast<test::StubShape&>(*pasted).Points()[0], zel::tools::graphic::pointd(0, 0));
    // A group factory only makes its own group's codes.
    EXPECT_EQ(base::MeasureShapeFactory(IShape::eCommentDot, param), nullptr);
}

// The defaults of the abilities' optional operations.
class PlotOnly : public ability::IPlot, public ability::IMove, public ability::ITransform {
public:
    base::Shape* Plot(int, const IPlot::Param&) override { return nullptr; }
    // The only number given here; the default PlotMin must repeat it, which makes the count of
    // points fixed at 4.
    int PlotMax() const override { return 4; }
    base::Shape* EndCreate() override { return nullptr; }
    void CancelPlot(const ability::Parameter&) override {}
    void Move(const ability::IDrag::Param&) override {}
    void Transform(const ability::IDrag::Param&) override {}
};

TEST(ShapeAbilities, DefaultsOfOptionalOperations)
{
    PlotOnly p;
    EXPECT_EQ(p.PlotMin(), 4);
    EXPECT_TRUE(p.IsCancelPlotOnFixCreate());
    EXPECT_TRUE(p.EndMove(ability::Parameter()));
    EXPECT_TRUE(p.EndTransform(ability::Parameter()));
    EXPECT_EQ(p.QueryInterfaceIDestroyAsIPlot(), nullptr);
    const ability::IDrag::Param drag;
    // An unset drag point is (-1, -1), which keeps it apart from a real drag to the origin.
    EXPECT_EQ(drag.mPoint, zel::tools::graphic::pointd(-1, -1));
}

}  // namespace
