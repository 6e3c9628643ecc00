// The output list's table text, its CSV file and the remove commands it posts.

#include <QStandardItemModel>

#include "control/custom/OutputListCtrl.h"
#include "tests/control/control_fixture.h"
#include "tests/fakes/FakeApplication.h"
#include "tools/file/savefile.h"

namespace zel::test {
namespace {

using control::custom::CommandState;
using control::custom::OutputListCtrl;

// Each test starts from a model that has its two titles but no rows, with the list already
// attached, so rows added later through Row show whether the list reads the model at the time of
// the call.
struct GuiOutputList : ::testing::Test {
    // Made before the widgets below.
    QApplication& app = App();

    void SetUp() override
    {
        App();
        model.setHorizontalHeaderLabels({"No.", "Length"});
        list.setModel(&model);
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zel-output-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
    }
    void TearDown() override
    {
        // With an error_code, remove_all reports a failure there instead of throwing, so a folder
        // that can't be deleted doesn't fail the test.
        std::error_code error;
        fs::remove_all(folder, error);
    }
    // appendRow hands both items over to the model, which deletes them.
    void Row(const QString& a, const QString& b) { model.appendRow({new QStandardItem(a), new QStandardItem(b)}); }

    // Declared before the list, so the list is destroyed first and its model outlives it.
    QStandardItemModel model;
    OutputListCtrl list;
    fs::path folder;
};

TEST_F(GuiOutputList, TabTableHasATrailingTabOnlyOnTheTitleLine)
{
    Row("1", "12.5");
    Row("2", "3.0");
    // Each title is followed by a tab, while row cells only have one between them.
    EXPECT_EQ(QString("No.\tLength\t\n1\t12.5\n2\t3.0\n"), list.ToString(u'\t'));
}

TEST_F(GuiOutputList, CsvIsUtf8WithBomAndCellsUnquoted)
{
    EXPECT_EQ(QByteArray("\xEF\xBB\xBFNo.,Length,\n"), list.CsvBytes());
    Row("1", QString::fromUtf8("1,5 µm"));
    // The cell's own comma goes out as it is, and µ becomes the two bytes C2 B5. The m after \xB5
    // ends the escape; a letter from a to f there would be read as part of it.
    EXPECT_EQ(QByteArray("\xEF\xBB\xBFNo.,Length,\n1,1,5 \xC2\xB5m\n"), list.CsvBytes());
}

TEST(OutputListName, FrameTextAndPictureNameWithoutExtension)
{
    EXPECT_EQ(QString("Vistrel_sample"), OutputListCtrl::DefaultCsvName("Vistrel", "C:/img/sample.jpg"));
    // Only the last extension is cut, so a.b.png keeps a.b. A file name without a dot gives an
    // empty result, not the frame text alone.
    EXPECT_EQ(QString("Vistrel_a.b"), OutputListCtrl::DefaultCsvName("Vistrel", "/x/a.b.png"));
    EXPECT_EQ(QString(), OutputListCtrl::DefaultCsvName("Vistrel", "/x/noextension"));
}

TEST_F(GuiOutputList, CsvIsWrittenOnlyUnderItsExtensionAndFailuresAreNamed)
{
    Row("1", "2");
    const wchar_t* error = nullptr;
    const fs::path txt = folder / "list.txt";
    EXPECT_FALSE(list.WriteCsv(QString::fromStdString(txt.string()), error));
    EXPECT_NE(nullptr, error);
    EXPECT_FALSE(fs::exists(txt));

    error = nullptr;
    // The extension is right this time; the missing parent folder is what makes the write fail.
    EXPECT_FALSE(list.WriteCsv(QString::fromStdString((folder / "missing" / "list.csv").string()), error));
    EXPECT_NE(nullptr, error);

    const fs::path csv = folder / "list.CSV";
    // The error still holds the message of the failed write above, so a successful write has to
    // set it back to null.
    EXPECT_TRUE(list.WriteCsv(QString::fromStdString(csv.string()), error));
    EXPECT_EQ(nullptr, error);
    std::string bytes;
    ASSERT_TRUE(tools::file::ReadWhole(csv.string(), bytes, 1000));
    EXPECT_EQ(list.CsvBytes().toStdString(), bytes);
}

// An active view that records the commands it is given.
class CommandView : public QWidget, public control::custom::CommandTarget {
public:
    bool OnCommand(unsigned id) override
    {
        ids.push_back(id);
        return true;
    }
    bool OnUpdateCommand(unsigned, CommandState&) override { return true; }
    std::vector<unsigned> ids;
};

TEST_F(GuiOutputList, RemoveCommandsArePostedToTheActiveView)
{
    auto* application = new fakes::FakeApplication;
    CommandView view;
    application->mActiveView = &view;
    EXPECT_TRUE(list.OnCommand(OutputListCtrl::kMeasureRemove));
    EXPECT_TRUE(list.OnCommand(OutputListCtrl::kMeasureRemoveAll));
    EXPECT_TRUE(view.ids.empty());  // posted, not called
    EXPECT_TRUE(SpinUntil([&] { return view.ids.size() == 2; }, 2000));
    // The ids arrive in the order they were posted.
    EXPECT_EQ((std::vector<unsigned>{417, 418}), view.ids);

    // Without an active image view the state the menu had stays.
    CommandState state;
    // Set to false beforehand, so a handler that enabled the entry would be noticed.
    state.enabled = false;
    EXPECT_TRUE(list.OnUpdateCommand(OutputListCtrl::kMeasureRemove, state));
    EXPECT_FALSE(state.enabled);
    application->Terminate();
}

}  // namespace
}  // namespace zel::test
