// The measure list and the statistics list: one tab per document following the active one,
// rows read from the document's controller when shown, selection both ways, the statistics
// columns shown only with values, column widths shared by the tabs and kept in local.xml.

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QResource>
#include <QTabWidget>

#include "application/window/BundleMenu.h"
#include "application/window/ColumnWidths.h"
#include "application/window/MeasureList.h"
#include "application/window/StatisticsList.h"
#include "control/custom/OutputListCtrl.h"
#include "control/custom/QtText.h"
#include "interface/ILanguage.h"
#include "tests/application/ImagingDialogFakes.h"
#include "tests/application/OutputListFixture.h"
#include "tests/application/ServerConnectorFixture.h"

namespace zel::test {
namespace {

using application::window::MeasureList;
using application::window::OutputList;
using application::window::StatisticsList;
using control::Lookup;
using control::custom::OutputListCtrl;

// These tests drive the two list windows through a fake application and read the results back from
// the Qt models, selections and headers. The fixture opens two documents, a.png and b.png, and
// enters their camera views in mApp, where a view is found by the document's address. A test then
// puts rows or statistics into a document's fake controller and calls UpdateList, ChangeSelect or
// OnClick on the window. The controller records the selections sent back to it, so both directions
// can be checked. Width and language tests also write settings, and one restarts them to see what
// was kept.
class GuiOutputListWorld : public RestartableSettings {
protected:
    void SetUp() override
    {
        // mRoot is inherited and the documents below save their pictures under it, so the base
        // setup has to come first.
        RestartableSettings::SetUp();
        mUnits = new IUnit();
        // The headings expected with "(μm)" and "(μm^2)" rest on this starting unit; the
        // statistics test later switches the same setting to mm.
        mSetting.mUnit = IUnit::um;
        mApp.mMeasureSetting = &mSetting;
        for (const char* name : {"a.png", "b.png"}) {
            // The unique_ptr keeps a document in place while the vector grows. Document() is the
            // address of one of its members and mViews keeps a pointer to its view, so a document
            // stored by value would leave both dangling when moved.
            mDocuments.push_back(std::make_unique<OpenDocument>(mRoot.string(), name));
            mApp.mViews[mDocuments.back()->Document()] = &mDocuments.back()->view;
        }
    }
    void TearDown() override
    {
        // The windows are locals of the test bodies, so they are gone before their documents are.
        // mApp.mViews still holds the old view pointers after this, so no view may be looked up
        // from here on.
        mDocuments.clear();
        mUnits->Terminate();
        RestartableSettings::TearDown();
    }

    OpenDocument& Doc(size_t i) { return *mDocuments[i]; }

    // Reads the model and not the header, so hidden columns are included. A cell without data
    // becomes an empty string, which lets a test compare a vanished row with four empty texts.
    static QStringList Row(QAbstractItemView* list, int row)
    {
        QStringList texts;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            texts << list->model()->index(row, column).data().toString();
        return texts;
    }
    static QStringList Titles(QAbstractItemView* list)
    {
        QStringList texts;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            texts << list->model()->headerData(column, Qt::Horizontal).toString();
        return texts;
    }
    // Counts a row when all its columns are selected, as selectedRows() does, which gives one
    // index per row.
    static std::vector<int> SelectedRows(QAbstractItemView* list)
    {
        std::vector<int> rows;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // Qt promises no order for the selected rows; sorting makes the result comparable with a
        // plain list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Replaces the controller's measurements without telling the window, so a test has to call
    // UpdateList before the row count follows. Row i is named L(i+1) and valued 10*(i+1), so row 1
    // reads L2, 長さ, 20.00, μm. Its shape is the address of cell i in mShapes, which limits count
    // to 64.
    void Rows(OpenDocument& doc, int count)
    {
        doc.controller.mItems.clear();
        for (int i = 0; i < count; ++i)
            doc.controller.mItems.push_back(std::make_unique<FakeItem>(
                std::vector<std::wstring>{L"L" + std::to_wstring(i + 1), L"長さ", std::to_wstring(10 * (i + 1)) + L".00",
                                          L"μm"},
                ShapeAt(mShapes, size_t(i))));
    }

    IUnit* mUnits = nullptr;
    application::test::FakeMeasureSetting mSetting;
    DocumentApplication mApp;
    std::vector<std::unique_ptr<OpenDocument>> mDocuments;
    // Sized once and not resized afterwards, because ShapeAt hands out the addresses of these
    // cells as shapes. The cells' values play no part.
    std::vector<int> mShapes = std::vector<int>(64);
};

// The three empty classes share the fixture and differ in the suite name alone: tests of the
// measure list, of the statistics list, and of what both have in common.
class GuiMeasureList : public GuiOutputListWorld {};
class GuiStatisticsList : public GuiOutputListWorld {};
class GuiOutputList : public GuiOutputListWorld {};

TEST_F(GuiMeasureList, RowsAndTextsComeFromTheControllerWhenShown)
{
    MeasureList window;
    window.AddDocument(Doc(0).Document());
    QAbstractItemView* list = window.FindList(Doc(0).Document());
    ASSERT_TRUE(list);
    EXPECT_EQ(0, list->model()->rowCount()) << "no measurements, no rows";
    EXPECT_EQ(QStringList({Lookup(L"ラベル名"), Lookup(L"項目"), Lookup(L"結果"), Lookup(L"単位")}), Titles(list));

    Rows(Doc(0), 3);
    window.UpdateList(Doc(0).Document());
    ASSERT_EQ(3, list->model()->rowCount());
    EXPECT_EQ(QStringList({"L2", "長さ", "20.00", "μm"}), Row(list, 1));
    // The alignment may carry a vertical flag as well, so the horizontal bit is masked out before
    // comparing.
    EXPECT_EQ(Qt::AlignRight, list->model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(Qt::AlignLeft, list->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);

    // Rows the controller no longer holds show nothing until the next update.
    Rows(Doc(0), 1);
    // The model still counts three rows while the controller holds one. Row 2 must come out empty
    // instead of reaching past the end of the new list.
    EXPECT_EQ(QStringList({"", "", "", ""}), Row(list, 2));
    // The text is changed in place with no UpdateList after it, so the new value can appear only
    // if the cell asks the controller again.
    Doc(0).controller.mItems[0]->mTexts[2] = L"12.50";
    EXPECT_EQ("12.50", Row(list, 0)[2]) << "read when shown";
    window.UpdateList(Doc(0).Document());
    // The update brings the count from 3 down to 1, so the text below has one heading line and one
    // row. In it a separator follows the last cell of a line too.
    EXPECT_EQ(1, list->model()->rowCount());

    // The copy and the CSV file of the control take these rows.
    EXPECT_EQ(Lookup(L"ラベル名") + "\t" + Lookup(L"項目") + "\t" + Lookup(L"結果") + "\t" + Lookup(L"単位") +
                  "\t\nL1\t長さ\t12.50\tμm\n",
              static_cast<OutputListCtrl*>(list)->ToString(u'\t'));
}

TEST_F(GuiMeasureList, OneTabPerDocumentFollowsTheActiveDocument)
{
    MeasureList window;
    window.AddDocument(Doc(0).Document());
    window.AddDocument(Doc(1).Document());
    // Adding a document a second time must not open another tab, hence two tabs after three calls.
    window.AddDocument(Doc(1).Document());
    QTabWidget* tabs = window.Tabs();
    ASSERT_EQ(2, tabs->count());
    EXPECT_EQ("a.png", tabs->tabText(0));
    EXPECT_EQ("b.png", tabs->tabText(1));
    EXPECT_EQ(Doc(1).file.Path().Safe(),
              static_cast<OutputListCtrl*>(window.FindList(Doc(1).Document()))->DocumentPath().toStdWString());

    window.Active(Doc(1).Document());
    EXPECT_EQ(window.FindList(Doc(1).Document()), tabs->currentWidget());
    window.Active(Doc(0).Document());
    EXPECT_EQ(window.FindList(Doc(0).Document()), tabs->currentWidget());

    // A document without a tab changes nothing.
    int stranger = 0;
    // Points at an int and is not entered in mApp.mViews, so CameraView() gives null for it. It
    // serves as a key alone; reading it as a document would be invalid.
    auto* unknown = reinterpret_cast<measure::main::Document*>(&stranger);
    EXPECT_EQ(nullptr, window.FindList(unknown));
    window.UpdateList(unknown);
    window.ChangeSelect(unknown);
    window.RemoveDocument(unknown);
    window.Active(unknown);
    EXPECT_EQ(2, tabs->count());

    // Removing the first document moves the second tab to index 0, so a tab's index does not
    // identify its document for long.
    window.RemoveDocument(Doc(0).Document());
    ASSERT_EQ(1, tabs->count());
    EXPECT_EQ(nullptr, window.FindList(Doc(0).Document()));
    EXPECT_EQ("b.png", tabs->tabText(0));
}

TEST_F(GuiMeasureList, TheImagesSelectionMarksItsRowsAndAClickSelectsInTheImage)
{
    MeasureList window;
    // A height of 120 pixels cannot hold thirty rows of text, so row 28 can be in view only if the
    // list has scrolled to it.
    window.resize(400, 120);
    window.show();
    window.AddDocument(Doc(0).Document());
    Rows(Doc(0), 30);
    // The second and the last measurement have two rows each.
    Doc(0).controller.mItems[2]->mShape = ShapeAt(mShapes, 1);
    // Row 29 now shares shape 28 with row 28, as row 2 shares shape 1 with row 1. Shapes 2 and 29
    // no longer belong to any row.
    Doc(0).controller.mItems[29]->mShape = ShapeAt(mShapes, 28);
    window.UpdateList(Doc(0).Document());
    auto* list = static_cast<OutputListCtrl*>(window.FindList(Doc(0).Document()));

    // The order is deliberately not that of the rows. Shape 28 comes first, so the list has to
    // scroll to row 28 although row 1 is marked as well.
    Doc(0).controller.mSelection = {ShapeAt(mShapes, 28), ShapeAt(mShapes, 1)};
    window.ChangeSelect(Doc(0).Document());
    // Two shapes mark four rows: shape 1 gives rows 1 and 2, shape 28 gives rows 28 and 29.
    EXPECT_EQ((std::vector<int>{1, 2, 28, 29}), SelectedRows(list));
    // The first selected measurement's first row is in view.
    QCoreApplication::processEvents();
    // Partly visible is enough, since a list need not scroll by whole rows.
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(28, 0))));

    Doc(0).controller.mSelection.clear();
    window.ChangeSelect(Doc(0).Document());
    EXPECT_TRUE(SelectedRows(list).empty());

    // The user picks rows 3 and 5: their measurements, in row order, become the selection.
    list->selectionModel()->select(list->model()->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 5 was selected before row 3, yet the controller is expected to get shape 3 first. That
    // tells row order from picking order.
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.OnClick(list);
    // mChosen gets an entry for each SelectMeasureShape call. A count of one therefore also shows
    // that the two ChangeSelect calls and the selecting above sent nothing back to the controller;
    // an echo would let image and list trigger each other.
    ASSERT_EQ(1u, Doc(0).controller.mChosen.size());
    EXPECT_EQ((std::vector<IShape*>{ShapeAt(mShapes, 3), ShapeAt(mShapes, 5)}), Doc(0).controller.mChosen[0]);

    // A click on the list's rows reaches the controller the same way.
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // An item view receives its mouse events through the viewport, and the positions above are in
    // viewport coordinates, so the events go there and not to the list itself.
    QApplication::sendEvent(list->viewport(), &press);
    QApplication::sendEvent(list->viewport(), &release);
    QCoreApplication::processEvents();
    ASSERT_EQ(2u, Doc(0).controller.mChosen.size());
    // A click without modifiers replaces the earlier selection, so rows 3 and 5 are gone and shape
    // 0 stands alone.
    EXPECT_EQ(std::vector<IShape*>{ShapeAt(mShapes, 0)}, Doc(0).controller.mChosen[1]);
}

TEST_F(GuiStatisticsList, SevenNamedRowsAndOnlyTheQuantitiesWithValues)
{
    StatisticsList window;
    window.AddDocument(Doc(0).Document());
    QAbstractItemView* list = window.FindList(Doc(0).Document());
    auto* header = static_cast<OutputListCtrl*>(list)->horizontalHeader();
    // Lists the visible value columns. It starts at 1 because column 0 holds the names of the
    // statistics and is not a quantity.
    const auto shown = [header] {
        std::vector<int> columns;
        for (int column = 1; column < header->count(); ++column)
            if (!header->isSectionHidden(column))
                columns.push_back(column);
        return columns;
    };

    // No measurements: the seven names and no value column.
    Doc(0).Statistics({false, false, false, false, false, false, false});
    window.UpdateList(Doc(0).Document());
    // The seven rows are the kinds of statistics and do not depend on how many quantities have
    // values.
    ASSERT_EQ(7, list->model()->rowCount());
    QStringList names;
    for (int row = 0; row < 7; ++row)
        names << list->model()->index(row, 0).data().toString();
    EXPECT_EQ(QStringList({Lookup(L"最小値"), Lookup(L"最大値"), Lookup(L"範囲"), Lookup(L"平均"), Lookup(L"合計"),
                           Lookup(L"標準偏差"), Lookup(L"サンプル数")}),
              names);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(Lookup(L"長さ") + "(μm)", Titles(list)[1]);
    EXPECT_EQ(Lookup(L"面積") + "(μm^2)", Titles(list)[3]);
    EXPECT_EQ(Lookup(L"角度") + "(°)", Titles(list)[7]);

    // A circle: perimeter, area, radius and diameter.
    Doc(0).Statistics({false, true, true, false, true, true, false});
    window.UpdateList(Doc(0).Document());
    // Quantity i is shown in column i + 1, after the names. The flags set at indexes 1, 2, 4 and 5
    // thus give columns 2, 3, 5 and 6.
    EXPECT_EQ((std::vector<int>{2, 3, 5, 6}), shown());
    // A lower bound and not an equality, because a long heading may need more than the standard
    // width.
    EXPECT_LE(StatisticsList::kValueWidth, header->sectionSize(2));
    // Rows and columns are swapped against the controller's list: column 5 is its item 4, and row
    // 3 is that item's text 3, so the fixture's "4.3" appears.
    EXPECT_EQ("4.3", list->model()->index(3, 5).data().toString()) << "radius, mean";
    // The fixture gives item 0 the text "0.3" here but flags it empty. The flag decides, not the
    // text.
    EXPECT_EQ("", list->model()->index(3, 1).data().toString()) << "no length values";

    // Another unit renames the headers; the columns wait for the next update.
    mSetting.mUnit = IUnit::mm;
    window.ChangeUnit();
    EXPECT_EQ(Lookup(L"半径") + "(mm)", Titles(list)[5]);
    EXPECT_EQ(Lookup(L"面積") + "(mm^2)", Titles(list)[3]);
    // ChangeUnit hides the value columns, so values in the old unit cannot stand under a heading
    // with the new one. UpdateList brings them back.
    EXPECT_TRUE(shown().empty());
    window.UpdateList(Doc(0).Document());
    EXPECT_EQ((std::vector<int>{2, 3, 5, 6}), shown());

    // Without a controller the rows stay seven.
    Doc(0).view.mController = nullptr;
    // The view is still found but has no controller to ask, so the row count cannot come from the
    // statistics list.
    window.UpdateList(Doc(0).Document());
    EXPECT_EQ(7, list->model()->rowCount());
}

// Every heading of both lists shows whole in both languages, also after a larger font; a
// column whose heading is short keeps its width.
TEST_F(GuiOutputList, EveryHeadingFitsItsColumnInBothLanguages)
{
    for (int language : {1, 2}) {
        SCOPED_TRACE(language == 1 ? "Japanese" : "English");
        // The language is chosen in the settings before the texts are initialized, and the windows
        // are created after that, so their headings are in the language of this pass.
        ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/INITIALIZE/LANG", language));
        auto* texts = new ILanguage();
        static_cast<TestEnvironment&>(Env()).SetLanguage(texts);
        texts->Initialize();
        // All seven quantities get values because fits() below also requires that no column is
        // hidden.
        Doc(0).Statistics({true, true, true, true, true, true, true});
        StatisticsList statistics;
        MeasureList measures;
        for (OutputList* window : {static_cast<OutputList*>(&statistics), static_cast<OutputList*>(&measures)}) {
            window->AddDocument(Doc(0).Document());
            window->UpdateList(Doc(0).Document());
        }
        auto* values = static_cast<OutputListCtrl*>(statistics.FindList(Doc(0).Document()));
        auto* rows = static_cast<OutputListCtrl*>(measures.FindList(Doc(0).Document()));
        // Checks that a column is wider than its heading in the header's current font. The metrics
        // are read anew on each call, so the same check serves after the font has grown.
        const auto fits = [](OutputListCtrl* list) {
            QHeaderView* header = list->horizontalHeader();
            for (int column = 0; column < header->count(); ++column) {
                const QString title = list->model()->headerData(column, Qt::Horizontal).toString();
                EXPECT_FALSE(header->isSectionHidden(column)) << column;
                EXPECT_GT(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
            }
        };
        EXPECT_EQ(Lookup(L"周囲長") + "(μm)", values->model()->headerData(2, Qt::Horizontal).toString());
        fits(values);
        fits(rows);
        // The other half of the rule: a column is widened for its heading only when it must be, so
        // the short one stays at the standard width.
        EXPECT_EQ(StatisticsList::kValueWidth, values->horizontalHeader()->sectionSize(7)) << "the angle's heading is short";
        statistics.FontSize(24);
        measures.FontSize(24);
        fits(values);
        fits(rows);
        texts->Terminate();
    }
}

TEST_F(GuiOutputList, AColumnResizedInOneTabIsResizedInTheOthersAndComesBackAfterARestart)
{
    {
        MeasureList window;
        window.AddDocument(Doc(0).Document());
        window.AddDocument(Doc(1).Document());
        // Makes the first document's tab the current one, since that is the list whose divider is
        // dragged below.
        window.Active(Doc(0).Document());
        window.resize(500, 200);
        window.show();
        auto* first = static_cast<OutputListCtrl*>(window.FindList(Doc(0).Document()))->horizontalHeader();
        auto* second = static_cast<OutputListCtrl*>(window.FindList(Doc(1).Document()))->horizontalHeader();
        EXPECT_EQ(120, second->sectionSize(1)) << "the installed widths";

        // The user drags the divider: the release ends the resize.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // resizeSection alone looks the same whether a user or the program calls it. The press and
        // release around it are what mark this one as a drag, so their order matters.
        QApplication::sendEvent(first->viewport(), &press);
        first->resizeSection(1, 150);
        QApplication::sendEvent(first->viewport(), &release);
        EXPECT_EQ(150, second->sectionSize(1));
        // Column 1 has the dragged width; the other three still have the installed ones.
        EXPECT_EQ((std::vector<int>{100, 150, 100, 60}), window.ColumnWidths());

        // A resize by the program is no user's: nothing follows it.
        first->resizeSection(2, 170);
        EXPECT_EQ(100, second->sectionSize(2));
    }
    // The block above has ended, so the first window is destroyed before the settings are
    // restarted and nothing but the stored text can carry the widths over.
    Restart();
    // The 170 given by the program after the drag is missing here: column 2 is stored with its
    // 100.
    EXPECT_EQ("100,150,100,60,", Text(L"LOCAL/MEASURELIST/WIDTH"));
    MeasureList again;
    // The second document opens alone this time, so the 150 belongs to the list window and not to
    // the document whose tab was dragged.
    again.AddDocument(Doc(1).Document());
    EXPECT_EQ(150, static_cast<OutputListCtrl*>(again.FindList(Doc(1).Document()))->horizontalHeader()->sectionSize(1));
}

TEST_F(GuiOutputList, HiddenStatisticsColumnsStayHiddenInTheOtherTabs)
{
    StatisticsList window;
    window.AddDocument(Doc(0).Document());
    window.AddDocument(Doc(1).Document());
    Doc(0).Statistics({true, true, false, false, false, false, false});
    // The second document has lengths but no perimeters, so column 2 is shown in the first tab and
    // hidden in the second.
    Doc(1).Statistics({true, false, false, false, false, false, false});
    window.UpdateList(Doc(0).Document());
    window.UpdateList(Doc(1).Document());
    window.Active(Doc(0).Document());
    auto* first = static_cast<OutputListCtrl*>(window.FindList(Doc(0).Document()))->horizontalHeader();
    auto* second = static_cast<OutputListCtrl*>(window.FindList(Doc(1).Document()))->horizontalHeader();
    first->resizeSection(0, 130);
    first->resizeSection(2, 110);
    // Called directly in place of the mouse release that ends a drag, after both columns have
    // their new sizes.
    window.OnEndTrack();
    // Eight widths, for the names and seven quantities. A hidden section has size 0 in Qt, so the
    // five quantities without values count as 0.
    EXPECT_EQ((std::vector<int>{130, 90, 110, 0, 0, 0, 0, 0}), window.ColumnWidths());
    EXPECT_EQ(130, second->sectionSize(0));
    // The first tab's 110 must not be applied to a hidden column here, because giving it a size
    // could bring back a column without values.
    EXPECT_TRUE(second->isSectionHidden(2));
}

TEST_F(GuiOutputList, StoredWidthsOfZeroOrNonNumbersLoadAsAHundred)
{
    // The cases pin how a stored text is split. A comma at the end adds no column, and an empty
    // text gives no widths at all. "80,,-5,60" has four places but gives three widths, so 60 ends
    // up as the third column and not the fourth.
    struct Case {
        const wchar_t* stored;
        std::vector<int> loaded;
    } cases[] = {
        {L"0,abc,120,", {100, 100, 120}},
        {L"80,,-5,60", {80, 100, 60}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(control::ToQString(c.stored).toStdString());
        ASSERT_TRUE(Env().SetLocalXmlStr(L"LOCAL/MEASURELIST/WIDTH", c.stored));
        EXPECT_EQ(c.loaded, application::window::LoadColumnWidths(L"LOCAL/MEASURELIST/WIDTH"));
    }
    // A list gets the default for columns the setting does not name.
    ASSERT_TRUE(Env().SetLocalXmlStr(L"LOCAL/MEASURELIST/WIDTH", L"0,70,"));
    // The setting now reads "0,70,": the zero loads as 100, the 70 is kept, and columns 2 and 3
    // have no entry. The last column then gets 100, not the 60 of the installed setting.
    MeasureList window;
    window.AddDocument(Doc(0).Document());
    QHeaderView* header = static_cast<OutputListCtrl*>(window.FindList(Doc(0).Document()))->horizontalHeader();
    EXPECT_EQ((std::vector<int>{100, 70, 100, 100}),
              (std::vector<int>{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2),
                                header->sectionSize(3)}));
}

TEST_F(GuiOutputList, TheContextMenusComeFromTheLanguageBundle)
{
    // Both bundles have to offer the same menus. They are registered one at a time, so a menu
    // found in a pass can come only from the bundle of that pass.
    for (const char* file : {"Measure.Jpn.rcc", "Measure.Eng.rcc"}) {
        SCOPED_TRACE(file);
        const QString bundle = QString::fromStdString((BuildProgramFolder() / file).string());
        ASSERT_TRUE(QResource::registerResource(bundle)) << "the bundle is not built";
        // The commands are listed in menu order, with 0 standing for a separator.
        struct Case {
            unsigned menu;
            std::vector<unsigned> commands;
        } cases[] = {
            {203, {OutputListCtrl::kEditCopy, OutputListCtrl::kWriteCsv, 0, OutputListCtrl::kMeasureRemove,
                   OutputListCtrl::kMeasureRemoveAll}},
            {119, {OutputListCtrl::kEditCopy, OutputListCtrl::kWriteCsv}},
        };
        for (const Case& c : cases) {
            // Loaded without a parent, so the unique_ptr has to delete the menu.
            std::unique_ptr<QMenu> menu(application::window::LoadBundleMenu(c.menu, nullptr));
            ASSERT_TRUE(menu);
            std::vector<unsigned> commands;
            for (QAction* action : menu->actions()) {
                commands.push_back(action->isSeparator() ? 0 : action->data().toUInt());
                EXPECT_TRUE(action->isSeparator() || !action->text().isEmpty());
            }
            EXPECT_EQ(c.commands, commands) << c.menu;
        }
        // Each window gives its lists its own menu.
        MeasureList measure;
        StatisticsList statistics;
        measure.AddDocument(Doc(0).Document());
        statistics.AddDocument(Doc(0).Document());
        // The menu is found by its object name, which is the menu's number as text.
        EXPECT_TRUE(measure.findChild<QMenu*>("203"));
        EXPECT_TRUE(statistics.findChild<QMenu*>("119"));
        // Needed before the next pass, and for the last check, which expects no menu once both
        // bundles are gone.
        EXPECT_TRUE(QResource::unregisterResource(bundle));
    }
    EXPECT_EQ(nullptr, application::window::LoadBundleMenu(203, nullptr)) << "no bundle, no menu";
}

}  // namespace
}  // namespace zel::test
