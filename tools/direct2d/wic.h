#pragma once

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/direct2d/types.h"
#include "tools/graphic/pixel_window.h"

namespace zel::tools::direct2d {

class target;

// A 32-bit picture: four bytes a pixel in the order blue, green, red, alpha; row y starts
// y x stride bytes after the first; (0, 0) is the top-left pixel; a zero-filled buffer is
// transparent black. Pictures made by Create() for drawing hold premultiplied alpha
// (QImage::Format_ARGB32_Premultiplied); pictures loaded from files hold straight alpha
// (QImage::Format_ARGB32), the file's pixels as data. Opaque pixels are the same bytes in both.
//
// Copies share the pixels, like handles on one bitmap; Clone() makes an independent picture.
// Threads: a picture and its copies are used by one thread at a time; different pictures may
// be used on different threads at once (loading and saving work on any thread).
// Failures throw zel::tools::exception.
class wic {
public:
    class exif;
    class lock;

    // The pictures a program keeps open at once; they share the memory it can use.
    static constexpr int kOpenPictures = 4;
    // The most bytes of 32-bit pixels one picture may take: MaxBytesFor(UsableMemory()),
    // found once. A picture that needs more is refused before its pixels are allocated, and
    // Qt's readers are held to the same limit.
    static int64_t MaxBytes();
    // The limit for a program that can use `memory` bytes (0 or less: not known), in whole
    // MiB. The open pictures share the memory, and the pixels of each may take two thirds of
    // its share (a sixth of the memory for four pictures): the rest is room for its reduced
    // copy, the copies a save or a filter makes, and the program itself. Never below 400 MiB
    // (10000 x 10000 pixels), never above 4 GiB (32768 x 32768), which keeps pixel counts far
    // inside the int range Qt's readers count in.
    static int64_t MaxBytesFor(int64_t memory);
    // The memory this program can use: the physical memory, or less where its control group
    // or its address-space or data limit allows less; 0 when nothing says.
    static int64_t UsableMemory();
    // Whether a picture of width x height 32-bit pixels is within MaxBytes() (and at least
    // 1 x 1).
    static bool Fits(int64_t width, int64_t height);

    wic();
    ~wic();
    wic(const wic&);
    wic& operator=(const wic&);
    wic(wic&&) noexcept;
    wic& operator=(wic&&) noexcept;

    // Decodes bmp, jpg, jpeg, png, gif, tif or tiff, and with metadata its EXIF data
    // (metadata->Load). A missing, truncated, damaged or oversized file, EXIF data that cannot
    // be parsed, or a maker block that runs past its data, throws and leaves this picture and
    // the metadata unchanged. Other damaged tags are dropped.
    void Load(const wchar_t* path, exif* metadata = nullptr);
    // Reads only the EXIF data of a file into metadata; a file without EXIF gives empty data.
    static void LoadExif(const wchar_t* path, exif* metadata);
    // The pixel size a picture file declares in its header, read without decoding its pixels
    // (a format that declares none is decoded). Throws for a file that is not a picture of
    // these formats, declares no readable size, or a size Load would refuse.
    static sizef LoadSize(const wchar_t* path);

    // A new transparent picture; a size is truncated to whole pixels and must be at least 1.
    void Create(float width, float height);
    wic Clone() const;
    // A new picture of the given size, smoothly resampled.
    wic Scale(float width, float height) const;
    // A reduced copy of the given size (at most the picture's own) for an overview of a
    // large picture: the pixel at the centre of every few, down to twice the size, reduced
    // smoothly from there. A smooth reduction of the whole would read every pixel of it.
    // Empty for an empty picture or size. Any thread, while no thread writes the picture.
    wic Overview(int width, int height) const;
    sizef Size() const;
    int Width() const;
    int Height() const;
    bool IsEmpty() const;
    void Release();

    // Writes the picture in the format of the path's extension (bmp, jpg, jpeg, png, tif,
    // tiff); quality 0 to 1 applies to jpeg. With metadata, its EXIF data with the maker block
    // is written into jpeg, png and tiff files; bmp has no place for it and is written
    // without. The file is replaced whole or not at all. A failure's text names the step, the
    // file and the system's reason. With cancel, a save that finds it set before the file is
    // replaced leaves the file as it was and throws kSaveCancelled.
    void Save(const wchar_t* path, float quality = 1.0f, const exif* metadata = nullptr,
              const std::atomic<bool>* cancel = nullptr) const;
    static constexpr const char* kSaveCancelled = "wic save cancelled";

    // A render target drawing into this picture (shared with it).
    target CreateRenderTarget() const;

    // The Qt picture, null when empty. Owned by this picture and its copies.
    QImage* Image() const { return mImage.get(); }
    // A picture holding a 32-bit copy of image (straight alpha unless image is premultiplied).
    static wic FromImage(const QImage& image);
    // image in another format, converted by Qt a band of rows at a time on the calling thread.
    // Qt spreads the conversion of a large picture over the thread pool that the GUI thread's
    // painting uses too, so a worker converting one would hold the window's painting until it
    // is done. The same pixels as image.convertToFormat(format); null when out of memory.
    static QImage Converted(const QImage& image, QImage::Format format);

private:
    std::shared_ptr<QImage> mImage;
};

// Direct access to a picture's pixels for as long as the lock lives. The picture must outlive
// the lock. Mode 1 read, 2 write, 3 both.
class wic::lock : public graphic::pixel_window {
public:
    enum { read = 1, write = 2, both = 3 };

    lock(wic& picture, int mode);
    ~lock();

    int Mode() const { return mMode; }

private:
    int mMode = 0;
};

// The EXIF data of a picture file as the system uses it: the camera model, the dates, the
// pixel size and the maker block (the microscope's record, kept as raw bytes). Derived classes
// override Load to interpret what was read.
class wic::exif {
public:
    // Maker blocks longer than this are refused when read.
    static constexpr uint32_t kMaxMakerBlock = 1024 * 1024;

    // Read access to the tags of one file during Load. Keys are EXIF keys such as
    // "Exif.Image.Model". Not copyable; lives for one call.
    class reader {
    public:
        bool Text(const char* key, std::wstring& value) const;
        bool UInt(const char* key, uint32_t& value) const;
        bool Bytes(const char* key, std::vector<uint8_t>& value) const;

        // Made by the tool library over its parsed tags.
        explicit reader(const void* data) : mData(data) {}

    private:
        reader(const reader&) = delete;
        reader& operator=(const reader&) = delete;
        const void* mData;
    };

    // Write access to the tags of one file during Save.
    class writer {
    public:
        void Text(const char* key, const std::wstring& value);
        void UInt16(const char* key, uint16_t value);
        void Bytes(const char* key, const uint8_t* data, size_t size);

        // Made by the tool library over the tags it writes.
        explicit writer(void* data) : mData(data) {}

    private:
        writer(const writer&) = delete;
        writer& operator=(const writer&) = delete;
        void* mData;
    };

    exif();
    virtual ~exif();
    exif(const exif&) = default;
    exif& operator=(const exif&) = default;

    // Replaces every field by what the reader holds (absent tags give empty fields).
    virtual void Load(const reader& source);
    // Writes every non-empty field.
    virtual void Save(writer& destination) const;

    void Clear();

    // The camera's maker and model, as the camera wrote them.
    const std::wstring& Make() const { return mMake; }
    void Make(const std::wstring& make) { mMake = make; }
    const std::wstring& Model() const { return mModel; }
    void Model(const std::wstring& model) { mModel = model; }
    // "YYYY:MM:DD HH:MM:SS" as stored; empty when absent.
    const std::wstring& DateTime() const { return mDateTime; }
    void DateTime(const std::wstring& text) { mDateTime = text; }
    const std::wstring& DateTimeOriginal() const { return mDateTimeOriginal; }
    void DateTimeOriginal(const std::wstring& text) { mDateTimeOriginal = text; }
    const std::wstring& DateTimeDigitized() const { return mDateTimeDigitized; }
    void DateTimeDigitized(const std::wstring& text) { mDateTimeDigitized = text; }
    // The recorded pixel size, 0 when absent (larger values are clamped to 65535).
    uint16_t PixelWidth() const { return mPixelWidth; }
    uint16_t PixelHeight() const { return mPixelHeight; }
    void PixelSize(uint16_t width, uint16_t height) {
        mPixelWidth = width;
        mPixelHeight = height;
    }
    // The maker block's bytes; null and 0 when there is none.
    const uint8_t* MakerBlock() const { return mMaker.empty() ? nullptr : mMaker.data(); }
    uint32_t MakerBlockSize() const { return static_cast<uint32_t>(mMaker.size()); }
    // Mutable access for writers of the record inside the block.
    uint8_t* MakerBlockData() { return mMaker.empty() ? nullptr : mMaker.data(); }
    // Throws when size exceeds kMaxMakerBlock.
    void SetMakerBlock(const void* data, size_t size);

private:
    std::wstring mMake;
    std::wstring mModel;
    std::wstring mDateTime;
    std::wstring mDateTimeOriginal;
    std::wstring mDateTimeDigitized;
    uint16_t mPixelWidth = 0;
    uint16_t mPixelHeight = 0;
    std::vector<uint8_t> mMaker;
};

}  // namespace zel::tools::direct2d
