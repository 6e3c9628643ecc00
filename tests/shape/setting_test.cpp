/*
 * Drives Setting, mostly through the SettingWorld fixture: a test writes a local.xml, Begin starts
 * an environment over it and initialises the setting, and the test then reads values, record
 * addresses, cursors or log lines. Accessors return references, so a test changes a value by
 * assigning to the call. Such changes reach the xml when Terminate runs, which is why the stored
 * text is read with Key after it. Tests that loop over several xml texts call TearDown and SetUp
 * by hand between rows. The tests of new records also need a FakeApplication that holds the
 * setting before the owning shapes are made.
 */
#include "shape/base/Setting.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <filesystem>

#include <cstdint>
#include <string>
#include <vector>

#include "interface/IPropertyHelper.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/shape/setting_fixtures.h"

namespace zel::shape::test {
namespace {

using tools::direct2d::color;
using base::Setting;

// The text is two hex digits per channel with alpha first: 80FF0000 is alpha 0x80 = 128, so
// 128/255, with red at full and green and blue at zero.
TEST(SettingColour, TextToColourAndBack)
{
    struct Case {
        const wchar_t* text;
        color colour;
        const wchar_t* written;
    } cases[] = {
        {L"80FF0000", color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f), L"80FF0000"},
        {L"FF112233", color(0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1.0f), L"FF112233"},
        {L"", color(0.0f, 0.0f, 0.0f, 0.0f), L"00000000"},
        {L"zz", color(0.0f, 0.0f, 0.0f, 0.0f), L"00000000"},
    };
    // Text that is not a colour, empty or "zz", becomes transparent black, and writing that gives
    // eight zeros rather than the text that was read. The round trip is therefore exact for
    // well-formed text only.
    for (const Case& c : cases) {
        SCOPED_TRACE(zel::test::Utf8(c.text));
        EXPECT_EQ(c.colour, Setting::ColorFromText(c.text));
        EXPECT_STREQ(c.written, Setting::ColorText(Setting::ColorFromText(c.text)).Safe());
    }
    // Truncation, and channels outside 0..1 held within their byte.
    EXPECT_STREQ(L"FF7F7F7F", Setting::ColorText(color(0.5f, 0.5f, 0.5f, 1.0f)).Safe());
    // Red 2.0 and alpha 1.25 are held at FF and green -1.0 at 00, so an overshoot cannot spill
    // into the neighbouring channel's digits. In the line before, 0.5 x 255 = 127.5 is cut to 127,
    // which is 7F.
    EXPECT_STREQ(L"FFFF0000", Setting::ColorText(color(2.0f, -1.0f, 0.0f, 1.25f)).Safe());
}

// Pins the values the program starts with when the user has changed nothing. An edit of the
// installed local.xml that alters one of these keys has to be matched here.
TEST_F(SettingWorld, InstalledFileGivesTheDefaultsAndIsWrittenBackUnchanged)
{
    Setting& s = Begin(InstalledLocal());
    EXPECT_EQ(3, s.CircleMode());
    EXPECT_TRUE(s.CircleDrawCenter());
    EXPECT_EQ(125, s.AutoAreaGradation());
    EXPECT_EQ(20, s.AutoWidthGradataion());
    EXPECT_EQ(3, s.MCountDotStyle());
    EXPECT_EQ(10, s.AutoCountAreaMin());
    EXPECT_FLOAT_EQ(0.5f, s.AutoCountAreaMaxRatio());
    EXPECT_EQ(2, s.Decimal());
    EXPECT_EQ(IUnit::um, s.Unit());
    EXPECT_EQ(50, s.EdgeDistance());
    EXPECT_EQ(128, s.EdgeThreshold());
    EXPECT_EQ(-1, s.MCountGroup());
    EXPECT_TRUE(s.DispFlg(11));
    EXPECT_EQ(1, s.GridStyle());
    EXPECT_DOUBLE_EQ(50.0, s.GridDistance());
    EXPECT_EQ(2, s.CalendarStyle());
    EXPECT_NE(nullptr, s.Helper());
    EXPECT_EQ(color(1.0f, 0.0f, 0.0f, 1.0f), s.DefaultShapeProperty(IShape::eComment).mColor);
    EXPECT_EQ(2.0f, s.DefaultShapeProperty(IShape::eComment).mWidth);

    // One value is changed before the write back, and the keys compared below are others, so they
    // show that storing the setting leaves their text as it was.
    s.MCountGroup() = 4;
    s.Terminate();
    // The written forms differ by key: the ratio has four decimals, grid distance and scale have
    // two, colours are eight hex digits, and the seven show flags have a comma after the last one
    // as well. A change of format would rewrite users' files even when no value changed.
    const std::pair<const wchar_t*, const char*> kept[] = {
        {L"LOCAL/COMMENT/LINE/BCOLOR", "40FF0000"},
        {L"LOCAL/MEASURE/OPTION/ACOUNT/MAXRATIO", "0.5000"},
        {L"LOCAL/MEASURE/LIST/ITEM12", "1"},
        {L"LOCAL/SYSTEM/GRID/DISTANCE", "50.00"},
        {L"LOCAL/SYSTEM/SCALE/PIXEL", "50.00"},
        {L"LOCAL/SYSTEM/IMAGEINFO/SHOW", "1,1,1,1,1,1,1,"},
        {L"LOCAL/SYSTEM/RECTANGLE/LINE/STYLE", "1"},
    };
    for (const auto& [key, text] : kept)
        EXPECT_EQ(text, Key(key)) << zel::test::Utf8(key);
}

TEST_F(SettingWorld, RecordValuesAndTheirWrittenForms)
{
    // The inputs are chosen so that reading has to convert them: a bold value of 5 that is neither
    // 0 nor 1, a font colour with zero alpha, and a ratio with only two decimals. The stored forms
    // after Terminate show which conversions are kept.
    Setting& s = Begin(Local("<COMMENT><LINE><FCOLOR>80FF0000</FCOLOR><WIDTH>3</WIDTH><STYLE>2</STYLE>"
                             "<SSTYLE>1</SSTYLE><ESTYLE>0</ESTYLE><BCOLOR>FF000000</BCOLOR></LINE>"
                             "<FONT><NAME>Noto Sans</NAME><SIZE>14</SIZE><COLOR>00000000</COLOR>"
                             "<BOLD>5</BOLD><ITALIC>0</ITALIC></FONT></COMMENT>"
                             "<MEASURE><OPTION><ACOUNT><MAXRATIO>0.75</MAXRATIO></ACOUNT></OPTION></MEASURE>"));
    // This is a reference to the record loaded from LOCAL/COMMENT, not a copy. The width assigned
    // through it further down is therefore what Terminate stores.
    IMeasureSetting::Property& comment = s.DefaultShapeProperty(IShape::eCommentLine);
    EXPECT_EQ(color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f), comment.mColor);
    EXPECT_EQ(3.0f, comment.mWidth);
    EXPECT_EQ(tools::direct2d::dash_style::dot, comment.mDash);
    EXPECT_EQ(1, comment.mStartStyle);
    EXPECT_EQ(14, comment.mFontSize);
    EXPECT_TRUE(comment.mBold);
    EXPECT_EQ(color(0.0f, 0.0f, 0.0f, 1.0f), comment.mFontColor);  // the font colour is opaque
    EXPECT_FLOAT_EQ(0.75f, s.AutoCountAreaMaxRatio());

    // The width is a float in the record but is stored as a whole number with the fraction cut
    // off: 2.9 becomes "2", not "3".
    comment.mWidth = 2.9f;
    s.Terminate();
    EXPECT_EQ("2", Key(L"LOCAL/COMMENT/LINE/WIDTH"));
    // The file had 00000000. Alpha was forced to full on reading, so the stored text changes to
    // FF000000 even though the test never touched the font colour.
    EXPECT_EQ("FF000000", Key(L"LOCAL/COMMENT/FONT/COLOR"));
    EXPECT_EQ("80FF0000", Key(L"LOCAL/COMMENT/LINE/FCOLOR"));
    EXPECT_EQ("1", Key(L"LOCAL/COMMENT/FONT/BOLD"));
    EXPECT_EQ("0.7500", Key(L"LOCAL/MEASURE/OPTION/ACOUNT/MAXRATIO"));
}

// A key the file lacks reads as 0 and is not created by writing back.
TEST_F(SettingWorld, MissingKeyIsZeroAndStaysMissing)
{
    // Only the unit is present. It serves as the control: it must be read as mm and still be "2"
    // after the write back, while its absent sibling DECIMAL stays absent.
    Setting& s = Begin(Local("<MEASURE><DISPLAY><UNIT>2</UNIT></DISPLAY></MEASURE>"));
    EXPECT_EQ(0, s.Decimal());
    EXPECT_EQ(0, s.CircleMode());
    EXPECT_FALSE(s.ArcClose());
    EXPECT_EQ(IUnit::mm, s.Unit());
    // A value other than 0 is assigned so that a key created by Terminate would show up with a
    // text of its own.
    s.Decimal() = 3;
    s.Terminate();
    // SetLocalXmlStr returns false when the key does not exist, so this proves that Terminate did
    // not create it. The empty read that follows shows that the failed call did not create it
    // either.
    EXPECT_FALSE(mEnvironment->SetLocalXmlStr(L"LOCAL/MEASURE/DISPLAY/DECIMAL", L"x"));
    EXPECT_EQ("", Key(L"LOCAL/MEASURE/DISPLAY/DECIMAL"));
    EXPECT_EQ("2", Key(L"LOCAL/MEASURE/DISPLAY/UNIT"));
}

// The flags are stored as one comma-separated text and are reached by index 0 to 6.
TEST_F(SettingWorld, ShowFlagsParsedAndWritten)
{
    struct Case {
        const char* text;
        bool flags[7];
    } cases[] = {
        {"1,0,1,0,1,0,1,", {true, false, true, false, true, false, true}},
        {"1,1", {true, true, false, false, false, false, false}},
        {"", {false, false, false, false, false, false, false}},
        {"0,0,0,0,0,0,1,1,1", {false, false, false, false, false, false, true}},
    };
    // Flags the text does not reach are false, and the last item counts without a closing comma:
    // "1,1" sets flags 0 and 1 only. Items past the seventh are ignored: in the nine-item row the
    // first 1 is flag 6, and the two after it have nowhere to go.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Setting& s = Begin(Local(std::string("<SYSTEM><IMAGEINFO><SHOW>") + c.text + "</SHOW></IMAGEINFO></SYSTEM>"));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(c.flags[i], s.ImageInfoShow(i)) << i;
        // Each row needs an environment of its own, so the fixture is taken down and set up again
        // inside the loop. The order matters, and ending on SetUp leaves a live fixture for the
        // Begin after the loop and for the framework's own TearDown.
        TearDown();
        SetUp();
    }
    // The setting starts from an empty text, where all flags are false, so the ones in the stored
    // result come from the assignments below.
    Setting& s = Begin(Local("<SYSTEM><IMAGEINFO><SHOW></SHOW></IMAGEINFO></SYSTEM>"));
    const bool written[7] = {true, true, false, false, false, false, true};
    for (int i = 0; i < 7; ++i)
        s.ImageInfoShow(i) = written[i];
    s.Terminate();
    EXPECT_EQ("1,1,0,0,0,0,1,", Key(L"LOCAL/SYSTEM/IMAGEINFO/SHOW"));
}

// Values an edited file can push out of range are held within what the program uses.
TEST_F(SettingWorld, ReadValuesAreBounded)
{
    // The rows cover values above the range, values below it and values inside it. The resulting
    // ranges are 0 to 7 for cursor type and colour, 0 to 9 for decimals, 0 to 1000 for the edge
    // distance and 0 to 40 for smoothing. The last row has smoothing at 40 to show that the limit
    // itself is allowed.
    struct Case {
        const char* type;
        const char* colour;
        const char* decimal;
        const char* distance;
        const char* smooth;
        int expectType, expectColour, expectDecimal, expectDistance, expectSmooth;
    } cases[] = {
        {"99", "12", "50", "99999", "41", 7, 7, 9, 1000, 40},
        {"-3", "-1", "-2", "-5", "-1", 0, 0, 0, 0, 0},
        {"2", "3", "4", "60", "40", 2, 3, 4, 60, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The same decimal text goes to the measure display and to the calibration info, and the
        // same smoothing text to the automatic area and the automatic count, because each is a
        // separate key that has to be bounded on its own. The unit is 77 in every row and must
        // still come out as a valid one.
        Setting& s = Begin(Local(std::string("<MEASURE><DISPLAY><DECIMAL>") + c.decimal +
                                 "</DECIMAL><UNIT>77</UNIT></DISPLAY><CURSOR><TYPE>" + c.type + "</TYPE><COLOR>" +
                                 c.colour + "</COLOR><EDGEDISTANCE>" + c.distance +
                                 "</EDGEDISTANCE></CURSOR><OPTION><AUTOAREA><SMOOTH>" + c.smooth +
                                 "</SMOOTH></AUTOAREA><ACOUNT><SMOOTH>" + c.smooth +
                                 "</SMOOTH></ACOUNT></OPTION></MEASURE><SYSTEM><CALIBINFO><DECIMAL>" + c.decimal +
                                 "</DECIMAL></CALIBINFO></SYSTEM>"));
        EXPECT_EQ(c.expectType, s.CursorType());
        EXPECT_EQ(c.expectColour, s.CursorColor());
        EXPECT_EQ(c.expectDecimal, s.Decimal());
        EXPECT_EQ(c.expectDecimal, s.CalibInfoDecimal());
        EXPECT_EQ(c.expectDistance, s.EdgeDistance());
        EXPECT_EQ(c.expectSmooth, s.AutoAreaSmooth());
        EXPECT_EQ(c.expectSmooth, s.AutoCountSmooth());
        EXPECT_TRUE(IUnit::IsValid(s.Unit()));
        // Written through the reference, out of range: the cursor table is still not left.
        s.CursorType() = 1000;
        s.CursorColor() = -1000;
        // The bounds are applied when the file is read, not when a caller assigns through the
        // reference. Cursor therefore has to cope with any index pair by itself and answers null
        // here.
        EXPECT_EQ(nullptr, s.Cursor());
        TearDown();
        SetUp();
    }
}

// Maps shape types to the default record they use. Types are given as numbers because the mapping
// goes by group as well as by single type: 0x10005 and 0x10001 share the record of 0x10000, while
// 0x100013 has one of its own inside the 0x100000 group.
TEST_F(SettingWorld, DefaultRecordOfEachType)
{
    Setting& s = Begin(InstalledLocal());
    struct Case {
        uint32_t type;
        uint32_t group;  // 0: the general default
    } cases[] = {
        {0x10005, 0x10000},     {0x10001, 0x10000},     {0x1000a, 0x10000},     {0x100001, 0x100000},
        {0x100013, 0x100013},   {0x10001a, 0x100000},   {0x1000000, 0x1000005}, {0x1000001, 0x1000001},
        {0x1000003, 0x1000003}, {0x100000a, 0x100000a}, {0x1000009, 0x1000009}, {0x0, 0},
        {0x1000007, 0},         {0x2000000, 0},
    };
    // Records are compared by address, since two different records could hold equal values. The
    // types 0x1000007 and 0x2000000 have no record of their own and must get this general one, not
    // a null or a neighbour's record.
    const IMeasureSetting::Property* general = &s.DefaultShapeProperty(IShape::eNone);
    for (const Case& c : cases) {
        const auto type = static_cast<IShape::eType>(c.type);
        const auto group = static_cast<IShape::eType>(c.group);
        const IMeasureSetting::Property* expected = c.group ? &s.DefaultShapeProperty(group) : general;
        EXPECT_EQ(expected, &s.DefaultShapeProperty(type)) << std::hex << c.type;
    }
    EXPECT_NE(&s.DefaultShapeProperty(IShape::eMeasureLabel), &s.DefaultShapeProperty(IShape::eMeasure));
    // The general default is a whole record with the constructor's values.
    EXPECT_EQ(1.0f, general->mWidth);
    EXPECT_EQ(10, general->mFontSize);

    // Visibility has its own mapping, also compared by address: the scale info shares its flag
    // with the comments, while grid and scale have separate ones. Hiding one of the sharing types
    // hides the other.
    EXPECT_EQ(&s.DefaultVisibleShape(IShape::eSystemScaleInfo), &s.DefaultVisibleShape(IShape::eComment));
    EXPECT_NE(&s.DefaultVisibleShape(IShape::eSystemGrid), &s.DefaultVisibleShape(IShape::eSystemScale));
}

// A font name is kept only if it is in the installed list that the test supplies. Otherwise the
// name is replaced by one that depends on the language.
TEST_F(SettingWorld, FontNameFallsBackByLanguage)
{
    const char* body = "<COMMENT><FONT><NAME>Noto Sans</NAME></FONT></COMMENT>"
                       "<MEASURE><FONT><NAME>Not Installed</NAME></FONT></MEASURE>";
    struct Case {
        int lang;
        const wchar_t* fallback;
    } cases[] = {{1, L"メイリオ"}, {2, L"Meiryo"}};
    for (const Case& c : cases) {
        // The list holds Noto Sans but neither "Not Installed" nor the fallback names. The
        // fallback is thus returned without being looked up in the list, so a record's font name
        // may still be one the system lacks.
        Setting& s = Begin(Local(body, c.lang), {L"DejaVu Sans", L"Noto Sans"});
        EXPECT_STREQ(L"Noto Sans", s.DefaultShapeProperty(IShape::eComment).mFontName.Safe());
        EXPECT_STREQ(c.fallback, s.DefaultShapeProperty(IShape::eMeasure).mFontName.Safe());
        // A root without a font name gets the fallback too.
        EXPECT_STREQ(c.fallback, s.DefaultShapeProperty(IShape::eSystemGrid).mFontName.Safe());
        TearDown();
        SetUp();
    }
}

// The cursor files of the program: pictures decoded, hot spots from each file's directory.
TEST_F(SettingWorld, CursorsComeFromTheirFiles)
{
    // A cursor file is named by type and then colour, so cursor23.cur belongs to type 2, colour 3.
    // The program folder is a throw-away one and starts without these files, so exactly the four
    // written here exist, all in place before Begin initialises the setting.
    const auto source = zel::test::SourceRoot() / "program" / "resource" / "cursor";
    const auto folder = mProgram / "resource" / "cursor";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(source / "cursor23.cur", folder / "cursor23.cur");
    std::filesystem::copy_file(source / "colorpicker.cur", folder / "colorpicker.cur");
    const std::string whole = zel::test::ReadFile(source / "cursor11.cur");
    zel::test::WriteFile(folder / "cursor11.cur", whole.substr(0, 100));  // cut short
    // This file has the full length but holds only zero bytes, so it gets past a check of the size
    // alone and has to be refused for its content.
    zel::test::WriteFile(folder / "cursor12.cur", std::string(whole.size(), '\0'));

    Setting& s = Begin(InstalledLocal());
    s.CursorType() = 2;
    s.CursorColor() = 3;
    const QCursor* cursor = s.Cursor();
    ASSERT_NE(nullptr, cursor);
    EXPECT_EQ(QPoint(15, 15), cursor->hotSpot());
    const QImage picture = cursor->pixmap().toImage();
    ASSERT_EQ(QSize(32, 32), picture.size());
    EXPECT_EQ(qRgba(255, 255, 0, 255), picture.pixel(15, 10));  // the small cross, in yellow
    // A corner pixel away from the cross must be transparent. If the picture's mask were ignored,
    // the cursor would be a solid square.
    EXPECT_EQ(0, qAlpha(picture.pixel(2, 2)));

    ASSERT_NE(nullptr, s.PickupCursor());
    EXPECT_EQ(QPoint(2, 29), s.PickupCursor()->hotSpot());
    // The drag cursor is one of Qt's standard shapes and needs no file.
    EXPECT_EQ(Qt::PointingHandCursor, s.DragCursor()->shape());

    // Three ways to have no usable picture: cursor00.cur was not copied, cursor11.cur is cut to
    // 100 bytes and cursor12.cur is all zeros. Each must give null instead of a damaged cursor, so
    // callers have to handle null.
    for (auto [type, colour] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{1, 2}}) {
        s.CursorType() = type;
        s.CursorColor() = colour;
        EXPECT_EQ(nullptr, s.Cursor()) << type << colour;
    }
}

// The cursor of colour index i has the colour the controller draws the edge marker in for
// index i (red, green, blue, yellow, cyan, magenta, black, white), so the two agree.
TEST_F(SettingWorld, EachCursorColourIsTheEdgeMarkersColourOfItsIndex)
{
    const auto source = zel::test::SourceRoot() / "program" / "resource" / "cursor";
    const auto folder = mProgram / "resource" / "cursor";
    std::filesystem::create_directories(folder);
    for (int colour = 0; colour < 8; ++colour) {
        const std::string name = "cursor0" + std::to_string(colour) + ".cur";
        std::filesystem::copy_file(source / name, folder / name);
    }
    // Red, green and blue as on or off for colour indexes 0 to 7. The order must stay that of the
    // edge marker's colours, so a reordering there needs the cursor files and this table changed
    // with it.
    const int channels[8][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                {0, 1, 1}, {1, 0, 1}, {0, 0, 0}, {1, 1, 1}};
    Setting& s = Begin(InstalledLocal());
    for (int colour = 0; colour < 8; ++colour) {
        s.CursorType() = 0;
        s.CursorColor() = colour;
        const QCursor* cursor = s.Cursor();
        ASSERT_NE(nullptr, cursor) << colour;
        // The pixel is read from the decoded picture, and a channel above 100 counts as on, so
        // shades that are not pure still compare. Index 3, yellow, has to give 1, 1, 0.
        const QRgb pixel = cursor->pixmap().toImage().pixel(15, 8);  // on the cross's upper arm
        EXPECT_EQ(channels[colour][0], qRed(pixel) > 100 ? 1 : 0) << colour;
        EXPECT_EQ(channels[colour][1], qGreen(pixel) > 100 ? 1 : 0) << colour;
        EXPECT_EQ(channels[colour][2], qBlue(pixel) > 100 ? 1 : 0) << colour;
    }
}

// The order is part of the behaviour: fonts are enumerated before the records are loaded, because
// a record's font name is checked against that list. The texts are compared literally, spelling
// and the missing space before the path included.
TEST_F(SettingWorld, InitializeLogsItsStepsInOrder)
{
    Begin(InstalledLocal());
    const std::vector<std::string> lines = zel::test::Lines(zel::test::ReadFile(Vistrel() / "application.log"));
    const std::vector<std::string> expected = {
        "MeasureSetting PropertyHelper",
        "MeasureSetting Measure",
        "MeasureSetting Statistics",
        "MeasureSetting shape",
        "MeasureSetting xmlpath",
        "MeasureSetting enum font",
        "MeasureSetting Load shape settingLOCAL/COMMENT",
        "MeasureSetting Load shape settingLOCAL/MEASURE",
        "MeasureSetting Load shape settingLOCAL/MEASURE/LABEL",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/IMAGEINFO",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/GRID",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/SCALE",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/SCALEINFO",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/CALIBINFO",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/CALENDAR",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/LINE",
        "MeasureSetting Load shape settingLOCAL/SYSTEM/RECTANGLE",
        "MeasureSetting Load measuer setting",
        "MeasureSetting Load system option grid",
        "MeasureSetting Load system option scale",
        "MeasureSetting Load system option calibinfo",
        "MeasureSetting Load system option imageinfo",
        "MeasureSetting Load system option calender",
        "MeasureSetting Load cursor",
    };
    // The log is shared with the rest of the environment, so only the lines of the setting are
    // kept. Comparing the whole list then catches a missing, repeated or moved step.
    std::vector<std::string> ours;
    for (const std::string& line : lines)
        if (line.find("MeasureSetting") != std::string::npos)
            ours.push_back(line);
    EXPECT_EQ(expected, ours);
}

// A copy shares the default records and the helper by pointer but has plain values of its own:
// changing CircleMode to 1 in the copy leaves 3 in the original. A change to a record through
// either one is seen by both.
TEST_F(SettingWorld, CopySharesTheRecordsAndIsNotRegistered)
{
    Setting& s = Begin(InstalledLocal());
    Setting copy(s);
    EXPECT_EQ(&s, IMeasureSetting::Instance());
    EXPECT_EQ(&s.DefaultShapeProperty(IShape::eComment), &copy.DefaultShapeProperty(IShape::eComment));
    EXPECT_EQ(s.Helper(), copy.Helper());
    copy.CircleMode() = 1;
    EXPECT_EQ(3, s.CircleMode());
}

// A comment text that takes its record's default when made.
struct Owner : IShape {
    // The type eCommentText leads to the default that the tests below edit through eComment, since
    // both belong to the comment group.
    explicit Owner(IShapeProperty* p) : IShape(IShape::eCommentText, p) {}
    bool IsVisible() const override { return true; }
};

// A new shape's record copies its type's default: each record class its own fields.
TEST_F(SettingWorld, NewRecordsCopyTheirTypesDefault)
{
    Setting& s = Begin(InstalledLocal());
    // Every field gets a value unlike the installed one or unlike its neighbours, so that a field
    // left out or swapped in the copying shows.
    IMeasureSetting::Property& d = s.DefaultShapeProperty(IShape::eComment);
    d.mColor = color(0.1f, 0.2f, 0.3f, 0.4f);
    d.mWidth = 5.0f;
    d.mDash = tools::direct2d::dash_style::dash;
    d.mStartStyle = 2;
    d.mEndStyle = 1;
    d.mBackColor = color(0.5f, 0.6f, 0.7f, 0.8f);
    d.mFontName = L"Noto Sans";
    d.mFontSize = 15;
    d.mFontColor = color(0.0f, 1.0f, 0.0f, 1.0f);
    d.mBold = true;
    d.mItalic = true;

    auto* application = new fakes::FakeApplication();
    // The setting has to be in place before the owners are made, because that is when their
    // records copy the default.
    application->mMeasureSetting = &s;
    auto* shapeRecord = new IShapeProperty;
    auto* lineRecord = new ILineProperty;
    auto* rectRecord = new IRectProperty;
    auto* fontRecord = new IFontProperty;
    Owner a(shapeRecord), b(lineRecord), c(rectRecord), e(fontRecord);
    // The casts to the common base are needed because a braced list in a range-for must have a
    // single element type.
    for (IShapeProperty* r : {shapeRecord, static_cast<IShapeProperty*>(lineRecord),
                              static_cast<IShapeProperty*>(rectRecord), static_cast<IShapeProperty*>(fontRecord)}) {
        EXPECT_EQ(d.mColor, r->mColor);
        EXPECT_EQ(5.0f, r->mWidth);
        EXPECT_EQ(tools::direct2d::dash_style::dash, r->mDash);
    }
    // Beyond the shared fields, line records take the two end styles, rectangle records the
    // background colour, and font records the background colour together with the font fields.
    EXPECT_EQ(2, lineRecord->mStartStyle);
    EXPECT_EQ(1, lineRecord->mEndStyle);
    EXPECT_EQ(d.mBackColor, rectRecord->mBackColor);
    EXPECT_EQ(d.mBackColor, fontRecord->mBackColor);
    EXPECT_STREQ(L"Noto Sans", fontRecord->mFontName.Safe());
    EXPECT_EQ(15.0f, fontRecord->mFontSize);
    EXPECT_EQ(d.mFontColor, fontRecord->mFontColor);
    EXPECT_TRUE(fontRecord->mBold && fontRecord->mItalic);
    ASSERT_FALSE(fontRecord->Font().IsEmpty());
    // Bold is turned into a font weight of 800, and a record that is not bold gets 400, as the
    // next test shows.
    EXPECT_EQ(800, fontRecord->Font().Weight());
    application->Terminate();
}

// The font of a record that copied its default is made when it is first asked for, or when
// the record is saved, from the fields the default gave it: a change of the default in
// between reaches neither the drawn font nor the saved one.
TEST_F(SettingWorld, ARecordsFontIsTheOneOfTheDefaultItCopied)
{
    Setting& s = Begin(InstalledLocal());
    IMeasureSetting::Property& d = s.DefaultShapeProperty(IShape::eComment);
    d.mFontName = L"Noto Sans";
    d.mFontSize = 15;
    d.mBold = true;
    auto* application = new fakes::FakeApplication();
    application->mMeasureSetting = &s;
    auto* drawn = new IFontProperty;
    auto* saved = new IFontProperty;
    // Both records take their fields here, while the default is still Noto Sans, 15 and bold. The
    // three changes that follow must not reach them.
    Owner a(drawn), b(saved);
    d.mFontName = L"DejaVu Sans";
    d.mFontSize = 20;
    d.mBold = false;

    archive::Archive archive;
    saved->Save(archive);
    // This record has no owning shape and so copies no default. What its font shows can only have
    // come from the archive.
    IFontProperty pasted;
    pasted.Load(archive);
    for (const IFontProperty* r : {drawn, &pasted}) {
        const tools::direct2d::font& f = r->Font();
        EXPECT_EQ(L"Noto Sans", f.FamilyName());
        EXPECT_FLOAT_EQ(15.0f, f.Size());
        EXPECT_EQ(800, f.Weight());
    }
    // A record made now takes the changed default.
    auto* later = new IFontProperty;
    Owner c(later);
    EXPECT_EQ(L"DejaVu Sans", later->Font().FamilyName());
    EXPECT_EQ(400, later->Font().Weight());
    application->Terminate();
}

}  // namespace
}  // namespace zel::shape::test
