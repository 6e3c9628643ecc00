// Saving what a camera view shows: names and qualities of the formats, the full-resolution
// picture with its calibration record kept true to the saved size, the captured visible part
// of a zoomed or rotated view and of a cut frame, the question before the original file is
// replaced, and the report of a failed save, which names the folder and leaves the technical
// detail to the log.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "interface/IImageFile.h"
#include "interface/IMetaData.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/measure/CameraViewWorld.h"
#include "tests/measure/ScaledScreen.h"

namespace camera_view_save_test {

namespace {

using zel::measure::main::CameraView;
using zel::test::CameraViewWorld;
using zel::test::ModalAnswerer;
using zel::tools::direct2d::sizef;

TEST(CameraViewSave, TheFormatGivesTheExtensionAndTheQuality)
{
    struct Case {
        int format;
        const char* path;
        const char* saved;
        float quality;
    };
    const Case cases[] = {
        {1, "/tmp/a", "/tmp/a.bmp", 1.0f},
        {1, "/tmp/a.BMP", "/tmp/a.BMP", 1.0f},
        {2, "/tmp/a.tif", "/tmp/a.tif", 1.0f},
        {2, "/tmp/a.jpg", "/tmp/a.jpg.tif", 1.0f},
        {3, "/tmp/X.JPG", "/tmp/X.JPG", 1.0f},
        {3, "/tmp/picture", "/tmp/picture.jpg", 1.0f},
        {4, "/tmp/a.jpeg", "/tmp/a.jpeg.jpg", 0.8f},
        {5, "/tmp/a.Jpg", "/tmp/a.Jpg", 0.6f},
        {6, "/tmp/a.bmp", "/tmp/a.bmp.jpg", 0.4f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QString::fromUtf8(c.saved), CameraView::WithExtension(QString::fromUtf8(c.path), c.format)) << c.path;
        EXPECT_FLOAT_EQ(c.quality, CameraView::Quality(c.format)) << c.format;
    }
}

// The microscope's block holding a calibration record of the given scale.
zel::IMetaData Microscope(double scale)
{
    zel::IMetaDataCalibration record;
    record.Pixel(100.0);
    record.Scale(scale);
    record.Valid(1);
    std::vector<uint8_t> block(zel::IMetaData::kCameraOffset, 0);
    zel::littleendian::WriteI32(block.data(), zel::IMetaData::kModelNumber);
    std::memcpy(block.data() + zel::IMetaData::kCalibrationOffset, record.Bytes(), zel::IMetaDataCalibration::kSize);
    zel::IMetaData meta;
    meta.Model(L"microscope");
    meta.SetMakerBlock(block.data(), block.size());
    return meta;
}

struct Saved {
    QSize size;
    bool hasRecord = false;
    double scale = 0.0;
};

Saved ReadBack(const QString& path)
{
    Saved saved;
    zel::IImageFile file;
    if (!file.Load(path.toStdWString().c_str()))
        return saved;
    saved.size = QSize(file.Image().Width(), file.Image().Height());
    zel::IMetaDataCalibration record;
    const zel::IMetaData* meta = file.MetaData().Get();
    saved.hasRecord = meta && meta->Calibration(record);
    saved.scale = saved.hasRecord ? record.Scale() : 0.0;
    return saved;
}

// Answers the next message box with the given button and keeps its text and icon.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton answer)
    {
        mAnswerer.Then([this, answer](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            mText = box->text();
            mIcon = box->icon();
            ModalAnswerer::Press(box, answer);
        });
    }
    QString mText;
    QMessageBox::Icon mIcon = QMessageBox::NoIcon;

private:
    ModalAnswerer mAnswerer;
};

class GuiCameraViewSave : public ::testing::Test {
protected:
    QTemporaryDir mDir;
};

TEST_F(GuiCameraViewSave, AFittedPictureSavedAtHalfItsWidthDoublesItsScale)
{
    const zel::IMetaData meta = Microscope(0.25);
    const QString path = zel::test::WritePicture(mDir.filePath("wide.png"), 2000, 100, {}, &meta);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    auto& camera = world.Camera();
    ASSERT_TRUE(camera.IsFit());

    struct Case {
        sizef size;
        QSize saved;
        double scale;
    };
    const Case cases[] = {
        {sizef(1000, 50), QSize(1000, 50), 0.5},
        {sizef(), QSize(2000, 100), 0.25},
        {sizef(4000, 200), QSize(4000, 200), 0.125},
    };
    for (const Case& c : cases) {
        world.mController->Clear();
        const QString out = mDir.filePath(QStringLiteral("out%1.jpg").arg(c.saved.width()));
        ASSERT_TRUE(camera.SaveImage(3, out.toStdWString().c_str(), c.size));
        const Saved saved = ReadBack(out);
        EXPECT_EQ(c.saved, saved.size);
        ASSERT_TRUE(saved.hasRecord);
        EXPECT_DOUBLE_EQ(c.scale, saved.scale) << c.saved.width();
        // The shapes were drawn onto the full-size picture.
        for (const char* layer : {"Draw(1)", "Draw(2)", "Draw(3)", "Draw(4)"})
            EXPECT_LE(1, world.mController->Count(layer)) << layer;
    }
    // The view's own file is untouched.
    EXPECT_DOUBLE_EQ(0.25, ReadBack(path).scale);
}

TEST_F(GuiCameraViewSave, APictureWithoutTheBlockIsSavedWithoutARecord)
{
    const QString path = zel::test::WritePicture(mDir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    const QString out = mDir.filePath("out.tif");
    ASSERT_TRUE(world.Camera().SaveImage(2, out.toStdWString().c_str(), sizef(20, 15)));
    const Saved saved = ReadBack(out);
    EXPECT_EQ(QSize(20, 15), saved.size);
    EXPECT_FALSE(saved.hasRecord);
}

TEST_F(GuiCameraViewSave, AZoomedRotatedOrCutViewSavesWhatTheWindowShows)
{
    const QString path = zel::test::WritePicture(mDir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path, 240, 150);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    world.mController->mSelection = zel::IShape::eNone;
    auto& camera = world.Camera();
    const QString out = mDir.filePath("shown.bmp");

    // Zoomed in: the window is covered.
    camera.Zoom(10.0);
    ASSERT_TRUE(camera.SaveImage(1, out.toStdWString().c_str(), sizef()));
    EXPECT_EQ(QSize(240, 150), ReadBack(out).size);

    // Fitted, rotated a quarter: the picture stands 30 x 40 at zoom 3.75.
    camera.Rotation(90.0);
    camera.Fit();
    ASSERT_TRUE(camera.SaveImage(1, out.toStdWString().c_str(), sizef()));
    const QSize rotated = ReadBack(out).size;
    EXPECT_NEAR(112, rotated.width(), 1);
    EXPECT_EQ(150, rotated.height());
    camera.Rotation(0.0);
    camera.Fit();

    // The cut frame, partly outside the window: what the window shows of it.
    world.mController->mCutSave = true;
    world.mController->mCutRect = zel::tools::direct2d::rectf(200.0f, 100.0f, 300.0f, 130.0f);
    ASSERT_TRUE(camera.SaveImage(1, out.toStdWString().c_str(), sizef()));
    EXPECT_EQ(QSize(40, 30), ReadBack(out).size);
    EXPECT_FALSE(world.mController->mCutSave);
}

TEST_F(GuiCameraViewSave, SavingOverTheOriginalAsksFirst)
{
    const QString path = zel::test::WritePicture(mDir.filePath("original.jpg"), 40, 30);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    auto& camera = world.Camera();
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        BoxAnswer no(QMessageBox::No);
        // The extension is added before the names are compared.
        EXPECT_FALSE(camera.SaveAs(mDir.filePath("original"), 6, sizef()));
        EXPECT_EQ(QMessageBox::Question, no.mIcon);
        EXPECT_FALSE(no.mText.isEmpty());
    }
    QFile unchanged(path);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    EXPECT_EQ(before, unchanged.readAll());
    unchanged.close();
    {
        BoxAnswer yes(QMessageBox::Yes);
        EXPECT_TRUE(camera.SaveAs(path, 6, sizef()));
        EXPECT_EQ(QMessageBox::Question, yes.mIcon);
    }
    // Another name is saved without a question.
    EXPECT_TRUE(camera.SaveAs(mDir.filePath("copy"), 3, sizef()));
    EXPECT_EQ(QSize(40, 30), ReadBack(mDir.filePath("copy.jpg")).size);
}

// Saving over the open picture through the save dialog: the dialog asks whether to replace the
// file, and that one Yes is enough. (The world's stored type is the bitmap's.)
TEST_F(GuiCameraViewSave, TheSaveDialogsReplaceQuestionIsNotAskedAgain)
{
    const QString path = zel::test::WritePicture(mDir.filePath("picture.bmp"), 40, 30);
    // A whole save puts a new file in the old one's place.
    const auto inode = [&] {
        struct stat status {};
        return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? status.st_ino : 0;
    };
    const ino_t before = inode();
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    // The dialog is accepted with the name it came up with (the open picture's); each question
    // after it is answered Yes.
    QStringList questions, chosen;
    ModalAnswerer answers;
    answers.Always([&](QWidget* top) {
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            questions << box->text();
            ModalAnswerer::Press(box, QMessageBox::Yes);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
            chosen = dialog->selectedFiles();
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    EXPECT_TRUE(world.Camera().SaveImageAs());
    answers.Stop();
    EXPECT_EQ(chosen, QStringList{path});
    EXPECT_EQ(questions.size(), 1) << questions.join(" / ").toStdString();
    EXPECT_NE(inode(), before) << "the picture was not replaced";
}

TEST_F(GuiCameraViewSave, AFailedSaveIsReportedAndGivesFalse)
{
    const QString path = zel::test::WritePicture(mDir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    const QString missing = mDir.filePath("no/such/folder/out.jpg");
    EXPECT_FALSE(world.Camera().SaveImage(3, missing.toStdWString().c_str(), sizef()));
    BoxAnswer ok(QMessageBox::Ok);
    EXPECT_FALSE(world.Camera().SaveAs(missing, 3, sizef()));
    EXPECT_EQ(QMessageBox::Critical, ok.mIcon);
    EXPECT_FALSE(ok.mText.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    // The user reads what failed and the folder that refused, in the interface's language;
    // the writer's own words ("wic save: cannot create ...") are for the log.
    const QStringList lines = ok.mText.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << ok.mText.toStdString();
    EXPECT_EQ(lines[2], QFileInfo(missing).absolutePath());
    EXPECT_FALSE(ok.mText.contains(QStringLiteral("wic"))) << ok.mText.toStdString();
}

// On a scaled screen the window's frames have more pixels than the window has window pixels;
// a saved view has the window's pixels all the same, showing what the window shows at them.
class GuiCameraViewSaveScaled : public ::testing::TestWithParam<const char*> {
protected:
    QTemporaryDir mDir;
};

TEST_P(GuiCameraViewSaveScaled, AZoomedOrCutViewSavesTheWindowsPixels)
{
    if (!zel::test::OnScaledScreen(GetParam()))
        return;
    // Black left half, white right half.
    const QString path = zel::test::WritePicture(mDir.filePath("plain.png"), 40, 30);
    CameraViewWorld world(path, 240, 150);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    world.mController->mSelection = zel::IShape::eNone;
    auto& camera = world.Camera();
    ASSERT_DOUBLE_EQ(std::atof(GetParam()), camera.devicePixelRatioF());
    const QString out = mDir.filePath("shown.bmp");

    // Zoomed 10 times about the middle: the halves meet at the window's column 120.
    camera.Zoom(10.0);
    ASSERT_TRUE(camera.SaveImage(1, out.toStdWString().c_str(), sizef()));
    zel::IImageFile saved;
    ASSERT_TRUE(saved.Load(out.toStdWString().c_str()));
    const QImage* shown = saved.Image().Image();
    ASSERT_EQ(QSize(240, 150), shown->size());
    for (int x : {0, 60, 117}) EXPECT_EQ(qRgb(0, 0, 0), shown->pixel(x, 75) | 0xFF000000u) << x;
    for (int x : {122, 180, 239}) EXPECT_EQ(qRgb(255, 255, 255), shown->pixel(x, 75) | 0xFF000000u) << x;

    // The cut frame, partly outside the window: what the window shows of it.
    world.mController->mCutSave = true;
    world.mController->mCutRect = zel::tools::direct2d::rectf(200.0f, 100.0f, 300.0f, 130.0f);
    ASSERT_TRUE(camera.SaveImage(1, out.toStdWString().c_str(), sizef()));
    EXPECT_EQ(QSize(40, 30), ReadBack(out).size);
}

INSTANTIATE_TEST_SUITE_P(Screens, GuiCameraViewSaveScaled, ::testing::ValuesIn(zel::test::kScreenScales),
                         [](const auto& info) { return zel::test::ScaleName(info.param); });

}  // namespace

}  // namespace camera_view_save_test
