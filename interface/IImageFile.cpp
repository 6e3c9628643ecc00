#include "interface/IImageFile.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "tools/direct2d/image.h"
#include "tools/direct2d/target.h"
#include "tools/exception.h"
#include "tools/file/path.h"

namespace zel {

namespace {

namespace fs = std::filesystem;
using tools::direct2d::wic;

bool Exceeds(float width, float height)
{
    return width > IImageFile::kLimit || height > IImageFile::kLimit;
}

}  // namespace

IImageFile::IImageFile() = default;
IImageFile::~IImageFile() = default;

IImageFile::IImageFile(const wchar_t* path) : mMetaData(new IMetaData()), mPath(path)
{
    IMetaData* metadata = mMetaData.Get();
    mImage.Load(path, metadata);
    if (!_Take(wic(mImage)))
        throw tools::exception("image file reduce");
}

IImageFile::IImageFile(const wic& picture, ICalibration*) : mMetaData(new IMetaData()), mImage(picture)
{
    if (!_Take(picture))
        throw tools::exception("image file reduce");
}

bool IImageFile::_IsImagePath(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    std::error_code error;
    const fs::path file(tools::string::converter::Mbcs(path));
    if (!fs::exists(file, error) || fs::is_directory(file, error))
        return false;
    return HasImageExtension(path);
}

bool IImageFile::HasImageExtension(const wchar_t* path)
{
    const tools::string extension = tools::file::Extension(path);
    for (const wchar_t* known : {L"bmp", L"jpg", L"jpeg", L"png", L"gif", L"tif", L"tiff"})
        if (extension.CompareNoCase(known) == 0)
            return true;
    return false;
}

bool IImageFile::Load(const wchar_t* path)
{
    if (!_IsImagePath(path))
        return false;
    return _LoadImageFile(path);
}

bool IImageFile::_LoadImageFile(const wchar_t* path)
{
    // Everything is made aside and taken over only once the picture is whole, so a file that
    // fails leaves the image the view already shows. The picture is decoded once: its own
    // size is the real size that a separate size check would read.
    tools::container::sptr<IMetaData> metadata(new IMetaData());
    wic picture;
    try {
        picture.Load(path, metadata.Get());
    } catch (const std::exception&) {
        return false;
    }
    IImageFile loaded;
    loaded.mPath = path;
    loaded.mMetaData = metadata;
    loaded.mImage = picture;
    if (!loaded._Take(picture))
        return false;
    *this = loaded;
    return true;
}

bool IImageFile::LoadInfo(const wchar_t* path)
{
    if (!_IsImagePath(path))
        return false;
    return _LoadImageFileInfo(path);
}

bool IImageFile::_LoadImageFileInfo(const wchar_t* path)
{
    if (!_IsImagePath(path))
        return false;
    IImageFile checked(*this);
    if (!checked._CheckSize(path))
        return false;
    // The path kept is the file's own, the one the EXIF data is read from later.
    mPath = path;
    mRealSize = checked.mRealSize;
    mLarge = checked.mLarge;
    mMetaData = new IMetaData();
    return true;
}

bool IImageFile::LoadInfo()
{
    if (mMetaData)
        return true;
    tools::container::sptr<IMetaData> metadata(new IMetaData());
    try {
        wic::LoadExif(mPath.Safe(), metadata.Get());
    } catch (const std::exception&) {
        return false;
    }
    mMetaData = metadata;
    // A picture whose EXIF data records no pixel size keeps the size measured from the file.
    if (metadata->PixelWidth() > 0 && metadata->PixelHeight() > 0)
        mRealSize = sizef(metadata->PixelWidth(), metadata->PixelHeight());
    return true;
}

bool IImageFile::_CheckSize(const wchar_t* path)
{
    // The header's size: a picture of up to 400 MB is not decoded only to be measured.
    try {
        mRealSize = wic::LoadSize(path);
    } catch (const std::exception&) {
        return false;
    }
    mLarge = CheckSize(mRealSize);
    return true;
}

void IImageFile::_CheckSize(wic& picture)
{
    mRealSize = picture.Size();
    mLarge = CheckSize(mRealSize);
}

bool IImageFile::_Take(const wic& picture)
{
    const sizef size = picture.Size();
    if (!CheckSize(size)) {
        mRealSize = size;
        mLarge = false;
        return true;
    }
    wic full(picture);
    wic reduced = CutBack(full);
    if (reduced.IsEmpty())
        return false;
    mRealSize = size;
    mLarge = true;
    mRealImage = full;
    mImage = reduced;
    mRealMagnification = size.width / static_cast<float>(reduced.Width());
    return true;
}

bool IImageFile::Processed(const wic& picture)
{
    if (picture.IsEmpty())
        return false;
    if (!mLarge) {
        mImage = picture;
        return true;
    }
    IImageFile next(*this);
    if (!next._Take(picture))
        return false;
    if (!next.mLarge) {
        // Cut to a width the filters take, the picture may have come within the limit.
        next.mImage = picture;
        next.mRealImage = wic();
        next.mRealMagnification = 1.0f;
    }
    *this = next;
    return true;
}

wic IImageFile::CutBack(wic& source)
{
    if (source.IsEmpty())
        return wic();
    const sizef size = source.Size();
    float width = size.width;
    float height = size.height;
    while (Exceeds(width, height)) {
        width /= 2.0f;
        height /= 2.0f;
    }
    try {
        // A very thin picture would halve its short side below one pixel; it keeps one.
        wic result;
        result.Create(std::max(width, 1.0f), std::max(height, 1.0f));
        tools::direct2d::target target = result.CreateRenderTarget();
        const tools::direct2d::image bitmap = target.CreateBitmap(source);
        const tools::direct2d::rectf whole(0.0f, 0.0f, size.width, size.height);
        if (!target.BeginDraw())
            return wic();
        target.DrawBitmap(bitmap, tools::direct2d::rectf(0.0f, 0.0f, width, height), 1.0f,
                          tools::direct2d::interpolation_mode::linear, &whole);
        if (!target.EndDraw())
            return wic();
        return result;
    } catch (const std::exception&) {
        return wic();
    }
}

wic IImageFile::CutBack(const wchar_t* path)
{
    wic picture;
    try {
        picture.Load(path);
    } catch (const std::exception&) {
        return wic();
    }
    return CutBack(picture);
}

bool IImageFile::CutBack()
{
    wic reduced = CutBack(mRealImage);
    if (reduced.IsEmpty())
        return false;
    mImage = reduced;
    mRealMagnification = mRealSize.width / static_cast<float>(mImage.Width());
    return true;
}

bool IImageFile::CheckSize(const wchar_t* path)
{
    IImageFile measured;
    return measured._CheckSize(path) && measured.mLarge;
}

bool IImageFile::CheckSize(wic& picture) { return CheckSize(picture.Size()); }

bool IImageFile::CheckSize(const sizef& size) { return Exceeds(size.width, size.height); }

}  // namespace zel
