#pragma once

// One image loaded from disk for viewing and measuring: its pixels, its EXIF metadata with the
// microscope's block, and for a very large picture both the full-size picture and a reduced
// copy that is shown and measured on instead.
//
// A picture is large when a side exceeds kLimit pixels (7000 x 7000 is not large). A large
// picture is kept whole as RealImage() and shown through a copy halved until both sides are
// at most kLimit; RealMagnification() is then the full-size width / shown width, by which the
// calibration scales lengths measured on the shown copy back to full-size pixels.
//
// Each image view owns one image file; its calibration points at it without owning it. Copies
// share the metadata object and the pixels (the pictures are shared handles). An image file
// is used by one thread at a time.

#include "interface/IMetaData.h"
#include "interface/container/sptr.h"
#include "tools/direct2d/types.h"
#include "tools/direct2d/wic.h"
#include "tools/string.h"

namespace zel {

class ICalibration;

class IImageFile {
public:
    using string = tools::string;
    using wic = tools::direct2d::wic;
    using sizef = tools::direct2d::sizef;

    static constexpr float kLimit = 7000.0f;

    IImageFile();
    // Loads the file with its EXIF data and sizes it; a file that cannot be loaded throws the
    // tool library's exception.
    explicit IImageFile(const wchar_t* path);
    // An image made from a picture in memory (sharing its pixels), with empty metadata and no
    // path. The calibration is not used.
    IImageFile(const wic& picture, ICalibration* calibration);
    IImageFile(const IImageFile& other) = default;
    IImageFile& operator=(const IImageFile& other) = default;
    virtual ~IImageFile();

    // Loads pixels and EXIF data of a picture file (bmp, jpg, jpeg, png, gif, tif, tiff; the
    // extension's case does not matter). False, and this object as it was, when the path is
    // missing, is a folder, has no picture extension, or the file cannot be read or decoded
    // (damaged, truncated, too large), or a large picture cannot be reduced.
    bool Load(const wchar_t* path);
    // The same tests, then only the path and the real size, as the file's header declares it
    // (the pixels are not decoded), and the metadata is replaced by an empty object. False,
    // and nothing changed, when no size can be read.
    bool LoadInfo(const wchar_t* path);
    // Reads only the EXIF data of the stored path into a new metadata object and takes the
    // real size from the EXIF pixel size, when the file has no metadata object yet; with one
    // it changes nothing. EXIF data without a pixel size (a side of 0) keeps the real size
    // already known. False when the EXIF data cannot be read (nothing is changed then).
    bool LoadInfo();

    // The reduced copy of a picture: halved until both sides are at most kLimit (a picture
    // within the limit gives a same-size copy), drawn with linear interpolation. An empty
    // picture when the reduction fails.
    static wic CutBack(wic& source);
    static wic CutBack(const wchar_t* path);
    // The shown image becomes the reduced copy of the real image. False, and nothing changed,
    // when it cannot be made.
    bool CutBack();

    // The result of image processing takes the place of the file's pixels. A large file keeps
    // it whole as its full-size picture, which is what is saved, and shows its reduced copy,
    // so that lengths measured on the shown picture keep the file's pixel scale; any other
    // file shows it as it is. False, and nothing changed, when the picture is empty or cannot
    // be reduced. Path and metadata stay.
    bool Processed(const wic& picture);

    // Whether a side exceeds kLimit; false when the picture cannot be loaded. A path is
    // measured by its header's size.
    static bool CheckSize(const wchar_t* path);
    static bool CheckSize(wic& picture);
    static bool CheckSize(const sizef& size);

    wic& Image() { return mImage; }
    const wic& Image() const { return mImage; }
    const wic& RealImage() const { return mRealImage; }
    tools::container::sptr<IMetaData>& MetaData() { return mMetaData; }
    const tools::container::sptr<IMetaData>& MetaData() const { return mMetaData; }
    const string& Path() const { return mPath; }
    const sizef& RealSize() const { return mRealSize; }
    bool IsLarge() const { return mLarge; }
    float RealMagnification() const { return mRealMagnification; }

    // Whether the name ends in one of the picture extensions the program opens (bmp, jpg,
    // jpeg, png, gif, tif, tiff), in any case. Looks at the text only.
    static bool HasImageExtension(const wchar_t* path);

protected:
    // Exists, is not a folder and has a picture extension.
    static bool _IsImagePath(const wchar_t* path);
    bool _LoadImageFile(const wchar_t* path);
    bool _LoadImageFileInfo(const wchar_t* path);
    bool _CheckSize(const wchar_t* path);
    void _CheckSize(wic& picture);
    // Takes picture as the loaded one: size, large flag, and for a large one the real image
    // and the reduced shown copy. False when the reduction fails (nothing changed then).
    bool _Take(const wic& picture);

private:
    tools::container::sptr<IMetaData> mMetaData;
    string mPath;
    wic mImage;
    wic mRealImage;
    bool mLarge = false;
    sizef mRealSize;
    float mRealMagnification = 1.0f;
};

}  // namespace zel
