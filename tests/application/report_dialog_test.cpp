// The report's export dialog on the offscreen platform: the templates it lists, the report it
// writes and opens, and what it tells the user when the picture or a marker is missing.

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <optional>

#include "application/report/excel/Application.h"
#include "application/report/excel/Workbook.h"
#include "application/window/dialog/etc/ExportExcel.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/fakes/TestApplication.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

using application::report::excel::Workbook;
using application::window::dialog::etc::ExportExcel;

// Gives each test a program folder with two copies of the shipped template, a one-row measurement
// table and a fake application that supplies a 40 by 30 picture. A test gets a shown dialog from
// Open, presses its button through PressOK, and then compares mMessages, mOpened and mSuggested
// with what it expects and checks the file at mOutput.
class GuiExportExcel : public EnvironmentWorld {
protected:
    void SetUp() override
    {
        fakes::TestApplication();
        EnvironmentWorld::SetUp();
        mEnvironment = Start();
        mTemplates = mProgram / "data" / "template";
        const fs::path shipped = SourceRoot() / "program" / "data" / "template" / "report.xltx";
        fs::create_directories(mTemplates);
        fs::copy_file(shipped, mTemplates / "a.xltx");
        // The extension in capitals must be matched as well, and "a" must be listed before "B",
        // which a plain byte order would turn round. The text file beside them must stay out of
        // the list.
        fs::copy_file(shipped, mTemplates / "B.XLTX");
        WriteFile(mTemplates / "notes.txt", "not a template");
        mOutput = mRoot / "report.xlsx";

        mMeasure.setHorizontalHeaderLabels({"ラベル名", "結果"});
        mMeasure.appendRow({new QStandardItem("L1"), new QStandardItem("1.50")});
        mMeasureView = std::make_unique<QTableView>();
        mMeasureView->setModel(&mMeasure);

        mApplication = new fakes::FakeApplication();
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(qRgb(0, 120, 0));
        mApplication->mReportImage = tools::direct2d::wic::FromImage(image);

        // The opener is set through a static call and so outlives the fixture. SetOpener hands
        // back the one it replaces, which is kept for TearDown to restore. Returning true stands
        // for a program that started.
        mPreviousOpener = application::report::excel::Application::SetOpener([this](const QUrl& url) {
            mOpened << url.toLocalFile();
            return true;
        });
        // Every message box is read and closed as it opens.
        mCloser.emplace();
        // A modal box would otherwise hold up the click inside PressOK. The text is taken before
        // the box is accepted, and modals of other kinds are left alone.
        mCloser->Always([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                mMessages << box->text();
                box->accept();
            }
        });
    }

    void TearDown() override
    {
        // Both the answerer's handler and the opener capture this fixture, so they are detached
        // before anything they use is torn down.
        mCloser->Stop();
        application::report::excel::Application::SetOpener(std::move(mPreviousOpener));
        mApplication->Terminate();
        // The view points to mMeasure without owning it, so the view goes first.
        mMeasureView.reset();
        EnvironmentWorld::TearDown();
    }

    // A shown dialog that answers the file question with `path`.
    std::unique_ptr<ExportExcel> Open(const QString& path)
    {
        auto dialog = std::make_unique<ExportExcel>(mMeasureView.get(), nullptr);
        // Replaces the file question with a fixed reply. The path is captured by value because the
        // question comes only at the later click, after Open has returned. An empty path stands
        // for a user who declines.
        dialog->AskPath() = [this, path](const QString& suggested) {
            mSuggested = suggested;
            return path;
        };
        // Shown rather than executed, so that control returns to the test, which can then press
        // the button itself.
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }

    static void PressOK(ExportExcel& dialog)
    {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QApplication::processEvents();
    }

    QString Output() const { return QString::fromStdString(mOutput.string()); }

    TestEnvironment* mEnvironment = nullptr;
    fs::path mTemplates, mOutput;
    QStandardItemModel mMeasure;
    std::unique_ptr<QTableView> mMeasureView;
    fakes::FakeApplication* mApplication = nullptr;
    // Moved back into SetOpener by TearDown, so it is good for one restore.
    application::report::excel::Application::Opener mPreviousOpener;
    // Made once the application stands: its timer needs the application's event loop.
    std::optional<ModalAnswerer> mCloser;
    QStringList mMessages, mOpened;
    QString mSuggested;
};

TEST_F(GuiExportExcel, ListsTheTemplatesAndWritesAndOpensTheChosenOne)
{
    auto dialog = Open(Output());
    QListWidget* list = dialog->List();
    EXPECT_EQ("1001", list->objectName());
    ASSERT_EQ(2, list->count());
    EXPECT_EQ("a", list->item(0)->text());
    EXPECT_EQ("B", list->item(1)->text());
    EXPECT_EQ(0, list->currentRow());

    // The template named in capitals is read from its own file.
    list->setCurrentRow(1);
    PressOK(*dialog);
    // The suggested name is built from the chosen template's name with the workbook's extension,
    // so the row for B.XLTX gives B.xlsx.
    EXPECT_TRUE(mSuggested.endsWith("/B.xlsx"));
    Workbook written;
    ASSERT_TRUE(written.Open(ReadFile(mOutput)));
    // The value comes from the result column of the fixture's single measurement row, which shows
    // that the table was filled into the template.
    EXPECT_EQ(L"1.50", written.Text(26, 3));
    EXPECT_EQ(QStringList{Output()}, mOpened);
    // One message, naming the file.
    EXPECT_EQ(QStringList{"Excelレポート出力が完了しました\nExcelレポートの保存先\n" + Output()}, mMessages);
    EXPECT_EQ(QDialog::Accepted, dialog->result());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(GuiExportExcel, APictureThatCouldNotBeSavedIsReportedAndNothingIsWritten)
{
    // The picture an earlier report left must not stand in for the one that failed now.
    const fs::path old = Wide(Utf8(mEnvironment->TempFolder().Safe())).Safe() + std::wstring(L"excel.bmp");
    WriteFile(old, "an older picture");
    // An empty image leaves nothing to save, which brings about the failure under test.
    mApplication->mReportImage = tools::direct2d::wic();
    auto dialog = Open(Output());
    PressOK(*dialog);
    // The older picture must be gone even though no new one took its place.
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(QStringList{"Excelレポート用の画像を保存できません"}, mMessages);
    EXPECT_FALSE(fs::exists(mOutput));
    EXPECT_TRUE(mOpened.isEmpty());
    // After a failure the dialog stays open, unlike after a written report.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(GuiExportExcel, DecliningTheFileNameDoesNothing)
{
    auto dialog = Open(QString());
    PressOK(*dialog);
    // A count of zero shows that the file name is asked for before the picture is requested, so
    // declining costs no work.
    EXPECT_EQ(0, mApplication->Count("ReportImage"));
    EXPECT_TRUE(mMessages.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(GuiExportExcel, AMissingMarkerIsReportedInsteadOfComplete)
{
    Workbook edited;
    ASSERT_TRUE(edited.Open(ReadFile(mTemplates / "a.xltx")));
    // Removes the marker's cell from a.xltx, the template in row 0, which is the row selected when
    // the dialog opens. The test therefore needs no selection of its own.
    edited.Clear(edited.Find(L"measure_list"));
    std::string bytes;
    ASSERT_TRUE(edited.Save(bytes));
    WriteFile(mTemplates / "a.xltx", bytes);

    auto dialog = Open(Output());
    PressOK(*dialog);
    // A missing marker does not stop the export: the file is written, and the marker's name is
    // appended to the same message that reports completion.
    EXPECT_TRUE(fs::exists(mOutput));
    EXPECT_EQ(QStringList{"Excelレポート出力が完了しました\nExcelレポートの保存先\n" + Output() +
                          "\n\nExcelレポートのテンプレートにないマーカーがあります\nmeasure_list"},
              mMessages);
}

TEST_F(GuiExportExcel, NoSpreadsheetProgramIsToldInTheOneMessageWithTheFile)
{
    // The returned opener is the fixture's own and is dropped on purpose. mPreviousOpener still
    // holds the earlier one for TearDown.
    application::report::excel::Application::SetOpener([this](const QUrl& url) {
        mOpened << url.toLocalFile();
        return false;
    });
    auto dialog = Open(Output());
    PressOK(*dialog);
    EXPECT_TRUE(fs::exists(mOutput));
    EXPECT_EQ(QStringList{Output()}, mOpened);
    EXPECT_EQ(QStringList{"Excelレポート出力が完了しました\nエクセルが起動できません\n" + Output()}, mMessages);
    // The report itself was written, so the dialog closes although the opener returned false.
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace zel::test
