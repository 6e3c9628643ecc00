/*
 * Moves EXIF tags between picture files held in memory and a wic::exif object, using exiv2 for the
 * parsing and writing. ReadExif first measures the maker block, then lets exiv2 parse the file and
 * hands the tags through a reader to the object's Load. WriteExif parses the file's existing tags,
 * lets the object's Save set its own over them through a writer, and returns the rebuilt file.
 * Both run PrepareExiv before they touch exiv2, and exiv2's logged errors arrive in a per-thread
 * counter that WriteExif resets and checks. Failures leave as the tool's own exception.
 */
#include <exiv2/exiv2.hpp>

#include <QString>

#include <algorithm>
#include <mutex>

#include "tools/direct2d/wic.h"
#include "tools/direct2d/wic_private.h"
#include "tools/exception.h"

// exiv2 0.27 hands its images out as std::auto_ptr, which clang reports at every use.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace zel::tools::direct2d {

namespace {

// Load and Save use the same keys, so a field is read back from the tag it was written to.
constexpr const char* kMake = "Exif.Image.Make";
constexpr const char* kModel = "Exif.Image.Model";
constexpr const char* kDateTime = "Exif.Image.DateTime";
constexpr const char* kDateTimeOriginal = "Exif.Photo.DateTimeOriginal";
constexpr const char* kDateTimeDigitized = "Exif.Photo.DateTimeDigitized";
constexpr const char* kPixelWidth = "Exif.Photo.PixelXDimension";
constexpr const char* kPixelHeight = "Exif.Photo.PixelYDimension";
constexpr const char* kMakerNote = "Exif.Photo.MakerNote";

// exiv2 reports damaged data through its log and carries on; writing refuses a file it
// complained about. (Reading measures the maker block itself: ExifBlocks, MakerNoteInside.)
// The count is per thread because pictures are read and written on several threads.
thread_local int tExivErrors = 0;

void CountErrors(int level, const char*) {
    if (level >= Exiv2::LogMsg::error) ++tExivErrors;
}

// Threads that arrive together wait in call_once until the set-up is finished, so none of them
// uses exiv2 half prepared. The handler is set for the whole process; only the count it feeds is
// per thread.
void PrepareExiv() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
        Exiv2::LogMsg::setHandler(CountErrors);
    });
}

// The header keeps the tags behind void pointers so that it needs no exiv2 types. The cast checks
// nothing: the pointer must come from an Exiv2::ExifData that outlives the reader or writer.
const Exiv2::ExifData& Data(const void* p) { return *static_cast<const Exiv2::ExifData*>(p); }
Exiv2::ExifData& Data(void* p) { return *static_cast<Exiv2::ExifData*>(p); }

// Opens the bytes as an exiv2 image; null for a format exiv2 does not know.
Exiv2::Image::AutoPtr Open(const QByteArray& file) {
    const auto* bytes = reinterpret_cast<const Exiv2::byte*>(file.constData());
    const long size = static_cast<long>(file.size());
    // open() throws for a format it does not know. Asking first lets callers tell such a file,
    // which simply has no tags here, from a damaged one.
    if (Exiv2::ImageFactory::getType(bytes, size) == Exiv2::ImageType::none)
        return Exiv2::Image::AutoPtr();
    // The image works on the caller's bytes, so the file must outlive it.
    return Exiv2::ImageFactory::open(bytes, size);
}

}  // namespace

// ---- reader and writer

bool wic::exif::reader::Text(const char* key, std::wstring& value) const {
    value.clear();
    const Exiv2::ExifData& data = Data(mData);
    auto it = data.findKey(Exiv2::ExifKey(key));
    // A tag of another type counts as absent, with value left empty.
    if (it == data.end() || it->typeId() != Exiv2::asciiString) return false;
    std::string text = it->toString();
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
    value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdWString();
    return true;
}

bool wic::exif::reader::UInt(const char* key, uint32_t& value) const {
    value = 0;
    const Exiv2::ExifData& data = Data(mData);
    auto it = data.findKey(Exiv2::ExifKey(key));
    if (it == data.end() || it->count() < 1) return false;
    const Exiv2::TypeId type = it->typeId();
    if (type != Exiv2::unsignedShort && type != Exiv2::unsignedLong) return false;
    const long v = it->toLong(0);
    // Where long has 32 bits, a stored value of 0x80000000 or more comes out negative and counts
    // as absent.
    if (v < 0) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool wic::exif::reader::Bytes(const char* key, std::vector<uint8_t>& value) const {
    value.clear();
    const Exiv2::ExifData& data = Data(mData);
    auto it = data.findKey(Exiv2::ExifKey(key));
    if (it == data.end()) return false;
    const long size = it->size();
    // An empty tag is present with no bytes, so it gives true and an empty value.
    if (size <= 0) return size == 0;
    if (static_cast<unsigned long>(size) > exif::kMaxMakerBlock) throw exception("wic load exif");
    value.resize(static_cast<size_t>(size));
    // The byte order has no effect on raw bytes; the argument is merely required.
    const long copied = it->copy(value.data(), Exiv2::littleEndian);
    if (copied != size) {
        value.clear();
        throw exception("wic load exif");
    }
    return true;
}

void wic::exif::writer::Text(const char* key, const std::wstring& value) {
    const QByteArray text = QString::fromStdWString(value).toUtf8();
    // Indexing adds the tag when it is missing and otherwise replaces its value, so a key never
    // appears twice.
    Data(mData)[key] = std::string(text.constData(), static_cast<size_t>(text.size()));
}

void wic::exif::writer::UInt16(const char* key, uint16_t value) { Data(mData)[key] = value; }

void wic::exif::writer::Bytes(const char* key, const uint8_t* data, size_t size) {
    Exiv2::DataValue value(Exiv2::undefined);
    if (data && size) value.read(data, static_cast<long>(size));
    // setValue stores its own copy, so the local value may go out of scope.
    Data(mData)[key].setValue(&value);
}

// ---- exif

wic::exif::exif() = default;
wic::exif::~exif() = default;

void wic::exif::Clear() {
    mMake.clear();
    mModel.clear();
    mDateTime.clear();
    mDateTimeOriginal.clear();
    mDateTimeDigitized.clear();
    mPixelWidth = 0;
    mPixelHeight = 0;
    mMaker.clear();
}

void wic::exif::SetMakerBlock(const void* data, size_t size) {
    // Null data is accepted only with size 0, which empties the block. The limit matches the one
    // applied on reading, so a block set here can be loaded again.
    if (size > kMaxMakerBlock || (size && !data)) throw exception("wic exif maker block");
    const auto* p = static_cast<const uint8_t*>(data);
    mMaker.assign(p, p + size);
}

void wic::exif::Load(const reader& source) {
    std::vector<uint8_t> maker;
    source.Bytes(kMakerNote, maker);  // throws before anything changes
    source.Text(kMake, mMake);
    source.Text(kModel, mModel);
    source.Text(kDateTime, mDateTime);
    source.Text(kDateTimeOriginal, mDateTimeOriginal);
    source.Text(kDateTimeDigitized, mDateTimeDigitized);
    uint32_t v = 0;
    // UInt sets v to 0 when the tag is absent, so the width cannot leak into the height below. A
    // stored 70000 is clamped to 65535 instead of wrapping to 4464.
    source.UInt(kPixelWidth, v);
    mPixelWidth = static_cast<uint16_t>(std::min<uint32_t>(v, 0xFFFF));
    source.UInt(kPixelHeight, v);
    mPixelHeight = static_cast<uint16_t>(std::min<uint32_t>(v, 0xFFFF));
    mMaker = std::move(maker);
}

// Empty and zero fields are skipped, not erased: a tag the destination already holds under that
// key stays.
void wic::exif::Save(writer& destination) const {
    if (!mMake.empty()) destination.Text(kMake, mMake);
    if (!mModel.empty()) destination.Text(kModel, mModel);
    if (!mDateTime.empty()) destination.Text(kDateTime, mDateTime);
    if (!mDateTimeOriginal.empty()) destination.Text(kDateTimeOriginal, mDateTimeOriginal);
    if (!mDateTimeDigitized.empty()) destination.Text(kDateTimeDigitized, mDateTimeDigitized);
    if (mPixelWidth) destination.UInt16(kPixelWidth, mPixelWidth);
    if (mPixelHeight) destination.UInt16(kPixelHeight, mPixelHeight);
    if (!mMaker.empty()) destination.Bytes(kMakerNote, mMaker.data(), mMaker.size());
}

// ---- file side

void ReadExif(const QByteArray& file, wic::exif& metadata) {
    // exiv2 would hand out a maker block that runs past its EXIF data shortened, and the
    // microscope's record cut off with it; such a file is refused. Damage elsewhere (often in
    // cameras' own maker data) only loses those tags, as other viewers treat it.
    for (const QByteArray& block : ExifBlocks(file))
        if (!MakerNoteInside(reinterpret_cast<const uint8_t*>(block.constData()), static_cast<size_t>(block.size())))
            throw exception("wic load exif");
    PrepareExiv();
    Exiv2::ExifData data;
    try {
        Exiv2::Image::AutoPtr image = Open(file);
        if (image.get()) {
            image->readMetadata();
            // A copy, because the image ends with this block while the reader still needs the
            // tags. For an unknown format data stays empty, and Load then clears the fields.
            data = image->exifData();
        }
    } catch (const Exiv2::AnyError&) {
        throw exception("wic load exif");
    } catch (const std::exception&) {
        throw exception("wic load exif");
    }
    wic::exif::reader reader(&data);
    // Parse into a scratch object first so that a refused block leaves metadata as it was.
    wic::exif scratch;
    scratch.Load(reader);
    // This call is virtual, so a derived class interprets the tags here; the scratch pass ran only
    // the base Load.
    metadata.Load(reader);
}

QByteArray WriteExif(const QByteArray& file, const wic::exif& metadata) {
    PrepareExiv();
    try {
        // Earlier reads on this thread may have left errors counted, which would fail this save.
        tExivErrors = 0;
        Exiv2::Image::AutoPtr image = Open(file);
        if (!image.get()) return file;
        image->readMetadata();
        // Starting from the file's own tags keeps those that metadata does not write.
        Exiv2::ExifData data = image->exifData();
        wic::exif::writer writer(&data);
        metadata.Save(writer);
        image->setExifData(data);
        image->writeMetadata();
        // writeMetadata leaves the rebuilt file in the image's memory stream, which is read back
        // whole from here.
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0) throw exception("wic save exif");
        const long size = io.size();
        Exiv2::DataBuf buffer = io.read(size);
        io.close();
        if (buffer.size_ != size || size <= 0) throw exception("wic save exif");
        if (tExivErrors) throw exception("wic save exif");
        return QByteArray(reinterpret_cast<const char*>(buffer.pData_), buffer.size_);
    } catch (const Exiv2::AnyError&) {
        throw exception("wic save exif");
    }
}

}  // namespace zel::tools::direct2d
