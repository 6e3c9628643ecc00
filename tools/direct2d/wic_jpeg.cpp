#include "tools/direct2d/wic_private.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>

#include <jpeglib.h>
#include <jerror.h>

#include "tools/direct2d/pictureblock.h"

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's output colour spaces are needed: the decoder writes Qt's byte order itself"
#endif

namespace zel::tools::direct2d {

namespace {
namespace wicjpeg {

// The file is read in pieces of this size into one reused buffer, as libjpeg's own file source
// does: a buffer of the whole file would be fresh memory as large as the file, faulted in
// page by page before the decoder has read a byte of it.
constexpr qint64 kChunk = 64 * 1024;
// Rows handed to the decoder at once: its largest output group (4:2:0 gives two).
constexpr JDIMENSION kRows = 16;

struct Source {
    jpeg_source_mgr manager;  // first: libjpeg hands it back as its source
    QFile* file;
    JOCTET bytes[kChunk];
};

void Open(j_decompress_ptr) {}

boolean Fill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    qint64 n = source->file->read(reinterpret_cast<char*>(source->bytes), kChunk);
    if (n <= 0) {
        // What libjpeg's own sources do where the data ends early: a warning (the picture is
        // then given to Qt's reader, which decides) and an end-of-image marker.
        WARNMS(info, JWRN_JPEG_EOF);
        source->bytes[0] = 0xFF;
        source->bytes[1] = JPEG_EOI;
        n = 2;
    }
    source->manager.next_input_byte = source->bytes;
    source->manager.bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
}

void Skip(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    if (count <= 0)
        return;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        Fill(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void End(j_decompress_ptr) {}

struct Failure {
    jpeg_error_mgr manager;  // first: libjpeg hands it back as its error manager
    std::jmp_buf jump;
};

[[noreturn]] void Exit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// Warnings are counted, not printed.
void Quiet(j_common_ptr) {}

// One decoding. libjpeg reports an error by Exit's jump back into the step that called it;
// the steps hold no object with a destructor, and this one ends the decompressor.
struct Decoder {
    jpeg_decompress_struct info{};
    Failure failure{};
    std::unique_ptr<Source> source = std::make_unique<Source>();
    bool created = false;

    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    explicit Decoder(QFile& file)
    {
        source->manager.init_source = Open;
        source->manager.fill_input_buffer = Fill;
        source->manager.skip_input_data = Skip;
        source->manager.resync_to_restart = jpeg_resync_to_restart;
        source->manager.term_source = End;
        source->manager.bytes_in_buffer = 0;
        source->manager.next_input_byte = nullptr;
        source->file = &file;
    }
    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// The decompressor made and the header read; false when libjpeg refuses the file.
bool Begin(Decoder& decoder)
{
    decoder.info.err = jpeg_std_error(&decoder.failure.manager);
    decoder.failure.manager.error_exit = Exit;
    decoder.failure.manager.output_message = Quiet;
    if (setjmp(decoder.failure.jump))
        return false;
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.info.src = &decoder.source->manager;
    return jpeg_read_header(&decoder.info, TRUE) == JPEG_HEADER_OK;
}

// Every row decoded into bits (rows `stride` bytes apart) as blue, green, red and an opaque
// alpha: the bytes of Qt's 32-bit formats. False on an error or any warning.
bool Decode(Decoder& decoder, unsigned char* bits, qsizetype stride)
{
    if (setjmp(decoder.failure.jump))
        return false;
    jpeg_decompress_struct& info = decoder.info;
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4)
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[kRows];
        const JDIMENSION n = std::min(kRows, info.output_height - info.output_scanline);
        for (JDIMENSION r = 0; r < n; ++r)
            rows[r] = bits + qsizetype(info.output_scanline + r) * stride;
        jpeg_read_scanlines(&info, rows, n);
    }
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

// The file's first bytes, through its first start-of-scan segment, the offset just past that
// segment and the size its frame header declares (0 x 0 without one); nothing when the file
// is no JPEG, its segments are damaged or the file ends first.
struct Start {
    QByteArray head;
    qsizetype scan = 0;
    qint64 width = 0;
    qint64 height = 0;
};

std::optional<Start> Head(QFile& file, qint64 size)
{
    for (qint64 want = kChunk;; want *= 4) {
        Start start;
        if (!file.seek(0))
            return std::nullopt;
        start.head = file.read(std::min(want, size));
        if (!start.head.startsWith("\xFF\xD8"))
            return std::nullopt;
        start.scan = WalkJpegSegments(start.head, [&start](uint8_t marker, const uint8_t* payload, size_t bytes) {
            // The start-of-frame markers; C4, C8 and CC are other segments.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC && bytes >= 5) {
                start.height = (qint64(payload[1]) << 8) | payload[2];
                start.width = (qint64(payload[3]) << 8) | payload[4];
            }
            return true;
        });
        if (start.scan >= 0)
            return start;
        if (start.head.size() >= size)
            return std::nullopt;
    }
}

// Whether an end-of-image marker starts anywhere from `scan` on, looked for from the end: the
// same test as the one on a whole file's bytes, over pieces read from the end.
bool Ends(QFile& file, qint64 size, qint64 scan)
{
    qint64 end = size;
    while (end - scan >= 2) {
        const qint64 from = std::max(scan, end - kChunk);
        if (!file.seek(from))
            return false;
        const QByteArray piece = file.read(end - from);
        if (piece.size() != end - from)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(piece.constData());
        for (qsizetype j = piece.size() - 2; j >= 0; --j)
            if (p[j] == 0xFF && p[j + 1] == 0xD9)
                return true;
        if (from == scan)
            break;
        end = from + 1;  // a marker whose first byte ends the next piece
    }
    return false;
}

}  // namespace wicjpeg
}  // namespace

std::optional<QImage> LoadLargeJpeg(const QString& path, wic::exif* metadata)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < 4 || size > kMaxPictureFileBytes)
        return std::nullopt;
    // The declared size tells at once whether the picture is one for a block: a smaller one
    // is not read further here.
    const std::optional<wicjpeg::Start> start = wicjpeg::Head(file, size);
    if (!start || start->width * start->height * 4 < qint64(pictureblock::kMinBytes) ||
        !wicjpeg::Ends(file, size, start->scan) || !file.seek(0))
        return std::nullopt;

    wicjpeg::Decoder decoder(file);
    if (!wicjpeg::Begin(decoder))
        return std::nullopt;
    // Qt's reader makes a picture of another format of CMYK and YCCK files (and the others
    // libjpeg knows): those stay its.
    const J_COLOR_SPACE space = decoder.info.jpeg_color_space;
    const int components = decoder.info.num_components;
    if (!((space == JCS_GRAYSCALE && components == 1) || ((space == JCS_YCbCr || space == JCS_RGB) && components == 3)))
        return std::nullopt;
    const int width = static_cast<int>(decoder.info.image_width);
    const int height = static_cast<int>(decoder.info.image_height);
    if (!wic::Fits(width, height))
        return std::nullopt;
    const qsizetype stride = qsizetype(width) * 4;
    std::unique_ptr<pictureblock> block = pictureblock::Take(static_cast<size_t>(stride) * static_cast<size_t>(height));
    if (!block)
        return std::nullopt;
    {
        const pictureblock::prefault faulting(*block);
        if (!wicjpeg::Decode(decoder, block->Data(), stride))
            return std::nullopt;
    }
    if (metadata)
        ReadExif(start->head, *metadata);
    QImage image = pictureblock::Adopt(std::move(block), width, height, stride, QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    return image;
}

}  // namespace zel::tools::direct2d
