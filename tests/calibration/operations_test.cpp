// The catalogue operations: the lens menu, adding and deleting, units, the views' records and
// the hand-over of imports from another thread.

#include <thread>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTableView>

#include "tests/calibration/calibration_fixture.h"

namespace zel::test {
namespace {

// Drives the calibration manager through its public calls and checks the catalogue behind it.
// Entries are reached in two ways: by lens, adapter and magnification name, or by menu command
// numbers, with lenses from 30000, adapters from 31000 and magnifications from 32000. Views are
// ICalibration objects that must be registered before a command can be applied to them, and after
// the catalogue is replaced the commands resolve again only once SetCombo has run. The helper here
// reduces one menu level to its command numbers, so that a test compares a whole level at once.
std::vector<uint32_t> Commands(const std::vector<ICalibrationManager::LensMenuItem>& items)
{
    std::vector<uint32_t> commands;
    for (const auto& item : items)
        commands.push_back(item.command);
    return commands;
}

// Tests that use command numbers call Build first; the others start without it and add or import
// their own entries.
class Operations : public CalibrationWorld {
protected:
    // Lenses A (shown), B (hidden) and C (shown), each with two adapters of two magnifications;
    // the second adapter of A is hidden.
    void Build()
    {
        // AddLens already brings the first adapter and magnification, so three more calls complete
        // the two by two grid. The order of the calls fixes the positions from which the command
        // numbers come.
        for (const wchar_t* lens : {L"A", L"B", L"C"}) {
            ASSERT_TRUE(M().AddLens(lens, L"a1", L"m1"));
            ASSERT_TRUE(M().AddMagnification(lens, L"a1", L"m2"));
            ASSERT_TRUE(M().AddAdapter(lens, L"a2", L"m1"));
            ASSERT_TRUE(M().AddMagnification(lens, L"a2", L"m2"));
        }
        ASSERT_TRUE(M().DisplayFlag(false, L"B"));
        ASSERT_TRUE(M().DisplayFlag(false, L"A", L"a2"));
        // Comes after the hiding, because hidden entries change which numbers the magnifications
        // get.
        M().SetCombo(nullptr);
    }
};

TEST_F(Operations, LensMenuSkipsHiddenEntriesButCountsTheirPositions)
{
    Build();
    const auto menu = M().LensMenu();
    // B is left out but still uses up position 1, so C gets 30002 and not 30001.
    EXPECT_EQ((std::vector<uint32_t>{30000, 30002}), Commands(menu));
    EXPECT_EQ(tools::string(L"C"), menu[1].name);
    // Adapters are numbered across the shown lenses, hidden ones included; magnifications
    // only as they are added.
    EXPECT_EQ((std::vector<uint32_t>{31000}), Commands(menu[0].items));
    // A's adapters take 31000 and, for the hidden a2, 31001. The hidden lens B takes no adapter
    // numbers, so C starts at 31002.
    EXPECT_EQ((std::vector<uint32_t>{31002, 31003}), Commands(menu[1].items));
    EXPECT_EQ((std::vector<uint32_t>{32000, 32001}), Commands(menu[0].items[0].items));
    // The two magnifications under A's hidden a2 take no numbers: after 32000 and 32001 for A/a1,
    // C/a1 goes straight on with 32002.
    EXPECT_EQ((std::vector<uint32_t>{32002, 32003}), Commands(menu[1].items[0].items));
    EXPECT_EQ((std::vector<uint32_t>{32004, 32005}), Commands(menu[1].items[1].items));
    EXPECT_EQ(tools::string(L"m2"), menu[1].items[1].items[1].name);
}

TEST_F(Operations, AddingKeepsEveryLensWithAnAdapterAndAMagnification)
{
    ASSERT_TRUE(M().AddLens(L"L", L"A", L"M"));
    // A name already in use at its level is refused, even when the names below it are new.
    EXPECT_FALSE(M().AddLens(L"L", L"B", L"N"));
    EXPECT_FALSE(M().AddAdapter(L"L", L"A", L"N"));
    EXPECT_FALSE(M().AddAdapter(L"missing", L"B", L"N"));
    EXPECT_FALSE(M().AddMagnification(L"L", L"A", L"M"));
    ASSERT_TRUE(M().AddAdapter(L"L", L"B", L"N"));
    ASSERT_TRUE(M().AddMagnification(L"L", L"B", L"O"));
    ASSERT_TRUE(M().AddLens(L"L2", L"A", L"M"));
    // Lens ids count from 0, while the second adapter has id 2. Magnification ids start again at 1
    // under each adapter, so N is 1 and O is 2 under B.
    EXPECT_EQ(0, C().At(0)->id);
    EXPECT_EQ(1, C().At(1)->id);
    EXPECT_EQ(2, C().At(0, 1)->id);
    EXPECT_EQ(1, C().At(0, 1, 0)->id);
    EXPECT_EQ(2, C().At(0, 1, 1)->id);
    const ICalibration::IInfo* value = M().Info(L"L", L"B", L"O");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(1600.0, value->Pixel());
    EXPECT_EQ(IUnit::um, value->Unit());
    EXPECT_EQ(tools::string(L"Default"), value->Comment());

    EXPECT_FALSE(M().DelMagnification(L"L", L"A", L"M")) << "the last magnification of an adapter";
    EXPECT_TRUE(M().DelMagnification(L"L", L"B", L"N"));
    // B may go although it still holds O, because A remains in the lens. The rule protects the
    // last entry of a parent, not an entry with children.
    EXPECT_TRUE(M().DelAdapter(L"L", L"B"));
    EXPECT_FALSE(M().DelAdapter(L"L", L"A")) << "the last adapter of a lens";
    EXPECT_TRUE(M().DelLens(L"L"));
    EXPECT_EQ(1, C().Count());
    // After the deletion L2 stands at index 0, so this asks for the name it already has, which is
    // refused like any name in use.
    EXPECT_FALSE(M().LensName(0, L"L2"));
    EXPECT_TRUE(M().LensName(0, L"Renamed"));
    EXPECT_EQ(tools::string(L"Renamed"), M().LensName(0));
    EXPECT_EQ(tools::string(), M().LensName(5));
}

TEST_F(Operations, ChangeUnitConvertsTheScaleAndMarksTheMagnifications)
{
    // M1 has 1600 pixels for a scale of 1600, M2 has 800 for 400, both in unit 1 (µm). The
    // resolution column is scale divided by pixels: 1.000 and 0.500.
    WriteFile(File("t.csv"), "100\r\n,L,A,M1,1600,1600,,1,,100,,,,,,,,,\r\n,L,A,M2,800,400,,1,,100,,,,,,,,,\r\n");
    ASSERT_TRUE(M().Import(W(File("t.csv"))));
    auto rows = M().MagnificationRows(L"L", L"A");
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(tools::string(L""), rows[0][4]);
    EXPECT_EQ(tools::string(L"800.000"), rows[1][1]);
    EXPECT_EQ(tools::string(L"0.500"), rows[1][2]);
    EXPECT_EQ(tools::string(L"\u03BCm"), rows[1][3]);

    // Without a magnification name the change covers the whole adapter: the checks below find M2
    // converted and M1 marked.
    ASSERT_TRUE(M().ChangeUnit(IUnit::mm, L"L", L"A"));
    // 400 µm become 0.4 mm. The pixel count is no length and stays, so M1's resolution turns into
    // 1.6 / 1600 = 0.001.
    EXPECT_DOUBLE_EQ(0.4, M().Info(L"L", L"A", L"M2")->Scale());
    EXPECT_EQ(800.0, M().Info(L"L", L"A", L"M2")->Pixel());
    rows = M().MagnificationRows(L"L", L"A");
    EXPECT_EQ(tools::string(L"○"), rows[0][4]);
    EXPECT_EQ(tools::string(L"mm"), rows[0][3]);
    EXPECT_EQ(tools::string(L"0.001"), rows[0][2]);
    EXPECT_FALSE(M().ChangeUnit(IUnit::mm, L"L", L"A", L"missing"));
    EXPECT_FALSE(M().ChangeUnit(static_cast<IUnit::eType>(42), L"L", L"A", L"M1"));
    EXPECT_FALSE(M().Reset(L"L", L"A", L"M1")) << "nothing fills the reference table";
}

// A store may leave a magnification without its values row: it keeps its place in the list
// and every operation that reads values refuses it.
TEST_F(Operations, MagnificationWithoutValueIsNeverRead)
{
    // The first cell gives the level of a row: 0 lens, 1 adapter, 2 magnification, 3 values. The
    // only values row carries magnification id 2, so it belongs to Full and Bare gets none. Full
    // reads 2 pixels and scale 4, hence the 2.000 below.
    WriteFile(File("s.cal"), Utf16File(StoreText({{L"100"},
                                                  {L"0", L"0", L"0", L"0", L"L", L"1", L"0", L"0", L"0", L""},
                                                  {L"1", L"0", L"1", L"0", L"A", L"1", L"0", L"0", L"", L""},
                                                  {L"2", L"0", L"1", L"1", L"Bare", L"0", L"-1", L"", L"", L""},
                                                  {L"2", L"0", L"1", L"2", L"Full", L"0", L"-1", L"", L"", L""},
                                                  {L"3", L"0", L"1", L"2", L"", L"2", L"4", L"1", L"1", L""}})));
    ASSERT_TRUE(M().Import(W(File("s.cal"))));
    const auto rows = M().MagnificationRows(L"L", L"A");
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(tools::string(L"Bare"), rows[0][0]);
    EXPECT_TRUE(rows[0][2].IsEmpty());
    EXPECT_EQ(tools::string(L"2.000"), rows[1][2]);
    EXPECT_EQ(nullptr, M().Info(L"L", L"A", L"Bare"));
    EXPECT_FALSE(M().ChangeUnit(IUnit::mm, L"L", L"A", L"Bare"));
    M().SetCombo(nullptr);
    ICalibration view;
    M().AddCalibration(&view);
    // Bare still takes command 32000 although it cannot be selected; without that, Full would not
    // be at 32001.
    EXPECT_FALSE(M().SelectMagnification(&view, 32000));
    EXPECT_TRUE(M().SelectMagnification(&view, 32001));
    // Written back, the bare magnification stays bare.
    ASSERT_TRUE(M().Export(W(File("back.cal"))));
    // A second manager reads the file, so the result comes from what was written and not from the
    // first catalogue's memory.
    TestManager other;
    ASSERT_TRUE(other.Import(W(File("back.cal"))));
    EXPECT_EQ(nullptr, other.Info(L"L", L"A", L"Bare"));
    EXPECT_NE(nullptr, other.Info(L"L", L"A", L"Full"));
}

TEST_F(Operations, ViewRecordsFollowSelectionAndRemoval)
{
    Build();
    ICalibration first;
    // The names are set before the view is registered, since registration looks the magnification
    // up by them. C/a2/m1 matches commands 30002, 31003 and 32004.
    first.Setup(L"C", L"a2", L"m1", ICalibration::IInfo(), 7, 3);
    ICalibration second;
    ICalibration never;
    M().AddCalibration(&first);
    M().AddCalibration(&second);
    // Registered by its names, the record knows its magnification.
    EXPECT_TRUE(M().IsSelectLens(&first, 30002));
    EXPECT_TRUE(M().IsSelectAdapter(&first, 31003));
    EXPECT_TRUE(M().IsSelectMagnification(&first, 32004));
    EXPECT_FALSE(M().IsSelectLens(&first, 30000));
    EXPECT_FALSE(M().IsSelectLens(&first, 31003)) << "an adapter command is not a lens";
    EXPECT_FALSE(M().IsSelectLens(&second, 30002));

    // Info returns a pointer to the catalogue's own value, so these edits change what the next
    // selection hands out: 50 / 100 gives the resolution 0.5.
    auto* value = M().Info(L"A", L"a1", L"m2");
    value->Pixel(100.0);
    value->Scale(50.0);
    ASSERT_TRUE(M().SelectMagnification(&second, 32001));
    EXPECT_EQ(tools::string(L"A"), second.LensName());
    EXPECT_EQ(tools::string(L"a1"), second.AdapterName());
    EXPECT_EQ(tools::string(L"m2"), second.MagnificationName());
    EXPECT_EQ(0, second.LensID());
    EXPECT_DOUBLE_EQ(0.5, second.Resolution());
    EXPECT_TRUE(M().IsSelectMagnification(&second, 32001));
    // Later edits reach the view only when the magnification is selected again.
    value->Scale(100.0);
    EXPECT_DOUBLE_EQ(0.5, second.Resolution());
    EXPECT_EQ(tools::string(L"C"), first.LensName()) << "one view's choice leaves the other";

    EXPECT_FALSE(M().SelectMagnification(&never, 32001)) << "never registered";
    EXPECT_EQ(tools::string(), never.LensName());
    EXPECT_FALSE(M().SelectMagnification(&second, 32999)) << "no such command";
    EXPECT_FALSE(M().SelectMagnification(&second, 30000)) << "a lens is no magnification";

    // Removal ends the view's link to the catalogue but leaves the values it already holds, so the
    // resolution stays 0.5.
    M().DelCalibration(&second);
    EXPECT_FALSE(M().IsSelectLens(&second, 30000));
    EXPECT_FALSE(M().SelectMagnification(&second, 32001));
    EXPECT_DOUBLE_EQ(0.5, second.Resolution());
    M().AddCalibration(&second);
    EXPECT_TRUE(M().SelectMagnification(&second, 32001));
    // The new selection picks up the scale edited above: 100 / 100 = 1.0.
    EXPECT_DOUBLE_EQ(1.0, second.Resolution());
    M().DelCalibration(&never);   // nothing to remove
}

// A record or a menu command never points at an entry that has gone.
TEST_F(Operations, DeletedOrReplacedEntriesAreForgotten)
{
    Build();
    ICalibration view;
    view.Setup(L"C", L"a2", L"m2", ICalibration::IInfo(), 2, -1);
    M().AddCalibration(&view);
    ASSERT_TRUE(M().IsSelectMagnification(&view, 32005));
    ASSERT_TRUE(M().DelMagnification(L"C", L"a2", L"m2"));
    // Deleting the magnification clears the whole record: the view no longer counts as having lens
    // C, although C still exists.
    EXPECT_FALSE(M().IsSelectLens(&view, 30002));
    EXPECT_FALSE(M().SelectMagnification(&view, 32005));

    // The remaining commands keep their numbers after a deletion, with no new SetCombo call.
    EXPECT_TRUE(M().SelectMagnification(&view, 32004));
    ASSERT_TRUE(M().DelLens(L"C"));
    EXPECT_FALSE(M().IsSelectLens(&view, 30002));
    // 32003 was C/a1/m2, which went together with its lens.
    EXPECT_FALSE(M().SelectMagnification(&view, 32003));
    EXPECT_TRUE(M().SelectMagnification(&view, 32000)) << "lens A is still there";

    // Saving first makes CancelData read the same lenses back. The old commands and records are
    // dropped all the same, because the entries are new objects even where the names are equal.
    ASSERT_TRUE(M().UpdateData());
    ASSERT_TRUE(M().CancelData());
    EXPECT_FALSE(M().IsSelectLens(&view, 30000)) << "the catalogue was replaced";
    EXPECT_FALSE(M().SelectMagnification(&view, 32000));
    M().SetCombo(nullptr);
    EXPECT_TRUE(M().SelectMagnification(&view, 32000));
}

TEST_F(Operations, UpdateInfoTakesOnlyCatalogueValues)
{
    ASSERT_TRUE(M().AddLens(L"L", L"A", L"M"));
    // Three values that must be refused: a plain IInfo, a CalibrationData that belongs to no
    // magnification, and null. Only a value obtained from the catalogue is accepted, and its
    // magnification is then marked as updated.
    ICalibration::IInfo loose;
    calibration::CalibrationData orphan;
    EXPECT_FALSE(M().UpdateInfo(&loose));
    EXPECT_FALSE(M().UpdateInfo(&orphan));
    EXPECT_FALSE(M().UpdateInfo(nullptr));
    EXPECT_TRUE(M().UpdateInfo(M().Info(L"L", L"A", L"M")));
    EXPECT_TRUE(C().Find(L"L", L"A", L"M")->updated);
}

// The receive thread hands its import to the manager's thread: nothing changes until that
// thread's event loop runs it.
TEST_F(Operations, ImportFromAnotherThreadRunsOnTheOwningThread)
{
    ASSERT_TRUE(M().AddLens(L"Device", L"A", L"M"));
    // Exported before Local is added, so the file holds only Device. The import replaces the
    // catalogue, and the lens count falling from 2 to 1 shows when it has run.
    ASSERT_TRUE(M().Export(W(File("device.cal"))));
    ASSERT_TRUE(M().AddLens(L"Local", L"A", L"M"));
    bool handed = false;
    std::thread receiver([&] { handed = M().Import(W(File("device.cal"))); });
    // Joining before the checks makes reading the flag well defined and proves that the import
    // call returns without waiting for the event loop.
    receiver.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(2, C().Count()) << "not edited from the receive thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(1, C().Count());
    EXPECT_TRUE(C().Find(L"Device"));

    // Queued imports for a manager that has gone are dropped.
    std::thread late([&] { M().Import(W(File("device.cal"))); });
    late.join();
    // The manager is destroyed while the import is still queued; the event loop run after it must
    // not reach the dead object.
    mManager.reset();
    QCoreApplication::processEvents();
}

TEST(GuiCalibrationLists, ListsFillTheViewsModels)
{
    App();
    TestManager manager;
    ASSERT_TRUE(manager.AddLens(L"L1", L"A1", L"M1"));
    ASSERT_TRUE(manager.AddMagnification(L"L1", L"A1", L"M2"));
    ASSERT_TRUE(manager.AddLens(L"L2", L"A1", L"M1"));
    ASSERT_TRUE(manager.DisplayFlag(false, L"L2"));
    QTableView lenses;
    manager.LensList(&lenses);
    manager.LensList(&lenses);   // refilled, not appended
    auto* model = qobject_cast<QStandardItemModel*>(lenses.model());
    ASSERT_NE(nullptr, model);
    // The list shows hidden lenses too, unlike the menu, with the check box carrying the display
    // flag.
    ASSERT_EQ(2, model->rowCount());
    EXPECT_EQ(QString("L2"), model->item(1)->text());
    EXPECT_EQ(Qt::Checked, model->item(0)->checkState());
    EXPECT_EQ(Qt::Unchecked, model->item(1)->checkState());

    QTableView magnifications;
    QStandardItemModel own;
    own.setHorizontalHeaderLabels({"a", "b", "c", "d", "e", "f"});
    // A view that already has a model keeps it: the rows are filled in place, so the caller's
    // headers survive.
    magnifications.setModel(&own);
    manager.MagnificationList(&magnifications, L"L1", L"A1");
    ASSERT_EQ(&own, magnifications.model());
    ASSERT_EQ(2, own.rowCount());
    EXPECT_EQ(QString("a"), own.horizontalHeaderItem(0)->text()) << "the header stays";
    EXPECT_EQ(QString("M2"), own.item(1, 0)->text());
    EXPECT_EQ(QString("1600.000"), own.item(1, 1)->text());
    EXPECT_EQ(QString("-"), own.item(1, 4)->text()) << "a user lens";
    EXPECT_EQ(QString("Default"), own.item(1, 5)->text());
    // An unknown adapter empties the list instead of leaving the previous adapter's rows.
    manager.MagnificationList(&magnifications, L"L1", L"missing");
    EXPECT_EQ(0, own.rowCount());
}

}  // namespace
}  // namespace zel::test
