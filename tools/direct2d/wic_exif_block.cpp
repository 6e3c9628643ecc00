// Where a file keeps its EXIF data, and whether its maker note lies inside that data. exiv2
// shortens an entry that runs past its block without failing, so the maker note is measured
// here against the block itself, read with every offset and count bounded first.

#include <zlib.h>

#include <cstring>

#include "tools/direct2d/wic_private.h"

namespace zel::tools::direct2d {

namespace {

constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', '\0', '\0'};
constexpr uint16_t kExifPointer = 0x8769;
constexpr uint16_t kMakerNoteTag = 0x927c;
// exiv2 does not read a directory of more entries.
constexpr uint32_t kMaxEntries = 256;
// exiv2 inflates the text of a png's EXIF chunk into at most this many bytes and refuses
// the file beyond it; nothing longer needs to be looked at.
constexpr uLong kMaxInflated = 131072;

// Big- or little-endian reads inside one block; false when the bytes are not all in it.
struct block {
    const uint8_t* data;
    size_t size;
    bool big;

    bool U16(size_t at, uint32_t& value) const {
        if (at > size || size - at < 2) return false;
        value = big ? (uint32_t(data[at]) << 8) | data[at + 1] : (uint32_t(data[at + 1]) << 8) | data[at];
        return true;
    }
    bool U32(size_t at, uint32_t& value) const {
        uint32_t high = 0, low = 0;
        if (at > size || size - at < 4) return false;
        if (big) {
            U16(at, high);
            U16(at + 2, low);
        } else {
            U16(at + 2, high);
            U16(at, low);
        }
        value = (high << 16) | low;
        return true;
    }
    // The offset of the directory entry with this tag, read as exiv2 reads directories:
    // the entries that lie whole in the block, at most kMaxEntries of them.
    bool Entry(size_t directory, uint16_t tag, size_t& entry) const {
        uint32_t count = 0;
        if (!U16(directory, count) || count > kMaxEntries) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = directory + 2 + size_t(12) * i;
            uint32_t found = 0;
            if (at > size || size - at < 12) return false;
            U16(at, found);
            if (found == tag) {
                entry = at;
                return true;
            }
        }
        return false;
    }
};

// Bytes per value of a TIFF type; exiv2 takes an unknown type as one byte.
uint64_t TypeSize(uint32_t type) {
    switch (type) {
    case 3: case 8: return 2;                     // short, signed short
    case 4: case 9: case 11: case 13: return 4;   // long, signed long, float, directory
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    default: return 1;
    }
}

void AddAfterExifHeader(const QByteArray& data, std::vector<QByteArray>& blocks) {
    const qsizetype at = data.indexOf(QByteArray::fromRawData(kExifHeader, sizeof(kExifHeader)));
    if (at >= 0) blocks.push_back(data.mid(at + qsizetype(sizeof(kExifHeader))));
}

// The bytes of a png's "Raw profile type ..." text: a line with the profile's name, its
// length in decimal, then that many bytes as lower-case hexadecimal digits with line breaks.
QByteArray RawProfile(const QByteArray& text) {
    const char* p = text.constData();
    const char* end = p + text.size();
    if (p == end) return {};
    ++p;
    while (p < end && *p != '\n') ++p;
    if (p < end) ++p;
    while (p < end && (*p == '\0' || *p == ' ' || *p == '\n')) ++p;
    uint64_t length = 0;
    while (p < end && *p >= '0' && *p <= '9' && length <= uint64_t(text.size()))
        length = length * 10 + uint64_t(*p++ - '0');
    if (p < end) ++p;  // the line break after the length
    // Two digits a byte must fit in what is left.
    if (length == 0 || length > uint64_t(end - p) / 2) return {};
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    for (uint64_t i = 0; i < length * 2; ++i) {
        while (p < end && !((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) {
            if (*p == '\0') return {};
            ++p;
        }
        if (p == end) return {};
        const int nibble = *p <= '9' ? *p - '0' : *p - 'a' + 10;
        ++p;
        char& b = bytes[static_cast<qsizetype>(i / 2)];
        b = static_cast<char>(i % 2 ? (static_cast<uint8_t>(b) | nibble) : nibble << 4);
    }
    return bytes;
}

// The text of a zlib stream, or nothing when it is damaged or longer than kMaxInflated.
QByteArray Inflated(const char* data, size_t size) {
    QByteArray out(static_cast<qsizetype>(kMaxInflated), '\0');
    uLongf length = kMaxInflated;
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data),
                   static_cast<uLong>(size)) != Z_OK)
        return {};
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

// The text of a tEXt, zTXt or iTXt chunk whose keyword names an EXIF profile.
void AddTextChunk(const char* type, const char* data, size_t size, std::vector<QByteArray>& blocks) {
    const char* end = data + size;
    const char* keyword_end = static_cast<const char*>(std::memchr(data, '\0', size));
    if (!keyword_end) return;
    const QByteArray keyword(data, keyword_end - data);
    if (keyword != "Raw profile type exif" && keyword != "Raw profile type APP1") return;
    const char* p = keyword_end + 1;
    QByteArray text;
    if (std::memcmp(type, "tEXt", 4) == 0) {
        text = QByteArray(p, end - p);
    } else if (std::memcmp(type, "zTXt", 4) == 0) {
        if (p >= end) return;
        text = Inflated(p + 1, size_t(end - p - 1));
    } else {
        // iTXt: compression flag and method, then language and translated keyword, each ended by 0.
        if (end - p < 2) return;
        const bool compressed = p[0] != 0;
        p += 2;
        for (int field = 0; field < 2; ++field) {
            const char* zero = static_cast<const char*>(std::memchr(p, '\0', size_t(end - p)));
            if (!zero) return;
            p = zero + 1;
        }
        text = compressed ? Inflated(p, size_t(end - p)) : QByteArray(p, end - p);
    }
    AddAfterExifHeader(RawProfile(text), blocks);
}

void AddPngBlocks(const QByteArray& file, std::vector<QByteArray>& blocks) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t n = static_cast<size_t>(file.size());
    size_t at = 8;
    while (at <= n && n - at >= 12) {
        const size_t length = (size_t(p[at]) << 24) | (size_t(p[at + 1]) << 16) | (size_t(p[at + 2]) << 8) | p[at + 3];
        if (length > n - at - 12) return;
        const char* type = file.constData() + at + 4;
        const char* data = type + 4;
        if (std::memcmp(type, "eXIf", 4) == 0)
            blocks.push_back(QByteArray(data, static_cast<qsizetype>(length)));
        else if (!std::memcmp(type, "tEXt", 4) || !std::memcmp(type, "zTXt", 4) || !std::memcmp(type, "iTXt", 4))
            AddTextChunk(type, data, length, blocks);
        else if (std::memcmp(type, "IEND", 4) == 0)
            return;
        at += 12 + length;
    }
}

}  // namespace

qsizetype WalkJpegSegments(const QByteArray& data,
                           const std::function<bool(uint8_t, const uint8_t*, size_t)>& segment) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return -1;
    qsizetype i = 2;
    for (;;) {
        if (i + 4 > n) return -1;
        if (p[i] != 0xFF) return -1;
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9) return -1;  // end of image before any scan
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const qsizetype length = (qsizetype(p[i + 2]) << 8) | p[i + 3];
        if (length < 2 || i + 2 + length > n) return -1;
        if (segment && !segment(marker, p + i + 4, size_t(length - 2))) return -1;
        i += 2 + length;
        if (marker == 0xDA) return i;
    }
}

std::vector<QByteArray> ExifBlocks(const QByteArray& file) {
    std::vector<QByteArray> blocks;
    if (file.startsWith(QByteArray("II*\0", 4)) || file.startsWith(QByteArray("MM\0*", 4))) {
        blocks.push_back(QByteArray::fromRawData(file.constData(), file.size()));
    } else if (file.startsWith("\x89PNG\r\n\x1a\n")) {
        AddPngBlocks(file, blocks);
    } else if (file.startsWith("\xFF\xD8")) {
        // exiv2 reads the first EXIF segment only.
        WalkJpegSegments(file, [&blocks](uint8_t marker, const uint8_t* payload, size_t size) {
            if (marker != 0xE1 || size < sizeof(kExifHeader) ||
                std::memcmp(payload, kExifHeader, sizeof(kExifHeader)) != 0)
                return true;
            const char* start = reinterpret_cast<const char*>(payload) + sizeof(kExifHeader);
            blocks.push_back(QByteArray::fromRawData(start, static_cast<qsizetype>(size - sizeof(kExifHeader))));
            return false;
        });
    }
    return blocks;
}

bool MakerNoteInside(const uint8_t* data, size_t size) {
    block b{data, size, false};
    if (size < 8) return true;
    if (data[0] == 'M' && data[1] == 'M')
        b.big = true;
    else if (data[0] != 'I' || data[1] != 'I')
        return true;
    uint32_t magic = 0, first = 0;
    b.U16(2, magic);
    b.U32(4, first);
    size_t entry = 0;
    uint32_t type = 0, count = 0, exif = 0;
    // A block that cannot lead to the maker note gives no maker note, as in exiv2.
    if (magic != 42 || !b.Entry(first, kExifPointer, entry) || !b.U32(entry + 8, exif) ||
        !b.Entry(exif, kMakerNoteTag, entry))
        return true;
    b.U16(entry + 2, type);
    b.U32(entry + 4, count);
    const uint64_t bytes = uint64_t(count) * TypeSize(type);
    if (bytes <= 4) return true;  // held in the entry itself
    uint32_t offset = 0;
    b.U32(entry + 8, offset);
    return offset <= size && bytes <= size - offset;
}

}  // namespace zel::tools::direct2d
