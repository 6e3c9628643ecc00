// The file page of the properties window: what a picture's metadata says, read-only, and the
// names a device thumbnail's path and a camera text give.

#include <fstream>

#include "interface/IMetaData.h"
#include "tests/application/PropertiesFixture.h"
#include "tests/interface/metadata_fixtures.h"

namespace zel::application::test {
namespace {

namespace fx = zel::test::fixtures;

// The window tests write a picture with chosen metadata into a temporary folder, pass its path to
// UpdateFile and read the groups and rows of the property grid back as texts. The second argument
// of UpdateFile tells a local file from a device thumbnail, which changes the name shown and
// whether a size row appears. Two further tests need no window and call the static functions that
// cut a thumbnail's name and split a camera text into rows.
class GuiPropertiesFile : public PropertiesWorld {
protected:
    // The rows of a top-level group as (name, value), and whether every row is disabled.
    std::vector<std::pair<QString, QString>> Rows(int group, bool* allDisabled = nullptr) const
    {
        std::vector<std::pair<QString, QString>> rows;
        // Gives null when there is no such group. The result is then an empty list and allDisabled
        // is still true, so the flag means something only together with the rows.
        QTreeWidgetItem* top = mWindow->Grid().topLevelItem(group);
        bool disabled = true;
        for (int i = 0; top && i < top->childCount(); ++i) {
            auto* item = dynamic_cast<ValueProp*>(top->child(i));
            rows.emplace_back(item->text(0), item->Value().toString());
            // A single enabled row turns the result false for good.
            disabled = disabled && !item->IsEnabled();
        }
        if (allDisabled)
            *allDisabled = disabled;
        return rows;
    }

    fx::TempFolder mFolder;
};

using RowList = std::vector<std::pair<QString, QString>>;

TEST_F(GuiPropertiesFile, LocalPictureWithoutTheMakerBlockShowsOnlyItsImageInformation)
{
    const auto path = mFolder / "plain.jpg";
    tools::direct2d::wic::exif metadata;
    metadata.Model(L"Desk Camera");
    metadata.PixelSize(64, 48);
    fx::WritePicture(path, 64, 48, metadata);
    mWindow->UpdateFile(fx::WidePath(path).c_str(), true);
    EXPECT_EQ((std::vector<QString>{"画像情報"}), Groups());
    bool disabled = false;
    // The size is the picture's width and height, joined by a comma.
    EXPECT_EQ((RowList{{"ファイル名", "plain.jpg"}, {"サイズ", "64,48"}, {"撮影機器", "Desk Camera"}}), Rows(0, &disabled));
    EXPECT_TRUE(disabled);
    EXPECT_EQ(Properties::eFilePage, mWindow->PageKind());
    EXPECT_EQ(4, mWindow->PageCombo().currentIndex());
    // Update() leaves the file page as it is.
    mWindow->Update();
    EXPECT_EQ(Properties::eFilePage, mWindow->PageKind());
    // Had Update() filled the grid for another page, the single image group would not have
    // survived.
    EXPECT_EQ(1, mWindow->Grid().topLevelItemCount());
}

TEST_F(GuiPropertiesFile, PictureWithTheMakerBlockShowsCameraAndCalibration)
{
    fx::CalibrationRecord record;
    record.lens = "VH-Z100";
    record.adapter = "OP-1";
    record.magnification = "x200";
    // The resolution row expects 0.500, which is scale over pixel: 800 / 1600.
    record.pixel = 1600.0;
    record.scale = 800.0;
    fx::FirstCamera camera;
    // Nothing else is set on the camera, so the automatic shutter expected below comes from the
    // fixture's defaults.
    camera.brightness = 7;
    const auto path = mFolder / "IMG0001.jpg";
    fx::WritePicture(path, 32, 24, fx::Exif(L"MX-5169", fx::MakerBlock(record, camera)));
    mWindow->UpdateFile(fx::WidePath(path).c_str(), true);

    EXPECT_EQ((std::vector<QString>{"画像情報", "カメラ映像設定内容", "校正情報"}), Groups());
    const RowList cameraRows = Rows(1);
    // Guards the two index accesses that follow. Later camera rows are not compared.
    ASSERT_GE(cameraRows.size(), 2u);
    EXPECT_EQ((std::pair<QString, QString>("シャッタスピード", "自動")), cameraRows[0]);
    EXPECT_EQ((std::pair<QString, QString>("明るさレベル", "7")), cameraRows[1]);
    // Lens, adapter and magnification are joined by spaces into one row.
    EXPECT_EQ((RowList{{"レンズ名", "VH-Z100 OP-1 x200"}, {"分解能", QString::fromUtf16(u"0.500 \u03BCm")}}), Rows(2));
}

TEST_F(GuiPropertiesFile, DeviceThumbnailShowsTheDeviceFileNameAndNoSize)
{
    const auto folder = mFolder / "thumbnail";
    // The folder has to exist before the picture can be written into it.
    std::filesystem::create_directories(folder);
    const auto path = folder / "IMG0001.bmp.jpg";
    fx::WritePicture(path, 16, 12, tools::direct2d::wic::exif());
    mWindow->UpdateFile(fx::WidePath(path).c_str(), false);
    // The outer .jpg is cut and the device's own .bmp stays. An empty camera model still gets its
    // row, whereas the size row is left out.
    EXPECT_EQ((RowList{{"ファイル名", "IMG0001.bmp"}, {"撮影機器", ""}}), Rows(0));
}

// A file that is missing or no picture shows what its path says and nothing else.
TEST_F(GuiPropertiesFile, UnreadableFileShowsItsName)
{
    const auto path = mFolder / "broken.jpg";
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // disk before the window reads it.
    std::ofstream(path) << "not a picture";
    mWindow->UpdateFile(fx::WidePath(path).c_str(), true);
    EXPECT_EQ((RowList{{"ファイル名", "broken.jpg"}, {"サイズ", "0,0"}, {"撮影機器", ""}}), Rows(0));
    // The same window is used again: the rows of the broken file must be replaced, and an empty
    // path must give an empty name.
    mWindow->UpdateFile(L"", false);
    EXPECT_EQ((RowList{{"ファイル名", ""}, {"撮影機器", ""}}), Rows(0));
}

TEST(PropertiesNames, ThumbnailNameCutsTheExtensionWithoutUnderflow)
{
    // "ab" is shorter than an extension and stays whole, while ".jpg" is nothing but an extension
    // and leaves an empty name. A path ending in a slash has no name to cut.
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"/tmp/thumbnail/IMG0001.bmp.jpg", "IMG0001.bmp"},
        {"thumb.jpg", "thumb"},
        {"/t/.jpg", ""},
        {"/t/ab", "ab"},
        {"/t/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.name), Properties::ThumbnailName(QString::fromUtf8(c.path))) << c.path;
}

TEST(PropertiesNames, CameraRowsSplitAtTheFirstColon)
{
    using Rows = QList<QPair<QString, QString>>;
    // Later colons belong to the value, so "Time:12:30" gives Time and 12:30. A line without a
    // colon becomes a name with an empty value. Empty lines and the carriage return leave no
    // trace, and a line break at the end adds no row.
    struct Case {
        const char* text;
        Rows rows;
    } cases[] = {
        {"Gain:12", {{"Gain", "12"}}},
        {"Gain:12\nMode\n", {{"Gain", "12"}, {"Mode", ""}}},
        {"Time:12:30\r\n\nEdge:", {{"Time", "12:30"}, {"Edge", ""}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rows, Properties::CameraRows(QString::fromUtf8(c.text))) << c.text;
}

}  // namespace
}  // namespace zel::application::test
