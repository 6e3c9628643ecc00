#include "tools/direct2d/wic.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "tools/direct2d/pictureblock.h"
#include "tools/direct2d/target.h"
#include "tools/direct2d/wic_private.h"
#include "tools/exception.h"
#include "tools/file/savefile.h"

namespace zel::tools::direct2d {

namespace {

// 96 dpi, the resolution text sizes are measured at.
constexpr int kDotsPerMeter = 3780;

QString PathText(const wchar_t* path) {
    return path ? QString::fromWCharArray(path) : QString();
}

// The number in a control group's memory file ("max" or anything else: none).
int64_t GroupLimit(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    bool number = false;
    const qint64 value = f.readLine(64).trimmed().toLongLong(&number);
    return number && value > 0 ? value : 0;
}

// The memory.max of this process's control group (version 2) and of each group above it.
int64_t ControlGroupLimit() {
    QFile self(QStringLiteral("/proc/self/cgroup"));
    if (!self.open(QIODevice::ReadOnly)) return 0;
    int64_t limit = 0;
    for (const QByteArray& line : self.readAll().split('\n')) {
        if (!line.startsWith("0::")) continue;
        QString group = QString::fromUtf8(line.mid(3)).trimmed();
        while (!group.isEmpty()) {
            if (const int64_t here = GroupLimit(QStringLiteral("/sys/fs/cgroup") + group + QStringLiteral("/memory.max")))
                limit = limit ? std::min(limit, here) : here;
            if (group == QStringLiteral("/")) break;
            const int slash = group.lastIndexOf(u'/');
            group = slash > 0 ? group.left(slash) : QStringLiteral("/");
        }
    }
    return limit;
}

// A JPEG whose entropy-coded data ends before its end-of-image marker decodes as a partly
// grey picture without any error from the decoder; such a file is refused here.
bool JpegComplete(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = WalkJpegSegments(data, {});
    if (i < 0) return false;
    // Scan data: 0xFF is followed by 0x00 (stuffing), a restart marker or another marker;
    // the picture is whole when an end-of-image marker follows. Looked for from the end, where
    // a whole file has it: the scan data of a large picture holds 0xFF every few hundred bytes.
    for (qsizetype j = n - 2; j >= i; --j) {
        if (p[j] == 0xFF && p[j + 1] == 0xD9) return true;
    }
    return false;
}

// libpng takes a chunk's length as it stands and tries to hold a chunk that claims up to 2 GiB
// before it finds the file too short, which takes minutes; a png whose chunk runs past the
// end of the file is damaged and refused here, before the reader sees it. With headerOnly the
// walk ends at the first image data chunk: the chunks before it are those read to tell the
// size, and a damaged body does not hide the declared size. The device is left at its start.
bool PngChunksFit(QIODevice& device, bool headerOnly) {
    const qint64 size = device.size();
    qint64 at = 8;  // after the signature
    bool fits = true;
    while (at + 8 <= size) {
        unsigned char head[8];
        if (!device.seek(at) || device.read(reinterpret_cast<char*>(head), 8) != 8) {
            fits = false;
            break;
        }
        const quint32 length = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) |
                               (quint32(head[2]) << 8) | quint32(head[3]);
        const qint64 end = at + 12 + qint64(length);  // length, type, data, CRC
        if (length > 0x7FFFFFFFu || (end > size && !(headerOnly && std::memcmp(head + 4, "IDAT", 4) == 0))) {
            fits = false;
            break;
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0 || (headerOnly && std::memcmp(head + 4, "IDAT", 4) == 0)) break;
        at = end;
    }
    device.seek(0);
    return fits;
}

bool IsPng(const QByteArray& start) { return start.startsWith("\x89PNG\r\n\x1a\n"); }

// Qt decodes an uncompressed bmp whose pixel rows run past the end of the file by leaving the
// missing rows blank; such a file is refused here.
bool BmpComplete(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    if (n < 34) return false;
    auto u16 = [p](int at) { return uint32_t(p[at]) | (uint32_t(p[at + 1]) << 8); };
    auto u32 = [u16](int at) { return u16(at) | (u16(at + 2) << 16); };
    const uint32_t header = u32(14);
    if (header < 40) return true;  // the old core header: left to the decoder
    const int64_t offset = u32(10);
    const int64_t width = static_cast<int32_t>(u32(18));
    int64_t height = static_cast<int32_t>(u32(22));
    const int64_t bits = u16(28);
    const uint32_t compression = u32(30);
    if (compression != 0 && compression != 3) return true;  // run-length data ends itself
    if (height < 0) height = -height;
    // Bounded first so that the size arithmetic below cannot overflow.
    if (width <= 0 || width > (1 << 20) || height == 0 || height > (1 << 20)) return false;
    if (bits == 0 || bits > 32) return false;
    const int64_t row = (width * bits + 31) / 32 * 4;
    return offset + row * height <= n;
}

QByteArray FormatOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"bmp") return "bmp";
    if (ext == u"jpg" || ext == u"jpeg") return "jpeg";
    if (ext == u"png") return "png";
    if (ext == u"gif") return "gif";
    if (ext == u"tif" || ext == u"tiff") return "tiff";
    return QByteArray();
}

void SetAllocationLimit() {
    static std::once_flag once;
    // Qt refuses to allocate decoded pictures above this many MiB (by default 256, too few
    // for a 12000 x 9000 picture, which needs 412).
    std::call_once(once, [] { QImageReader::setAllocationLimit(static_cast<int>(wic::MaxBytes() >> 20)); });
}

// Rows per band of a banded conversion: few enough pixels that Qt converts the band on the
// calling thread alone.
constexpr int kBandPixels = 65536;

QImage Normalised(QImage image, QImage::Format format) {
    // The rvalue form converts in place where the depth allows, so a large picture is not
    // held twice.
    if (image.format() != format) image = std::move(image).convertToFormat(format);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    return image;
}

// The picture decoded into block, as the block's owner, in straight alpha. Qt converts a picture
// in its own memory only, so an opaque one is marked opaque here, as Qt's conversion does; a
// JPEG decoder writes opaque pixels already.
QImage Adopted(QImage decoded, std::unique_ptr<pictureblock> block, bool opaque) {
    const int width = decoded.width();
    const int height = decoded.height();
    const qsizetype rowBytes = decoded.bytesPerLine();
    const QImage::Format format = decoded.format();
    decoded = QImage();
    if (format == QImage::Format_RGB32 && !opaque) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<quint32*>(block->Data() + qsizetype(y) * rowBytes);
            for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
        }
    }
    QImage image = pictureblock::Adopt(std::move(block), width, height, rowBytes, QImage::Format_ARGB32);
    if (image.isNull()) throw exception("wic load");
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    return image;
}

// The pixel at the centre of every few of a 32-bit picture, at `size`: each one a read from
// another part of the picture, so their number is what it costs.
QImage Sampled(const QImage& picture, const QSize& size) {
    if (picture.depth() != 32) return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage out(size, picture.format());
    if (out.isNull()) return out;
    const int w = picture.width();
    const int h = picture.height();
    std::vector<int> columns(static_cast<size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x)
        columns[static_cast<size_t>(x)] = static_cast<int>((int64_t(2 * x + 1) * w) / (2 * int64_t(size.width())));
    for (int y = 0; y < size.height(); ++y) {
        const int from = static_cast<int>((int64_t(2 * y + 1) * h) / (2 * int64_t(size.height())));
        const auto* source = reinterpret_cast<const uint32_t*>(picture.constScanLine(from));
        auto* target = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) target[x] = source[columns[static_cast<size_t>(x)]];
    }
    return out;
}

QByteArray ReadFile(const QString& file, const char* what) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw exception(what);
    const qint64 size = f.size();
    if (size <= 0 || size > kMaxPictureFileBytes) throw exception(what);
    QByteArray data = f.read(size);
    if (data.size() != size) throw exception(what);
    return data;
}

}  // namespace

void PrepareImageReading() { SetAllocationLimit(); }

int64_t wic::MaxBytesFor(int64_t memory) {
    constexpr int64_t kFloor = int64_t(400) << 20;
    constexpr int64_t kCeiling = int64_t(4) << 30;
    if (memory <= 0) return kFloor;
    const int64_t pixels = memory / kOpenPictures * 2 / 3;
    // Whole MiB, as Qt's limit is given.
    return std::clamp(pixels >> 20 << 20, kFloor, kCeiling);
}

int64_t wic::UsableMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    int64_t usable = pages > 0 && pageSize > 0 ? int64_t(pages) * pageSize : 0;
    const auto lower = [&usable](int64_t limit) {
        if (limit > 0) usable = usable > 0 ? std::min(usable, limit) : limit;
    };
    lower(ControlGroupLimit());
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            limit.rlim_cur <= rlim_t(std::numeric_limits<int64_t>::max()))
            lower(int64_t(limit.rlim_cur));
    }
    return usable;
}

int64_t wic::MaxBytes() {
    static const int64_t limit = MaxBytesFor(UsableMemory());
    return limit;
}

bool wic::Fits(int64_t width, int64_t height) {
    // Each side bounded first, so that the product cannot overflow.
    constexpr int64_t kSide = int64_t(1) << 30;
    return width >= 1 && height >= 1 && width <= kSide && height <= kSide && width * height * 4 <= MaxBytes();
}

wic::wic() = default;
wic::~wic() = default;
wic::wic(const wic&) = default;
wic& wic::operator=(const wic&) = default;
wic::wic(wic&&) noexcept = default;
wic& wic::operator=(wic&&) noexcept = default;

void wic::Load(const wchar_t* path, exif* metadata) {
    SetAllocationLimit();
    const QString file = PathText(path);
    if (file.isEmpty()) throw exception("wic load");
    if (std::optional<QImage> jpeg = LoadLargeJpeg(file, metadata)) {
        jpeg->setDotsPerMeterX(kDotsPerMeter);
        jpeg->setDotsPerMeterY(kDotsPerMeter);
        mImage = std::make_shared<QImage>(std::move(*jpeg));
        return;
    }
    const QByteArray data = ReadFile(file, "wic load");
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    if (IsPng(data) && !PngChunksFit(buffer, false)) throw exception("wic load");
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    if (format.isEmpty()) throw exception("wic load");
    // The declared size is checked before anything is decoded; Qt's own allocation limit
    // backs this up for formats that declare no size.
    const QSize declared = reader.size();
    if (declared.isValid() && !wic::Fits(declared.width(), declared.height()))
        throw exception("wic load");
    if (format == "jpeg" && !JpegComplete(data)) throw exception("wic load");
    if (format == "bmp" && !BmpComplete(data)) throw exception("wic load");
    // A 32-bit picture of a declared size is decoded straight into a block of huge pages (the
    // readers write into a picture handed to them when its size and format are theirs); the
    // block outlives the picture that wraps it during decoding.
    std::unique_ptr<pictureblock> block;
    // Taken as a number: for a damaged header a reader can report a format it never set, and
    // that value is no QImage::Format. Only the two formats the block is made for are trusted.
    const int declaredRaw = static_cast<int>(reader.imageFormat());
    const bool wide = declaredRaw == int(QImage::Format_RGB32) || declaredRaw == int(QImage::Format_ARGB32);
    const QImage::Format declaredFormat = wide ? QImage::Format(declaredRaw) : QImage::Format_Invalid;
    if (declared.isValid() && wide)
        block = pictureblock::Take(static_cast<size_t>(declared.width()) * declared.height() * 4);
    QImage decoded;
    std::optional<pictureblock::prefault> faulting;
    if (block) {
        decoded = QImage(block->Data(), declared.width(), declared.height(), qsizetype(declared.width()) * 4,
                         declaredFormat);
        faulting.emplace(*block);
    }
    const bool read = reader.read(&decoded);
    faulting.reset();
    if (!read || decoded.isNull()) throw exception("wic load");
    if (!wic::Fits(decoded.width(), decoded.height())) throw exception("wic load");

    if (metadata) ReadExif(data, *metadata);
    if (block && decoded.constBits() == block->Data() && decoded.size() == declared &&
        decoded.format() == declaredFormat) {
        mImage = std::make_shared<QImage>(Adopted(std::move(decoded), std::move(block), format == "jpeg"));
        return;
    }
    mImage = std::make_shared<QImage>(Normalised(std::move(decoded), QImage::Format_ARGB32));
}

void wic::LoadExif(const wchar_t* path, exif* metadata) {
    if (!metadata) return;
    const QString file = PathText(path);
    if (file.isEmpty()) throw exception("wic load exif");
    ReadExif(ReadFile(file, "wic load exif"), *metadata);
}

sizef wic::LoadSize(const wchar_t* path) {
    SetAllocationLimit();
    const QString file = PathText(path);
    if (file.isEmpty()) throw exception("wic load");
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly)) throw exception("wic load");
    if (IsPng(device.peek(8)) && !PngChunksFit(device, true)) throw exception("wic load");
    QImageReader reader(&device);
    reader.setAutoTransform(false);
    if (reader.format().isEmpty()) throw exception("wic load");
    const QSize declared = reader.size();
    if (!declared.isValid()) {
        wic picture;
        picture.Load(path);
        return picture.Size();
    }
    if (!wic::Fits(declared.width(), declared.height())) throw exception("wic load");
    return sizef(static_cast<float>(declared.width()), static_cast<float>(declared.height()));
}

void wic::Create(float width, float height) {
    if (!(width >= 1.0f) || !(height >= 1.0f) || width > 1.0e6f || height > 1.0e6f)
        throw exception("wic create");
    const qint64 w = static_cast<qint64>(width);
    const qint64 h = static_cast<qint64>(height);
    if (!wic::Fits(w, h)) throw exception("wic create");
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw exception("wic create");
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    mImage = std::make_shared<QImage>(std::move(image));
}

wic wic::Clone() const {
    wic copy;
    if (mImage) {
        QImage image = mImage->copy();
        if (image.isNull()) throw exception("wic clone");
        copy.mImage = std::make_shared<QImage>(std::move(image));
    }
    return copy;
}

wic wic::Scale(float width, float height) const {
    if (!mImage) throw exception("wic scale");
    if (!(width >= 1.0f) || !(height >= 1.0f) || width > 1.0e6f || height > 1.0e6f)
        throw exception("wic scale");
    const qint64 w = static_cast<qint64>(width);
    const qint64 h = static_cast<qint64>(height);
    if (!wic::Fits(w, h)) throw exception("wic scale");
    QImage image = mImage->scaled(static_cast<int>(w), static_cast<int>(h),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) throw exception("wic scale");
    wic result;
    result.mImage = std::make_shared<QImage>(Normalised(std::move(image), mImage->format()));
    return result;
}

sizef wic::Size() const {
    if (!mImage) return sizef();
    return sizef(static_cast<float>(mImage->width()), static_cast<float>(mImage->height()));
}

int wic::Width() const { return mImage ? mImage->width() : 0; }
int wic::Height() const { return mImage ? mImage->height() : 0; }
bool wic::IsEmpty() const { return !mImage || mImage->isNull(); }
void wic::Release() { mImage.reset(); }

void wic::Save(const wchar_t* path, float quality, const exif* metadata, const std::atomic<bool>* cancel) const {
    if (IsEmpty()) throw exception("wic save: the picture is empty");
    const QString file = PathText(path);
    const QByteArray format = FormatOf(file);
    // gif has no encoder here.
    if (file.isEmpty() || format.isEmpty() || format == "gif")
        throw exception("wic save: no picture format is written for the name " + file.toStdString());
    // What failed and why, in the words of the layer that refused: the user is shown it.
    const auto failed = [&file](const char* step, const QString& reason) {
        return exception("wic save: " + std::string(step) + " " + file.toStdString() + ": " + reason.toStdString());
    };
    const auto cancelled = [cancel] { return cancel && cancel->load(); };

    QImage image = *mImage;
    if (format == "jpeg")
        image = Converted(image, QImage::Format_RGB32);
    else if (image.format() != QImage::Format_ARGB32)
        image = Converted(image, QImage::Format_ARGB32);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg") {
        float q = std::isfinite(quality) ? quality : 1.0f;
        q = q < 0.0f ? 0.0f : (q > 1.0f ? 1.0f : q);
        writer.setQuality(static_cast<int>(std::lround(q * 100.0f)));
    }
    if (!writer.write(image)) throw failed("cannot encode", writer.errorString());
    buffer.close();
    QByteArray bytes = buffer.data();
    if (metadata && format != "bmp") bytes = WriteExif(bytes, *metadata);
    if (cancelled()) throw exception(kSaveCancelled);

    // The project's whole-file save: its temporary file beside the picture is one that a later
    // save of the picture finds and removes when this process is killed before the rename.
    // A picture reached through a link is saved where the link leads; the link stays.
    const QFileInfo named(file);
    const QString resolved = named.isSymLink() ? named.canonicalFilePath() : QString();
    tools::file::SaveOptions options;
    options.cancel = cancel;
    const std::string target = QFile::encodeName(resolved.isEmpty() ? file : resolved).toStdString();
    if (!tools::file::SaveWhole(target, bytes.constData(), static_cast<size_t>(bytes.size()), options)) {
        const int reason = errno;
        if (cancelled())
            throw exception(kSaveCancelled);
        throw failed("cannot save", QString::fromLocal8Bit(std::strerror(reason)));
    }
}

QImage wic::Converted(const QImage& image, QImage::Format format) {
    if (image.isNull() || image.format() == format) return image;
    const int w = image.width();
    const int h = image.height();
    QImage result(w, h, format);
    if (result.isNull()) return QImage();
    const int rows = std::max(1, std::min(h, kBandPixels / std::max(1, w)));
    for (int y = 0; y < h; y += rows) {
        const int n = std::min(rows, h - y);
        // A view of the band in the source's memory, converted alone.
        const QImage band(image.constScanLine(y), w, n, image.bytesPerLine(), image.format());
        const QImage converted = band.convertToFormat(format);
        const qsizetype bytes = std::min(converted.bytesPerLine(), result.bytesPerLine());
        for (int r = 0; r < n; ++r)
            std::memcpy(result.scanLine(y + r), converted.constScanLine(r), static_cast<size_t>(bytes));
    }
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    return result;
}

target wic::CreateRenderTarget() const {
    if (IsEmpty()) throw exception("wic create render target");
    auto b = std::make_shared<target::body>();
    b->picture = mImage;
    b->device = mImage.get();
    b->area = QRectF(0, 0, mImage->width(), mImage->height());
    return target(std::move(b));
}

wic wic::Overview(int width, int height) const {
    if (!mImage || width < 1 || height < 1) return {};
    const QSize size = QSize(width, height).boundedTo(mImage->size());
    const QSize coarse = (size * 2).boundedTo(mImage->size());
    const QImage sampled = coarse == mImage->size() ? *mImage : Sampled(*mImage, coarse);
    return FromImage(sampled.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

wic wic::FromImage(const QImage& image) {
    wic result;
    if (image.isNull()) return result;
    if (!wic::Fits(image.width(), image.height())) throw exception("wic create");
    const QImage::Format format = image.format() == QImage::Format_ARGB32_Premultiplied
                                      ? QImage::Format_ARGB32_Premultiplied
                                      : QImage::Format_ARGB32;
    QImage copy = Normalised(image.copy(), format);
    if (copy.isNull()) throw exception("wic create");
    result.mImage = std::make_shared<QImage>(std::move(copy));
    return result;
}

// ---- lock

wic::lock::lock(wic& picture, int mode) {
    if (mode < read || mode > both || picture.IsEmpty()) throw exception("wic lock");
    _Take(*picture.Image());
    if (!Bits()) throw exception("wic lock");
    mMode = mode;
}

wic::lock::~lock() = default;

}  // namespace zel::tools::direct2d
