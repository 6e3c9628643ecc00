#include "tools/direct2d/wic.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>


#include <jpeglib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/fakes/KillAtRename.h"
#include "tools/direct2d/pictureblock.h"
#include "tools/direct2d/wic_private.h"
#include "tools/exception.h"

using zel::tools::exception;
using zel::tools::direct2d::pictureblock;
using zel::tools::direct2d::sizef;
using zel::tools::direct2d::wic;

namespace wic_test {

namespace {

std::wstring W(const QString& s) { return s.toStdWString(); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// An opaque picture whose every pixel differs from its neighbours.
wic Pattern(int w, int h) {
    wic picture;
    picture.Create(static_cast<float>(w), static_cast<float>(h));
    wic::lock l(picture, wic::lock::write);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = l.Bits() + y * l.Stride();
        for (int x = 0; x < w; ++x) {
            row[x * 4 + 0] = static_cast<unsigned char>(x * 7 + y);
            row[x * 4 + 1] = static_cast<unsigned char>(y * 5 + 3);
            row[x * 4 + 2] = static_cast<unsigned char>(x ^ y);
            row[x * 4 + 3] = 255;
        }
    }
    return picture;
}

std::vector<unsigned char> Pixels(wic& picture) {
    wic::lock l(picture, wic::lock::read);
    std::vector<unsigned char> out;
    for (int y = 0; y < l.Height(); ++y) {
        const unsigned char* row = l.Bits() + y * l.Stride();
        out.insert(out.end(), row, row + l.Width() * 4);
    }
    return out;
}

// A maker block as the microscope writes it: model number 5169, then a record.
std::vector<uint8_t> MakerBlock(size_t size) {
    std::vector<uint8_t> block(size);
    for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i * 13 + 1);
    const int32_t model = 5169;
    std::memcpy(block.data(), &model, std::min<size_t>(size, 4));
    return block;
}

wic::exif Metadata(const std::vector<uint8_t>& block) {
    wic::exif m;
    m.Model(L"QTV-07");
    m.DateTimeOriginal(L"2024:05:06 07:08:09");
    m.DateTime(L"2024:05:06 07:08:10");
    m.PixelSize(1600, 1200);
    m.SetMakerBlock(block.data(), block.size());
    return m;
}

class WicFiles : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return mDir.filePath(name); }
    QTemporaryDir mDir;
};

// A damaged file is refused by a loader that holds a picture and metadata already: both stay.
void ExpectRefusedKeepingWhatWasRead(const QString& broken) {
    wic picture = Pattern(2, 2);
    wic::exif read = Metadata(MakerBlock(8));
    EXPECT_THROW(picture.Load(W(broken).c_str(), &read), exception);
    EXPECT_EQ(picture.Size(), sizef(2, 2));
    EXPECT_EQ(read.MakerBlockSize(), 8u);
}

}  // namespace

TEST_F(WicFiles, SavedPicturesReadBackWithTheirPixelsAndMakerBlock) {
    struct row {
        const char* name;
        bool lossless;
        bool keepsMetadata;
    };
    const row rows[] = {{"a.bmp", true, false}, {"a.png", true, true}, {"a.tif", true, true},
                        {"a.tiff", true, true}, {"a.jpg", false, true}, {"a.jpeg", false, true}};
    wic source = Pattern(37, 23);
    const std::vector<unsigned char> expected = Pixels(source);
    const std::vector<uint8_t> block = MakerBlock(300);
    const wic::exif metadata = Metadata(block);

    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::wstring file = W(Path(r.name));
        source.Save(file.c_str(), 1.0f, &metadata);

        wic loaded;
        wic::exif read;
        loaded.Load(file.c_str(), &read);
        ASSERT_EQ(loaded.Size(), sizef(37, 23));
        const std::vector<unsigned char> got = Pixels(loaded);
        ASSERT_EQ(got.size(), expected.size());
        if (r.lossless) {
            EXPECT_EQ(got, expected);
        } else {
            double total = 0;
            for (size_t i = 0; i < got.size(); ++i) total += std::abs(int(got[i]) - int(expected[i]));
            EXPECT_LE(total / double(got.size()), 8.0);  // jpeg at quality 1.0, a noisy pattern
        }
        if (r.keepsMetadata) {
            ASSERT_EQ(read.MakerBlockSize(), block.size());
            EXPECT_EQ(0, std::memcmp(read.MakerBlock(), block.data(), block.size()));
            EXPECT_EQ(read.Model(), L"QTV-07");
            EXPECT_EQ(read.DateTimeOriginal(), L"2024:05:06 07:08:09");
            EXPECT_EQ(read.DateTime(), L"2024:05:06 07:08:10");
            EXPECT_EQ(read.PixelWidth(), 1600);
            EXPECT_EQ(read.PixelHeight(), 1200);

            wic::exif only;
            wic::LoadExif(file.c_str(), &only);
            EXPECT_EQ(only.MakerBlockSize(), block.size());
            EXPECT_EQ(only.Model(), L"QTV-07");
        } else {
            EXPECT_EQ(read.MakerBlockSize(), 0u);
            EXPECT_EQ(read.MakerBlock(), nullptr);
        }
    }
}

TEST_F(WicFiles, StraightAlphaSurvivesPngAndTiff) {
    QImage straight(3, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(200, 100, 50, 128));
    straight.setPixel(1, 0, qRgba(255, 255, 255, 0));
    straight.setPixel(2, 0, qRgba(1, 2, 3, 255));
    wic picture = wic::FromImage(straight);
    for (const char* name : {"alpha.png", "alpha.tif"}) {
        SCOPED_TRACE(name);
        const std::wstring file = W(Path(name));
        picture.Save(file.c_str());
        wic loaded;
        loaded.Load(file.c_str());
        wic::lock l(loaded, wic::lock::read);
        const unsigned char* p = l.Bits();
        // tiff keeps alpha premultiplied, so colours under partial alpha may move by one.
        EXPECT_NEAR(p[0], 50, 1);  // blue, green, red, alpha
        EXPECT_NEAR(p[1], 100, 1);
        EXPECT_NEAR(p[2], 200, 1);
        EXPECT_EQ(p[3], 128);
        EXPECT_EQ(p[7], 0);
        EXPECT_EQ(p[8], 3);
        EXPECT_EQ(p[11], 255);
    }
}

TEST(Wic, LockWritesAreReadBackAndStayInTheirPicture) {
    wic picture;
    picture.Create(5, 4);
    {
        wic::lock l(picture, wic::lock::both);
        EXPECT_EQ(l.Width(), 5);
        EXPECT_EQ(l.Height(), 4);
        EXPECT_GE(l.Stride(), 20);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                unsigned char* p = l.Bits() + y * l.Stride() + x * 4;
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = 9;
                p[3] = 255;
            }
    }
    wic copy = picture;         // shares
    wic clone = picture.Clone();  // independent
    {
        wic::lock l(picture, wic::lock::read);
        const unsigned char* p = l.Bits() + 3 * l.Stride() + 4 * 4;
        EXPECT_EQ(p[0], 4);
        EXPECT_EQ(p[1], 3);
        EXPECT_EQ(p[2], 9);
        EXPECT_EQ(p[3], 255);
        EXPECT_EQ(picture.Image()->pixel(4, 3), qRgba(9, 3, 4, 255));
    }
    {
        wic::lock l(copy, wic::lock::write);
        l.Bits()[0] = 77;
    }
    EXPECT_EQ(Pixels(picture)[0], 77);
    EXPECT_EQ(Pixels(clone)[0], 0);
}

TEST(Wic, RefusesBadLockModesAndEmptyPictures) {
    wic empty;
    EXPECT_THROW(wic::lock(empty, wic::lock::read), exception);
    wic picture;
    picture.Create(2, 2);
    EXPECT_THROW(wic::lock(picture, 0), exception);
    EXPECT_THROW(wic::lock(picture, 4), exception);
}

TEST(Wic, CreateScaleAndSize) {
    wic picture;
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.Size(), sizef());
    picture.Create(3500.5f, 50.9f);  // sizes are truncated to whole pixels
    EXPECT_EQ(picture.Size(), sizef(3500, 50));
    EXPECT_EQ(Pixels(picture)[3], 0);  // transparent black
    const wic half = picture.Scale(1750, 25);
    EXPECT_EQ(half.Size(), sizef(1750, 25));
    EXPECT_EQ(picture.Size(), sizef(3500, 50));

    for (float bad : {0.0f, -1.0f, 0.5f}) {
        wic other;
        EXPECT_THROW(other.Create(bad, 10), exception);
        EXPECT_THROW(other.Create(10, bad), exception);
    }
    wic huge;
    EXPECT_THROW(huge.Create(40000, 40000), exception);  // 6.4 GB of pixels: over any limit
    EXPECT_TRUE(huge.IsEmpty());
    EXPECT_THROW(wic().Scale(10, 10), exception);
}

TEST_F(WicFiles, TruncatedOrDamagedFilesThrowAndKeepThePicture) {
    wic source = Pattern(64, 48);
    const wic::exif metadata = Metadata(MakerBlock(300));
    struct row {
        const char* name;
        int keepPercent;   // truncation
        bool flipMiddle;   // damage instead
    };
    const row rows[] = {{"t.png", 60, false}, {"t.jpg", 60, false}, {"t.bmp", 60, false},
                        {"t.tif", 50, false}, {"d.png", 100, true}, {"h.jpg", 5, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString whole = Path(QString("whole_") + r.name);
        source.Save(W(whole).c_str(), 1.0f, &metadata);
        QByteArray bytes = ReadAll(whole);
        ASSERT_GT(bytes.size(), 100);
        if (r.flipMiddle) {
            for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] = char(~bytes[i]);
        } else {
            bytes.truncate(bytes.size() * r.keepPercent / 100);
        }
        const QString broken = Path(r.name);
        WriteAll(broken, bytes);
        ExpectRefusedKeepingWhatWasRead(broken);
    }
}

// A png chunk whose length runs past the end of the file (here the first chunk after the
// header claims over 2 GiB) made the decoder work for minutes before it gave up; the file is
// refused at once, by the loader and by the size reader, and a whole png still loads.
TEST_F(WicFiles, PngChunkLongerThanTheFileIsRefusedAtOnce) {
    wic source = Pattern(12, 8);
    const wic::exif metadata = Metadata(MakerBlock(300));
    const QString whole = Path("whole.png");
    source.Save(W(whole).c_str(), 1.0f, &metadata);
    const QByteArray bytes = ReadAll(whole);
    ASSERT_GT(bytes.size(), 40);
    ASSERT_EQ(bytes.mid(12, 4), QByteArray("IHDR"));
    const qsizetype second = 8 + 12 + 13;  // signature, then the header chunk
    for (const quint8 top : {quint8(0x86), quint8(0x7F), quint8(0x00)}) {
        SCOPED_TRACE(int(top));
        QByteArray damaged = bytes;
        damaged[second] = char(top);
        damaged[second + 1] = char(0x10);
        const QString broken = Path("long-chunk.png");
        WriteAll(broken, damaged);
        wic picture = Pattern(2, 2);
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(picture.Load(W(broken).c_str()), exception);
        EXPECT_THROW(wic::LoadSize(W(broken).c_str()), exception);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(picture.Size(), sizef(2, 2));
    }
    wic picture;
    picture.Load(W(whole).c_str());
    EXPECT_EQ(picture.Size(), sizef(12, 8));
    EXPECT_EQ(wic::LoadSize(W(whole).c_str()), sizef(12, 8));
}

TEST_F(WicFiles, MissingEmptyAndForeignFilesThrow) {
    WriteAll(Path("empty.png"), QByteArray());
    WriteAll(Path("text.jpg"), QByteArray("this is not a picture at all, only some words"));
    wic picture;
    for (const QString& p : {Path("missing.png"), Path("empty.png"), Path("text.jpg"), mDir.path()})
        EXPECT_THROW(picture.Load(W(p).c_str()), exception) << p.toStdString();
    EXPECT_THROW(picture.Load(nullptr), exception);
    EXPECT_THROW(picture.Load(L""), exception);
    EXPECT_TRUE(picture.IsEmpty());
}

namespace {

uint32_t Crc32(const char* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint8_t>(data[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(QByteArray& b, qsizetype at, uint32_t v) {
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

void PutLittle32(QByteArray& b, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// Makes the file's EXIF directory entry of the tag, of the type and count it was written
// with, claim 0x00100000 values, in whichever byte order the writer chose.
void OverstateCount(const QString& path, uint16_t tag, uint16_t type, uint32_t count) {
    QByteArray bytes = ReadAll(path);
    QByteArray little(8, '\0'), big(8, '\0');
    for (int i = 0; i < 2; ++i) {
        little[i] = char(tag >> (8 * i));
        little[2 + i] = char(type >> (8 * i));
        big[1 - i] = char(tag >> (8 * i));
        big[3 - i] = char(type >> (8 * i));
    }
    PutLittle32(little, 4, count);
    PutBig32(big, 4, count);
    qsizetype at = bytes.indexOf(little);
    if (at >= 0) {
        PutLittle32(bytes, at + 4, 0x00100000);
    } else {
        at = bytes.indexOf(big);
        ASSERT_GE(at, 0);
        PutBig32(bytes, at + 4, 0x00100000);
    }
    WriteAll(path, bytes);
}

}  // namespace

// The limit of one picture's pixels follows the memory the program can use: four pictures
// share it, each with room beside its pixels; never below the old fixed 400 MiB nor above 4 GiB.
TEST(WicLimit, APicturesShareOfTheMemoryTheProgramCanUse) {
    constexpr int64_t MiB = int64_t(1) << 20;
    constexpr int64_t GiB = int64_t(1) << 30;
    struct Case {
        const char* what;
        int64_t memory;
        int64_t limit;
    };
    const Case cases[] = {
        {"not known", 0, 400 * MiB},
        {"a small machine", 2 * GiB, 400 * MiB},
        {"8 GiB", 8 * GiB, 1365 * MiB},
        {"an 8 GB machine as its kernel reports it", int64_t(7800) * MiB, 1300 * MiB},
        {"16 GiB", 16 * GiB, 2730 * MiB},
        {"64 GiB", 64 * GiB, 4 * GiB},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wic::MaxBytesFor(c.memory), c.limit) << c.what;
        EXPECT_EQ(wic::MaxBytesFor(c.memory) % MiB, 0) << c.what;
    }
    // With 8 GB a 16384 x 16384 picture fits; 12000 x 9000 fits from 2.5 GiB on.
    EXPECT_GE(wic::MaxBytesFor(int64_t(7800) * MiB), int64_t(16384) * 16384 * 4);
    EXPECT_GE(wic::MaxBytesFor(int64_t(2560) * MiB), int64_t(12000) * 9000 * 4);

    // This process's own: from its memory, and Qt's readers are held to it.
    const int64_t usable = wic::UsableMemory();
    EXPECT_GT(usable, 0);
    EXPECT_EQ(wic::MaxBytes(), wic::MaxBytesFor(usable));
    wic picture;
    EXPECT_THROW(picture.Load(L""), exception);  // the limit is set by the first load
    EXPECT_EQ(int64_t(QImageReader::allocationLimit()) * MiB, wic::MaxBytes());
    EXPECT_TRUE(wic::Fits(1, 1));
    EXPECT_FALSE(wic::Fits(0, 1));
    EXPECT_FALSE(wic::Fits(int64_t(1) << 40, int64_t(1) << 40));
    EXPECT_EQ(wic::Fits(16384, 16384), wic::MaxBytes() >= GiB);
}

TEST_F(WicFiles, PicturesDeclaringAnAbsurdSizeAreRefused) {
    wic source = Pattern(8, 8);
    // png: the header chunk declares 100000 x 100000, with a valid checksum.
    source.Save(W(Path("big.png")).c_str());
    QByteArray png = ReadAll(Path("big.png"));
    ASSERT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    PutBig32(png, 16, 100000);
    PutBig32(png, 20, 100000);
    PutBig32(png, 29, Crc32(png.constData() + 12, 17));
    WriteAll(Path("big.png"), png);
    // bmp: the info header declares 40000 x 40000.
    source.Save(W(Path("big.bmp")).c_str());
    QByteArray bmp = ReadAll(Path("big.bmp"));
    PutLittle32(bmp, 18, 40000);
    PutLittle32(bmp, 22, 40000);
    WriteAll(Path("big.bmp"), bmp);

    for (const char* name : {"big.png", "big.bmp"}) {
        wic picture;
        EXPECT_THROW(picture.Load(W(Path(name)).c_str()), exception) << name;
        EXPECT_TRUE(picture.IsEmpty());
    }
}

TEST_F(WicFiles, AMakerBlockShorterThanItClaimsIsRefused) {
    const std::vector<uint8_t> block = MakerBlock(300);
    const wic::exif metadata = Metadata(block);
    // A large JPEG's pixels are decoded by another decoder than a small one's.
    const std::pair<const char*, int> rows[] = {{"short.jpg", 16}, {"short.tif", 16}, {"large.jpg", 1100}};
    for (const auto& [name, side] : rows) {
        SCOPED_TRACE(name);
        wic source = Pattern(side, side);
        const QString path = Path(name);
        source.Save(W(path).c_str(), 1.0f, &metadata);
        // The maker note's directory entry: tag 0x927c, type 7 (undefined), count 300.
        ASSERT_NO_FATAL_FAILURE(OverstateCount(path, 0x927c, 7, 300));

        wic picture;
        wic::exif read;
        EXPECT_THROW(picture.Load(W(path).c_str(), &read), exception);
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(read.MakerBlockSize(), 0u);
        EXPECT_THROW(wic::LoadExif(W(path).c_str(), &read), exception);
        // The pixels themselves are sound: only the EXIF data is refused.
        EXPECT_NO_THROW(picture.Load(W(path).c_str()));
    }
}

TEST_F(WicFiles, SaveRefusesWhatItCannotWriteAndLeavesTheOldFile) {
    WriteAll(Path("keep.gif"), QByteArray("old"));
    WriteAll(Path("keep.png"), QByteArray("old"));
    wic picture = Pattern(4, 4);
    EXPECT_THROW(picture.Save(W(Path("keep.gif")).c_str()), exception);
    EXPECT_THROW(picture.Save(W(Path("keep.xyz")).c_str()), exception);
    EXPECT_THROW(wic().Save(W(Path("keep.png")).c_str()), exception);
    EXPECT_THROW(picture.Save(W(Path("no/such/folder/a.png")).c_str()), exception);
    EXPECT_EQ(ReadAll(Path("keep.gif")), QByteArray("old"));
    EXPECT_EQ(ReadAll(Path("keep.png")), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(Path("keep.xyz")));
}

TEST_F(WicFiles, AFailedSaveSaysWhichFileAndWhyAndACancelledOneKeepsTheOld) {
    WriteAll(Path("keep.png"), QByteArray("old"));
    ASSERT_TRUE(QDir(mDir.path()).mkdir("folder.png"));
    const wic picture = Pattern(4, 4);
    struct Case {
        const char* name;
        QString path;
        bool cancel;
        std::string text;  // the exception's text holds this
    };
    const Case cases[] = {
        {"a missing folder", Path("no/such/folder/a.png"), false, Path("no/such/folder/a.png").toStdString()},
        {"a folder in the file's place", Path("folder.png"), false, Path("folder.png").toStdString()},
        {"a format without an encoder", Path("keep.gif"), false, Path("keep.gif").toStdString()},
        {"cancelled", Path("keep.png"), true, wic::kSaveCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::atomic<bool> cancel{c.cancel};
        try {
            picture.Save(W(c.path).c_str(), 1.0f, nullptr, &cancel);
            ADD_FAILURE() << "saved";
        } catch (const exception& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
            // More than the bare step: the reason follows the name.
            if (!c.cancel) {
                EXPECT_GT(text.size(), c.text.size() + std::string("wic save: ").size()) << text;
            }
        }
    }
    EXPECT_EQ(ReadAll(Path("keep.png")), QByteArray("old"));
    EXPECT_TRUE(QFileInfo(Path("folder.png")).isDir());
    // Not cancelled, the same save replaces the file.
    const std::atomic<bool> go{false};
    picture.Save(W(Path("keep.png")).c_str(), 1.0f, nullptr, &go);
    EXPECT_NE(ReadAll(Path("keep.png")), QByteArray("old"));
}

// A picture save killed between its whole temporary file and the rename that puts it in the
// picture's place leaves the old picture whole; the next save of the picture takes away what
// the killed one left beside it (a full copy of the picture, kept forever otherwise).
TEST_F(WicFiles, AKilledSaveKeepsTheOldPictureAndTheNextSaveLeavesNothingBeside) {
    const QString big = Path("big.jpg");
    Pattern(64, 48).Save(W(big).c_str(), 0.9f);
    const QByteArray old = ReadAll(big);
    const wic changed = Pattern(80, 60);
    ASSERT_TRUE(zel::fakes::KilledAtRename("/big.jpg", [&] { changed.Save(W(big).c_str(), 0.9f); }));
    EXPECT_EQ(ReadAll(big), old);
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files).size(), 2) << "the killed save's own copy";

    changed.Save(W(big).c_str(), 0.9f);
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{"big.jpg"});
    wic read;
    read.Load(W(big).c_str());
    EXPECT_EQ(read.Width(), 80);
}

// A picture reached through a link is saved where the link leads, and the link stays a link.
TEST_F(WicFiles, APictureSavedThroughALinkReplacesWhereItLeads) {
    ASSERT_TRUE(QDir(mDir.path()).mkdir("pictures"));
    const QString real = Path("pictures/real.png");
    const QString link = Path("link.png");
    Pattern(8, 8).Save(W(real).c_str());
    ASSERT_TRUE(QFile::link(real, link));
    Pattern(12, 10).Save(W(link).c_str());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    wic read;
    read.Load(W(real).c_str());
    EXPECT_EQ(read.Width(), 12);
}

TEST(Wic, ABandedConversionGivesQtsOwnPixels) {
    // Wide enough for several bands and a last short one; straight, half and no alpha.
    QImage source(3000, 70, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgba(x & 0xFF, y * 3, (x * y) & 0xFF, (x % 3 == 0) ? 0x80 : (x % 3 == 1 ? 0xFF : 0)));
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(int(format));
        const QImage banded = wic::Converted(source, format);
        EXPECT_EQ(source.convertToFormat(format), banded);
        EXPECT_EQ(format, banded.format());
    }
    const QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(premultiplied.convertToFormat(QImage::Format_RGB32), wic::Converted(premultiplied, QImage::Format_RGB32));
    EXPECT_TRUE(wic::Converted(QImage(), QImage::Format_RGB32).isNull());
}

TEST_F(WicFiles, PicturesWithoutExifGiveEmptyMetadata) {
    wic picture = Pattern(4, 4);
    picture.Save(W(Path("plain.png")).c_str());
    wic::exif read = Metadata(MakerBlock(12));
    wic::LoadExif(W(Path("plain.png")).c_str(), &read);
    EXPECT_EQ(read.MakerBlockSize(), 0u);
    EXPECT_TRUE(read.Model().empty());
    EXPECT_EQ(read.PixelWidth(), 0);
}

TEST(WicExif, RefusesAnOversizedMakerBlock) {
    wic::exif m;
    std::vector<uint8_t> big(wic::exif::kMaxMakerBlock + 1);
    EXPECT_THROW(m.SetMakerBlock(big.data(), big.size()), exception);
    EXPECT_EQ(m.MakerBlockSize(), 0u);
    m.SetMakerBlock(big.data(), 4);
    EXPECT_EQ(m.MakerBlockSize(), 4u);
}

namespace {

// Reads the maker block the way the microscope's metadata class does: enabled when the block
// holds at least four bytes and starts with the model number.
class MicroscopeExif : public wic::exif {
public:
    void Load(const reader& source) override {
        wic::exif::Load(source);
        ++loads;
        int32_t model = 0;
        if (MakerBlockSize() >= 4) std::memcpy(&model, MakerBlock(), 4);
        enabled = model == 5169;
    }
    int loads = 0;
    bool enabled = false;
};

}  // namespace

TEST_F(WicFiles, LoadingHandsTheTagsToADerivedMetadataClass) {
    wic picture = Pattern(8, 8);
    const wic::exif metadata = Metadata(MakerBlock(4));
    picture.Save(W(Path("m.jpg")).c_str(), 0.8f, &metadata);
    MicroscopeExif read;
    wic loaded;
    loaded.Load(W(Path("m.jpg")).c_str(), &read);
    EXPECT_EQ(read.loads, 1);
    EXPECT_TRUE(read.enabled);
    wic::exif* base = &read;
    wic::LoadExif(W(Path("m.jpg")).c_str(), base);
    EXPECT_EQ(read.loads, 2);

    std::vector<uint8_t> three = MakerBlock(3);
    wic::exif small = Metadata(three);
    picture.Save(W(Path("s.png")).c_str(), 1.0f, &small);
    wic::LoadExif(W(Path("s.png")).c_str(), &read);
    EXPECT_EQ(read.MakerBlockSize(), 3u);
    EXPECT_FALSE(read.enabled);
}

TEST_F(WicFiles, ReadsGifPictures) {
    // One red pixel: a two-colour palette and the LZW codes clear, 0, end.
    const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                       ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
    WriteAll(Path("red.gif"), QByteArray(gif, sizeof(gif) - 1));
    wic picture;
    picture.Load(W(Path("red.gif")).c_str());
    ASSERT_EQ(picture.Size(), sizef(1, 1));
    wic::lock l(picture, wic::lock::read);
    EXPECT_EQ(l.Bits()[2], 255);
    EXPECT_EQ(l.Bits()[1], 0);
    EXPECT_EQ(l.Bits()[3], 255);

    WriteAll(Path("cut.gif"), QByteArray(gif, 20));
    wic cut;
    EXPECT_THROW(cut.Load(W(Path("cut.gif")).c_str()), exception);
}

TEST_F(WicFiles, DamageOutsideTheMakerBlockOnlyLosesThoseTags) {
    wic source = Pattern(16, 16);
    const std::vector<uint8_t> block = MakerBlock(300);
    const wic::exif metadata = Metadata(block);
    const QString path = Path("model.jpg");
    source.Save(W(path).c_str(), 1.0f, &metadata);
    // The camera model's entry: tag 0x0110, type 2 (text), count 7 ("QTV-07" and a zero).
    ASSERT_NO_FATAL_FAILURE(OverstateCount(path, 0x0110, 2, 7));

    wic picture;
    wic::exif read;
    ASSERT_NO_THROW(picture.Load(W(path).c_str(), &read));
    EXPECT_EQ(picture.Size(), sizef(16, 16));
    EXPECT_NE(read.Model(), L"QTV-07");
    ASSERT_EQ(read.MakerBlockSize(), block.size());
    EXPECT_EQ(0, std::memcmp(read.MakerBlock(), block.data(), block.size()));
}

namespace {

// An EXIF block laid out by hand: the TIFF header, a first directory pointing at the EXIF
// directory, whose one entry is the maker note (type undefined, `count` bytes at `offset`),
// then `present` bytes of maker data that end the block.
QByteArray ExifBlock(bool big, uint32_t count, uint32_t offset, const std::vector<uint8_t>& present) {
    QByteArray b;
    auto u16 = [&b, big](uint32_t v) {
        const char bytes[2] = {char(big ? v >> 8 : v), char(big ? v : v >> 8)};
        b.append(bytes, 2);
    };
    auto u32 = [&u16, big](uint32_t v) {
        u16(big ? v >> 16 : v & 0xFFFF);
        u16(big ? v & 0xFFFF : v >> 16);
    };
    b.append(big ? "MM" : "II");
    u16(42);
    u32(8);
    // The first directory at 8: one entry, the EXIF directory's offset (26).
    u16(1);
    u16(0x8769), u16(4), u32(1), u32(26);
    u32(0);
    // The EXIF directory at 26: the maker note.
    u16(1);
    u16(0x927c), u16(7), u32(count), u32(offset);
    u32(0);
    b.append(reinterpret_cast<const char*>(present.data()), qsizetype(present.size()));
    return b;
}
constexpr uint32_t kMakerAt = 44;

QByteArray Big32(uint32_t v) {
    QByteArray b(4, '\0');
    PutBig32(b, 0, v);
    return b;
}

// A png chunk with its checksum.
QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray body = QByteArray(type, 4) + data;
    return Big32(uint32_t(data.size())) + body + Big32(Crc32(body.constData(), size_t(body.size())));
}

// The block in each container: a jpeg's EXIF segment, a png's compressed EXIF profile text,
// or a tiff file that is the block itself.
QByteArray InContainer(const char* format, const QByteArray& block, const QByteArray& picture) {
    if (std::strcmp(format, "tif") == 0) return block;
    const QByteArray exif = QByteArray("Exif\0\0", 6) + block;
    if (std::strcmp(format, "jpg") == 0) {
        const qsizetype length = exif.size() + 2;
        const char marker[4] = {'\xFF', '\xE1', char(length >> 8), char(length)};
        return picture.left(2) + QByteArray(marker, 4) + exif + picture.mid(2);
    }
    QByteArray text = QByteArray("\nexif\n") + QByteArray::number(exif.size()).rightJustified(8, ' ') + "\n";
    const QByteArray hex = exif.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 72) text += hex.mid(i, 72) + "\n";
    const QByteArray compressed = qCompress(text).mid(4);  // a zlib stream without Qt's length
    const QByteArray chunk = Chunk("zTXt", QByteArray("Raw profile type exif\0\0", 23) + compressed);
    return picture.left(33) + chunk + picture.mid(33);  // after the signature and header chunk
}

}  // namespace

// The maker note is measured against the EXIF block that holds it, in either byte order and
// in each container; one that ends exactly at the block's end is whole.
TEST_F(WicFiles, AMakerNoteIsMeasuredAgainstItsExifBlock) {
    const std::vector<uint8_t> maker = MakerBlock(40);
    struct row {
        const char* what;
        uint32_t count;
        uint32_t offset;
        bool whole;
    };
    const row rows[] = {
        {"ends at the block's end", 40, kMakerAt, true},
        {"one byte past the end", 41, kMakerAt, false},
        {"starts past the end", 8, kMakerAt + 100, false},
        {"a length that wraps round", 0xFFFFFFF0u, kMakerAt, false},
    };
    wic source = Pattern(8, 8);
    source.Save(W(Path("plain.jpg")).c_str());
    source.Save(W(Path("plain.png")).c_str());
    for (const char* format : {"jpg", "png", "tif"}) {
        const QByteArray picture = ReadAll(Path(QString("plain.") + format));
        for (bool big : {false, true}) {
            for (const row& r : rows) {
                SCOPED_TRACE(std::string(format) + (big ? ", big-endian, " : ", little-endian, ") + r.what);
                const QString path = Path(QString("maker.") + format);
                WriteAll(path, InContainer(format, ExifBlock(big, r.count, r.offset, maker), picture));
                wic::exif read = Metadata(MakerBlock(8));
                if (r.whole) {
                    ASSERT_NO_THROW(wic::LoadExif(W(path).c_str(), &read));
                    ASSERT_EQ(read.MakerBlockSize(), maker.size());
                    EXPECT_EQ(0, std::memcmp(read.MakerBlock(), maker.data(), maker.size()));
                } else {
                    EXPECT_THROW(wic::LoadExif(W(path).c_str(), &read), exception);
                    EXPECT_EQ(read.MakerBlockSize(), 8u);
                }
            }
        }
    }
}

namespace {

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A picture above the size that is decoded into huge pages: 4.4 MB of 32-bit pixels.
QImage LargePicture(bool withAlpha) {
    QImage image(1100, 1000, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba((x / 3) & 255, (y / 5) & 255, (x + y) & 255, withAlpha ? (x * y) & 255 : 255);
    }
    return image;
}

}  // namespace

// Large pictures are decoded into memory of their own; what they hold must be exactly what Qt's
// own decoding into its memory gives, in every format and in the formats that are not 32-bit.
TEST_F(WicFiles, LargePicturesDecodeToTheSamePixelsAsQtsOwnMemory) {
    struct row {
        const char* name;
        const char* format;
        bool alpha;
        QImage::Format stored;
    };
    const row rows[] = {{"big.jpg", "jpeg", false, QImage::Format_RGB32},
                        {"big.png", "png", false, QImage::Format_RGB32},
                        {"alpha.png", "png", true, QImage::Format_ARGB32},
                        {"big.bmp", "bmp", false, QImage::Format_RGB32},
                        {"big.tif", "tiff", true, QImage::Format_ARGB32},
                        {"grey.png", "png", false, QImage::Format_Grayscale8}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString file = Path(r.name);
        ASSERT_TRUE(LargePicture(r.alpha).convertToFormat(r.stored).save(file, r.format));
        const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        wic loaded;
        loaded.Load(W(file).c_str());
        const QImage* got = loaded.Image();
        ASSERT_EQ(got->format(), QImage::Format_ARGB32);
        ASSERT_EQ(got->size(), expected.size());
        for (int y = 0; y < got->height(); ++y)
            ASSERT_EQ(0, std::memcmp(got->constScanLine(y), expected.constScanLine(y), size_t(got->width()) * 4))
                << "row " << y;
        EXPECT_EQ(got->dotsPerMeterX(), 3780);
    }
}

// How a JPEG of the decoder table below is written.
struct JpegKind {
    J_COLOR_SPACE space;  // JCS_YCbCr, JCS_RGB (no colour transform), JCS_GRAYSCALE, JCS_CMYK
    int h, v;             // the first component's sampling factors (4:4:4 is 1 x 1)
    bool progressive;
    unsigned restarts;  // MCU rows between restart markers, 0 for none
    bool arithmetic;
};

// Written with libjpeg itself, which Qt's writer cannot be told to do in these ways.
bool WriteJpeg(const QString& path, const QImage& rgb, const JpegKind& kind) {
    const QByteArray name = QFile::encodeName(path);
    FILE* out = std::fopen(name.constData(), "wb");
    if (!out) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    const bool grey = kind.space == JCS_GRAYSCALE;
    const bool cmyk = kind.space == JCS_CMYK;
    info.input_components = grey ? 1 : 4;
    info.in_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_BGRX);
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, kind.space);
    jpeg_set_quality(&info, 88, TRUE);
    info.comp_info[0].h_samp_factor = kind.h;
    info.comp_info[0].v_samp_factor = kind.v;
    info.restart_in_rows = int(kind.restarts);
    info.arith_code = kind.arithmetic ? TRUE : FALSE;
    if (kind.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const QImage source = grey ? rgb.convertToFormat(QImage::Format_Grayscale8) : rgb;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(source.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

// A large JPEG is decoded by libjpeg straight into its picture's memory; the pixels must be
// those Qt's reader gives, at every sampling, in every colour space, progressive, with restart
// markers and arithmetic coding. What that decoder leaves to Qt (CMYK, data with a fault the
// decoder only warns about) loads as Qt reads it, and an incomplete file is refused either way.
TEST_F(WicFiles, LargeJpegsDecodeToQtsPixelsWhicheverDecoderTakesThem) {
    struct row {
        const char* name;
        JpegKind kind;
        bool taken;  // by the straight decoder
        int width, height;
    };
    const row rows[] = {
        {"420.jpg", {JCS_YCbCr, 2, 2, false, 0, false}, true, 1100, 1000},
        {"444.jpg", {JCS_YCbCr, 1, 1, false, 0, false}, true, 1100, 1000},
        {"422.jpg", {JCS_YCbCr, 2, 1, false, 0, false}, true, 1100, 1000},
        {"440.jpg", {JCS_YCbCr, 1, 2, false, 0, false}, true, 1100, 1000},
        {"odd.jpg", {JCS_YCbCr, 2, 2, false, 0, false}, true, 1037, 1013},
        {"progressive.jpg", {JCS_YCbCr, 2, 2, true, 0, false}, true, 1100, 1000},
        {"restarts.jpg", {JCS_YCbCr, 2, 2, false, 3, false}, true, 1100, 1000},
        {"arithmetic.jpg", {JCS_YCbCr, 2, 1, false, 0, true}, true, 1100, 1000},
        {"rgb.jpg", {JCS_RGB, 1, 1, false, 0, false}, true, 1100, 1000},
        {"grey.jpg", {JCS_GRAYSCALE, 1, 1, false, 0, false}, true, 2100, 2000},
        {"cmyk.jpg", {JCS_CMYK, 1, 1, false, 0, false}, false, 1100, 1000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString file = Path(r.name);
        // A CMYK file takes the picture's four bytes for its four inks.
        const QImage picture = LargePicture(false).scaled(r.width, r.height);
        ASSERT_TRUE(WriteJpeg(file, picture, r.kind));
        QImageReader qt(file);
        const QImage expected = qt.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << qt.errorString().toStdString();

        const std::optional<QImage> straight = zel::tools::direct2d::LoadLargeJpeg(file, nullptr);
        EXPECT_EQ(straight.has_value(), r.taken);
        wic loaded;
        loaded.Load(W(file).c_str());
        for (const QImage* got : {straight ? &*straight : nullptr, static_cast<const QImage*>(loaded.Image())}) {
            if (!got) continue;
            ASSERT_EQ(got->format(), QImage::Format_ARGB32);
            ASSERT_EQ(got->size(), expected.size());
            for (int y = 0; y < got->height(); ++y)
                ASSERT_EQ(0, std::memcmp(got->constScanLine(y), expected.constScanLine(y), size_t(got->width()) * 4))
                    << "row " << y;
        }
        EXPECT_EQ(loaded.Image()->dotsPerMeterX(), 3780);
    }

    // A restart marker out of its turn: libjpeg warns, resynchronises and decodes on.
    const QString clean = Path("420.jpg");
    QByteArray bytes = ReadAll(Path("restarts.jpg"));
    const qsizetype marker = bytes.indexOf(QByteArray("\xFF\xD1", 2));
    ASSERT_GT(marker, 0);
    bytes[marker + 1] = char(0xD5);
    const QString extra = Path("resync.jpg");
    WriteAll(extra, bytes);
    const QImage expected = QImage(extra).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(expected.isNull());
    EXPECT_FALSE(zel::tools::direct2d::LoadLargeJpeg(extra, nullptr));
    wic warned;
    warned.Load(W(extra).c_str());
    EXPECT_EQ(*warned.Image(), expected);

    // Cut short, anywhere after the header: refused, the picture and the metadata kept.
    for (const int keep : {90, 40, 2}) {
        SCOPED_TRACE(keep);
        QByteArray cut = ReadAll(clean);
        cut.truncate(cut.size() * keep / 100);
        const QString broken = Path("cut.jpg");
        WriteAll(broken, cut);
        ExpectRefusedKeepingWhatWasRead(broken);
    }
}

// A large JPEG's EXIF data and maker block are read beside its pixels.
TEST_F(WicFiles, ALargeJpegsMetadataIsReadBesideItsPixels) {
    wic source = wic::FromImage(LargePicture(false));
    const std::vector<uint8_t> block = MakerBlock(300);
    const wic::exif metadata = Metadata(block);
    const QString file = Path("exif.jpg");
    source.Save(W(file).c_str(), 0.9f, &metadata);
    wic::exif read;
    ASSERT_TRUE(zel::tools::direct2d::LoadLargeJpeg(file, &read));
    EXPECT_EQ(read.Model(), L"QTV-07");
    EXPECT_EQ(read.DateTimeOriginal(), L"2024:05:06 07:08:09");
    ASSERT_EQ(read.MakerBlockSize(), block.size());
    EXPECT_EQ(0, std::memcmp(read.MakerBlock(), block.data(), block.size()));

}

// The memory of a large picture that was just freed is taken by the next picture of its size,
// so that opening it touches almost no fresh pages; one of another size does not wait for it.
TEST_F(WicFiles, APictureOfTheSizeJustFreedReusesItsMemory) {
    const QString file = Path("again.png");
    ASSERT_TRUE(LargePicture(false).save(file, "png"));
    const std::wstring path = W(file);
    const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
    const void* first = nullptr;
    {
        wic picture;
        picture.Load(path.c_str());
        first = picture.Image()->constBits();
    }
    const long before = MinorFaults();
    wic again;
    again.Load(path.c_str());
    const long faults = MinorFaults() - before;
    EXPECT_EQ(again.Image()->constBits(), first);
    const long pages = 1100L * 1000 * 4 / 4096;
    EXPECT_LT(faults, pages / 4) << "of " << pages << " pages";
    EXPECT_EQ(*again.Image(), expected);
    // A lock for writing keeps the pixels where they are: the picture is not shared.
    {
        wic::lock l(again, wic::lock::both);
        EXPECT_EQ(static_cast<const void*>(l.Bits()), first);
    }
    // Another size maps fresh memory.
    const QString other = Path("other.png");
    ASSERT_TRUE(LargePicture(false).scaled(1500, 1000).save(other, "png"));
    wic different;
    different.Load(W(other).c_str());
    EXPECT_NE(different.Image()->constBits(), first);
    EXPECT_EQ(different.Size(), sizef(1500, 1000));
}

// The helpers make a fresh block's pages present ahead of the decoder, and leave alone what the
// decoder has written meanwhile.
TEST(PictureBlock, PrefaultMakesFreshPagesPresentAndKeepsWhatIsWritten) {
    if (pictureblock::prefault::Cores() < 2) GTEST_SKIP() << "one core: the decoder faults alone";
    pictureblock::DropKept();
    constexpr size_t bytes = size_t{16} << 20;
    std::unique_ptr<pictureblock> block = pictureblock::Take(bytes);
    ASSERT_TRUE(block);
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (block->Length() + pageSize - 1) / pageSize;
    const auto present = [&] {
        std::vector<unsigned char> map(pages);
        if (mincore(block->Data(), block->Length(), map.data()) != 0) return size_t{0};
        return static_cast<size_t>(std::count_if(map.begin(), map.end(), [](unsigned char m) { return m & 1; }));
    };
    ASSERT_LT(present(), pages / 4) << "a fresh mapping has its pages already";
    const size_t spots[] = {0, bytes / 3, bytes - 1};
    for (size_t at : spots) block->Data()[at] = 0x5A;
    {
        pictureblock::prefault faulting(*block);
        EXPECT_GE(faulting.Helpers(), 1u);
        QElapsedTimer clock;
        clock.start();
        while (present() < pages && clock.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(present(), pages);
        block->Data()[bytes / 2] = 0x3C;  // the decoder's writes go on while the helpers end
    }
    for (size_t at : spots) EXPECT_EQ(block->Data()[at], 0x5A) << at;
    EXPECT_EQ(block->Data()[bytes / 2], 0x3C);
    EXPECT_EQ(block->Data()[bytes / 4], 0);
}

}  // namespace wic_test
