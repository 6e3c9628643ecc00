// The edit commands and their enable queries, the view modes and the drawing by layer.

#include <QWidget>

#include "interface/IPainter.h"
#include "tests/shape/ControllerFixture.h"

namespace zel::shape::test {
namespace {

// Adds two shorthands to the shared controller set-up: one places a comment box without any mouse
// input, the other reads where the selected shapes are.
class ControllerCommands : public ControllerWorld {
protected:
    // The box is neither selected nor under construction; a test that needs it selected has to do
    // that itself.
    PlotShape* Note(double l, double t, double r, double b)
    {
        return Put(Comment(), IShape::eCommentRectangle, l, t, r, b);
    }
    // The first point of the selected shapes, one per selected shape.
    std::vector<pointd> SelectedCorners()
    {
        // Follows the selection's order. Comparing the whole vector therefore also checks how many
        // shapes are selected.
        std::vector<pointd> corners;
        for (IShape* s : Selected())
            corners.push_back(static_cast<PlotShape*>(s)->Points()[0]);
        return corners;
    }
};

TEST_F(ControllerCommands, PastesLandTwentyPixelsFurtherEachTime)
{
    Note(100, 100, 150, 130);
    C().SelectAllCommentShape();
    C().Copy();
    EXPECT_TRUE(C().EnablePaste());
    // The offset is counted from the copied shape: 120, 140, then 160. Each paste also selects
    // just its new copy, or the vector would hold more than one corner.
    for (double offset : {20.0, 40.0, 60.0}) {
        C().Paste();
        EXPECT_EQ(SelectedCorners(), std::vector<pointd>{pointd(100 + offset, 100 + offset)}) << offset;
    }
    // The original and three pastes.
    EXPECT_EQ(Comment()->List().Size(), 4);
}

TEST_F(ControllerCommands, CutThenPasteLandsInPlaceThenTwentyFurther)
{
    PlotShape* note = Note(100, 100, 150, 130);
    Note(300, 300, 320, 320);  // not selected, stays
    C().Selection().Add(note);
    // Only the selected note goes; its pointer is not used from here on.
    C().Cut();
    ASSERT_EQ(Comment()->List().Size(), 1);
    EXPECT_TRUE(Selected().empty());
    // After a cut the original place is free, so the first paste needs no offset. The next one
    // would cover it and moves on by 20.
    C().Paste();
    EXPECT_EQ(SelectedCorners(), std::vector<pointd>{pointd(100, 100)});
    C().Paste();
    EXPECT_EQ(SelectedCorners(), std::vector<pointd>{pointd(120, 120)});
}

TEST_F(ControllerCommands, APasteNearTheCornerStaysInsideTheWindow)
{
    Note(740, 550, 780, 590);
    C().SelectAllCommentShape();
    C().Copy();
    C().Paste();
    // The axes are limited separately: downwards 590 + 20 would pass 599, so the shift is only 9
    // and the top goes from 550 to 559.
    EXPECT_EQ(SelectedCorners(), std::vector<pointd>{pointd(759, 559)});  // 780 + 19 = 799
}

TEST_F(ControllerCommands, MeasurementsNeverReachTheClipboard)
{
    PlotShape* line = Put(Measure(), IShape::eMeasureLine, 100, 100, 150, 100);
    C().SelectAllMeasureShape();
    // A measurement can be deleted but not copied or cut, so the two queries have to differ for
    // the same selection.
    EXPECT_FALSE(C().EnableCopyCut());
    EXPECT_TRUE(C().EnableRemove());
    C().Copy();
    EXPECT_FALSE(C().EnablePaste());
    // Cut must not remove what it cannot put on the clipboard, or the measurement would be lost.
    C().Cut();
    EXPECT_EQ(Measure()->List().Size(), 1);
    C().Paste();
    EXPECT_EQ(Comment()->List().Size(), 0);
    // A paste with nothing to insert leaves the selection alone.
    EXPECT_EQ(Selected(), std::vector<IShape*>{line});
}

TEST_F(ControllerCommands, RemoveOfAnOverlayDoesNothing)
{
    // Entering the mode selects its frame, an overlay of the front plane, so Remove has a selected
    // shape that it must refuse.
    C().FileCutSaveMode(true);
    EXPECT_TRUE(C().FileCutSaveMode());
    ASSERT_EQ(C().SelectShapeType(), IShape::eSystem);
    EXPECT_FALSE(C().EnableRemove());
    EXPECT_FALSE(C().EnableCopyCut());
    C().Remove();
    // The seven overlays made at set-up are all still there.
    EXPECT_EQ(Front()->List().Size(), 7);
    EXPECT_EQ(Selected().size(), 1u);
    const auto frame = C().FileCutSaveRect();
    EXPECT_EQ(frame.left, 600);
    EXPECT_EQ(frame.bottom, 560);
    C().FileCutSaveMode(false);
    EXPECT_FALSE(C().FileCutSaveMode());
    EXPECT_TRUE(Selected().empty());

    C().GridEditMode(true);
    // The grid reports a selection type of its own, so the refusal is checked for it separately.
    ASSERT_EQ(C().SelectShapeType(), IShape::eSystemGrid);
    C().Remove();
    EXPECT_EQ(Back()->List().Size(), 1);
    C().GridEditMode(false);
}

TEST_F(ControllerCommands, RemoveOfMeasurementsRenumbersAndReturnsToSelectMode)
{
    Put(Measure(), IShape::eMeasureLine, 100, 100, 150, 100);
    Put(Measure(), IShape::eMeasureLine, 100, 200, 150, 200);
    // A creation mode is armed first, so that the return to select mode can be seen.
    C().Mode(IShape::eMeasureLine);
    C().Selection().Add(Measure()->List()[0]);
    // Forgets the calls made while the lines were put in, so that just those of Remove are
    // counted.
    Measure()->mCalls.clear();
    C().Remove();
    EXPECT_EQ(Measure()->List().Size(), 1);
    EXPECT_EQ(Measure()->Count("Update(measure,renumber)"), 1);
    EXPECT_EQ(mApplication.Count("ChangeMode"), 1);
    EXPECT_EQ(C().Mode(), IShape::eNone);

    Note(100, 100, 150, 130);
    C().SelectAllCommentShape();
    mApplication.Clear();
    C().Remove();
    EXPECT_EQ(Comment()->List().Size(), 0);
    // Removing comments sends no mode change; that belongs to measurements.
    EXPECT_EQ(mApplication.Count("ChangeMode"), 0);
}

TEST_F(ControllerCommands, RemoveWhileHalfPlottedDiscardsTheHalfPlottedShape)
{
    // The polyline selects itself when plotted, so Remove finds it in the selection.
    base::InstallShapeCreator(IShape::eCommentPolyline, [](IShape::eType t, const ability::IPlot::Param& p) {
        // Builds the fixture's usual shape but lets it select itself during plotting, which puts a
        // half-plotted shape into the selection.
        auto* shape = static_cast<PlotShape*>(MakePlotShape(t, p));
        shape->mSelectOnPlot = true;
        return static_cast<base::Shape*>(shape);
    });
    C().Mode(IShape::eCommentPolyline);
    Click(10, 10);
    Click(50, 50);
    ASSERT_TRUE(C().IsConstruction());
    ASSERT_EQ(C().SelectShapeType(), IShape::eComment);
    EXPECT_FALSE(C().EnableRemoveAll());  // half plotted, though the plane holds a shape
    // The shape is reachable in two ways here, as a selected one and as the one under
    // construction, yet it has to be discarded exactly once.
    C().Remove();
    EXPECT_FALSE(C().IsConstruction());
    EXPECT_EQ(Comment()->List().Size(), 0);
    EXPECT_EQ(C().Mode(), IShape::eNone);
    // Nothing plots into the removed shape afterwards.
    MoveTo(70, 70);
    Double(70, 70);
    Right(70, 70);
    EXPECT_EQ(Comment()->List().Size(), 0);
}

TEST_F(ControllerCommands, RemoveWhileAnotherShapeIsSelectedAlsoDiscardsTheHalfPlottedOne)
{
    PlotShape* note = Note(300, 300, 350, 330);
    C().Mode(IShape::eCommentPolyline);
    Click(10, 10);
    ASSERT_TRUE(C().IsConstruction());
    // The selection now holds the note but not the polyline, so removing the selected shapes alone
    // would leave the polyline behind.
    C().Selection().Add(note);
    C().Remove();
    EXPECT_EQ(Comment()->List().Size(), 0);  // no unfinished polyline is left behind
    EXPECT_FALSE(C().IsConstruction());
}

TEST_F(ControllerCommands, RemoveAllWhileHalfPlottedForgetsTheShape)
{
    Note(100, 100, 150, 130);
    C().Mode(IShape::eCommentPolyline);
    Click(300, 300);
    ASSERT_TRUE(C().IsConstruction());
    // The enable query refuses this state, but the command can still be called and has to drop its
    // reference to the shape as well.
    C().RemoveAll();
    EXPECT_EQ(Comment()->List().Size(), 0);
    EXPECT_FALSE(C().IsConstruction());
    MoveTo(320, 320);
    Right(320, 320);  // leaves the mode; reaches no freed shape
    EXPECT_EQ(C().Mode(), IShape::eNone);
}

TEST_F(ControllerCommands, EnableQueries)
{
    // With empty planes, no selection and nothing copied, these four queries answer no.
    EXPECT_FALSE(C().EnableRemoveAll());
    EXPECT_FALSE(C().EnableRemove());
    EXPECT_FALSE(C().EnableSelectComment());
    EXPECT_FALSE(C().EnablePaste());
    C().Mode(IShape::eCommentLine);
    // The first click already puts the line into the comment plane. That is enough for selecting
    // comments but not for removing all, which waits until the shape is finished.
    Click(10, 10);  // half plotted
    EXPECT_FALSE(C().EnableRemoveAll());
    EXPECT_TRUE(C().EnableSelectComment());
    EXPECT_FALSE(C().EnableSelectMeasure());
    // The second click completes the two-point line and selects it, so the commands that need a
    // selection become available too.
    Click(60, 60);  // finished and selected
    EXPECT_TRUE(C().EnableRemoveAll());
    EXPECT_TRUE(C().EnableRemove());
    EXPECT_TRUE(C().EnableCopyCut());
}

TEST_F(ControllerCommands, ZOrderKeepsTheSelectionOrder)
{
    PlotShape* a = Note(100, 100, 150, 130);
    PlotShape* b = Note(200, 100, 250, 130);
    PlotShape* x = Note(300, 100, 350, 130);
    C().Selection().Add(a);
    C().Selection().Add(b);
    // True moves the selected shapes to the end of the list: a, b, x becomes x, a, b.
    C().ZOrder(true);
    EXPECT_EQ(Comment()->List()[0], x);
    EXPECT_EQ(Comment()->List()[1], a);
    EXPECT_EQ(Comment()->List()[2], b);
    // False moves them to the start. Taking them one by one in list order would give b, a, x, so
    // the order within the selection needs care here.
    C().ZOrder(false);
    EXPECT_EQ(Comment()->List()[0], a);
    EXPECT_EQ(Comment()->List()[1], b);
    EXPECT_EQ(Comment()->List()[2], x);
}

// ---- modes -----------------------------------------------------------------------------

TEST_F(ControllerCommands, GridEditRestoresEachPlanesVisibility)
{
    // One plane is hidden beforehand, so that leaving the mode by simply showing every plane would
    // fail the test.
    C().ShowCommentPlane(false);
    C().GridEditMode(true);
    EXPECT_TRUE(Back()->Visible());
    EXPECT_FALSE(Measure()->Visible());
    EXPECT_FALSE(Front()->Visible());
    EXPECT_FALSE(Comment()->Visible());
    // The grid is the back plane's only shape and is selected on entry, ready to be edited.
    EXPECT_EQ(Selected(), std::vector<IShape*>{Back()->List()[0]});
    C().GridEditMode(false);
    EXPECT_TRUE(Back()->Visible());
    EXPECT_TRUE(Measure()->Visible());
    EXPECT_TRUE(Front()->Visible());
    EXPECT_FALSE(Comment()->Visible());
    // Entering and leaving both change what is visible, so at least two full redraws are expected.
    EXPECT_GE(mRenderer.Count("RenderAll"), 2);
}

TEST_F(ControllerCommands, ManualCalibrationPlacesTheLineAcrossTheWindow)
{
    QWidget window;
    // The line runs from a quarter to three quarters of the width at half the height: 250 to 750
    // at y = 300, hence the length of 500.
    window.resize(1000, 600);
    mView.mView = &window;
    C().ManualCalibMode(true);
    auto* line = static_cast<PlotShape*>(C().SystemShape(IShape::eSystemLine));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(line->Points()[0], pointd(250, 300));
    EXPECT_EQ(line->Points()[1], pointd(750, 300));
    EXPECT_EQ(Selected(), std::vector<IShape*>{line});
    EXPECT_DOUBLE_EQ(C().ManualCalibLineLength(), 500.0);
    EXPECT_FALSE(Comment()->Visible());
    C().ManualCalibMode(false);
    EXPECT_FALSE(line->IsVisible());
    EXPECT_TRUE(Comment()->Visible());
    // The window is a local and dies before the fixture, so the view must not keep its address.
    mView.mView = nullptr;
}

TEST_F(ControllerCommands, AutomaticCountEnteredTwiceStillRestoresTheView)
{
    mSetting.LabelDisp() = 2;
    Put(Measure(), IShape::eMeasureLine, 100, 100, 150, 100);
    C().AutoCountMode(true);
    // The second entry must not save the state again: it would store label setting 0 and hidden
    // planes as the state to go back to.
    C().AutoCountMode(true);
    EXPECT_FALSE(Back()->Visible());
    EXPECT_FALSE(Front()->Visible());
    EXPECT_FALSE(Comment()->Visible());
    EXPECT_EQ(mSetting.LabelDisp(), 0);
    EXPECT_FALSE(Measure()->List()[0]->IsVisible());
    C().AutoCountMode(false);
    EXPECT_FALSE(C().AutoCountMode());
    EXPECT_TRUE(Back()->Visible());
    EXPECT_TRUE(Front()->Visible());
    EXPECT_TRUE(Comment()->Visible());
    EXPECT_EQ(mSetting.LabelDisp(), 2);
    EXPECT_TRUE(Measure()->List()[0]->IsVisible());
    // One refresh for the whole sequence, even though the mode was entered twice.
    EXPECT_EQ(Measure()->Count("RefreshAutoCounts"), 1);
}

// The label setting is every picture's: a picture closed while its count hides the labels
// gives the setting back, or no picture would show a label again.
TEST_F(ControllerCommands, APictureClosedInTheAutomaticCountGivesTheLabelsBack)
{
    mSetting.LabelDisp() = 2;
    C().AutoCountMode(true);
    EXPECT_EQ(mSetting.LabelDisp(), 0);
    // The controller goes while the mode is still on, so its destruction has to do what leaving
    // the mode would have done for the labels.
    mController.reset();
    EXPECT_EQ(mSetting.LabelDisp(), 2);
}

TEST_F(ControllerCommands, AutomaticCountKeepsAHiddenCommentPlaneHidden)
{
    C().ShowCommentPlane(false);
    C().AutoCountMode(true);
    C().AutoCountMode(false);
    EXPECT_FALSE(Comment()->Visible());
    // Each plane gets its own earlier state back: the front one is shown again while the comment
    // plane stays hidden.
    EXPECT_TRUE(Front()->Visible());
}

TEST_F(ControllerCommands, VisibilitySetters)
{
    // Drops the calls from set-up, since the list is compared exactly below.
    mRenderer.Clear();
    C().ShowSystemShape(IShape::eSystemGrid, false);
    EXPECT_FALSE(C().ShowSystemShape(IShape::eSystemGrid));
    // The choice is also written to the settings as the default for this overlay.
    EXPECT_FALSE(mSetting.DefaultVisibleShape(IShape::eSystemGrid));
    // The order counts: the back plane has to be marked as outdated before the view is rendered.
    EXPECT_EQ(mRenderer.Calls(), (std::vector<std::string>{"InvalidateBackPlane", "Render"}));
    C().ShowSystemShape(IShape::eSystemGrid, true);
    // This switch covers the front plane only. The grid lies on the back plane and keeps showing.
    C().ShowSystemPlane(false);
    EXPECT_FALSE(C().ShowSystemPlane());
    EXPECT_TRUE(Back()->Visible());
    EXPECT_TRUE(C().ShowSystemShape(IShape::eSystemGrid));
}

TEST_F(ControllerCommands, ManualCountGroupCountsTheManualCounts)
{
    Put(Measure(), IShape::eMeasureMCount, 10, 10, 20, 20);
    Put(Measure(), IShape::eMeasureLine, 100, 100, 150, 100);
    Put(Measure(), IShape::eMeasureMCount, 30, 30, 40, 40);
    // Two of the three measurements have the manual count type; the line is passed over.
    EXPECT_EQ(C().ManualCountGroup(), 2);
}

// ---- drawing ---------------------------------------------------------------------------

class GuiControllerDraw : public ControllerWorld {
protected:
    // Counts the pixels of exactly this colour. The comparison includes alpha, so blended edge
    // pixels are left out.
    static int Count(IPainter& painter, const QColor& colour)
    {
        const QImage& image = *painter.Bitmap().Image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }
};

TEST_F(GuiControllerDraw, LayersDrawTheirPlanesAndNothingOutsideOneToSix)
{
    PlotShape* note = Put(Comment(), IShape::eCommentRectangle, 10, 10, 30, 30);
    PlotShape* line = Put(Measure(), IShape::eMeasureLine, 10, 10, 30, 10);
    IPainter painter;
    painter.Create(64, 64);
    painter.Begin(true);
    // The picture's layer and the one past the last have no planes.
    const eViewLayer pastTheLast = static_cast<eViewLayer>(kViewLayers);
    // Five layers are drawn but only two of them show these shapes. Had a layer without a plane
    // been mapped to one, a render count of 2 would show it.
    for (eViewLayer layer : {eLayerPicture, pastTheLast, eLayerSelection, eLayerMeasure, eLayerComment})
        C().Draw(layer, painter);
    EXPECT_EQ(line->mRendered, 1);
    EXPECT_EQ(note->mRendered, 1);
    painter.End();
    EXPECT_EQ(Count(painter, QColor(0, 255, 0)), 0);  // no grips: nothing selected

    C().Selection().Add(note);
    painter.Begin(true);
    // The selected note now gets its grips, which are drawn in pure green.
    C().Draw(eLayerSelection, painter);
    painter.End();
    EXPECT_GT(Count(painter, QColor(0, 255, 0)), 0);
}

TEST_F(GuiControllerDraw, APlaneDrawsOnItsLayerOnlyWhileItShowsAShape)
{
    // The view keeps a transparent layer as it is when its plane draws nothing.
    EXPECT_FALSE(C().DrawsOn(eLayerMeasure));
    EXPECT_FALSE(C().DrawsOn(eLayerComment));
    EXPECT_TRUE(C().DrawsOn(eLayerSelection));  // not a plane: asked to draw every time
    EXPECT_TRUE(C().DrawsOn(eLayerEdgeMarker));
    PlotShape* line = Put(Measure(), IShape::eMeasureLine, 10, 10, 30, 10);
    EXPECT_TRUE(C().DrawsOn(eLayerMeasure));
    EXPECT_FALSE(C().DrawsOn(eLayerComment));
    // The shape is still in the plane, but a hidden one does not count as something to draw.
    line->Visible() = false;
    EXPECT_FALSE(C().DrawsOn(eLayerMeasure));
    line->Visible() = true;
    // The reverse case: the shape is visible and its plane is not.
    Measure()->Visible() = false;
    EXPECT_FALSE(C().DrawsOn(eLayerMeasure));
}

TEST_F(GuiControllerDraw, EdgeMarkerUsesTheCursorColourAndAnIndexOutOfRangeFallsBackToRed)
{
    // Two valid indices, blue and white, and one index beyond each end of the range; neither valid
    // colour is red, so the fallback cannot be mistaken for them.
    struct Case {
        int index;
        QColor colour;
    } cases[] = {{2, QColor(0, 0, 255)}, {7, QColor(255, 255, 255)}, {12, QColor(255, 0, 0)},
                 {-3, QColor(255, 0, 0)}};
    for (const Case& c : cases) {
        mSetting.CursorColor() = c.index;
        mView.mMouse.mEdge = pointf(20, 20);
        IPainter painter;
        painter.Create(40, 40);
        painter.Begin(true);
        C().Draw(eLayerEdgeMarker, painter);
        painter.End();
        const QImage& image = *painter.Bitmap().Image();
        // Four pixels right of the edge point lies on the marker, while the point itself stays
        // transparent so that the picture shows through.
        EXPECT_EQ(image.pixelColor(24, 20).rgb(), c.colour.rgb()) << c.index;
        EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0) << c.index;
    }
}

}  // namespace
}  // namespace zel::shape::test
