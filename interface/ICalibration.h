#pragma once

// Calibration values: how many length units one pixel of a full-size image spans.
//
// ICalibration::IInfo is one calibration value (a known scale spans a number of pixels); the
// calibration manager keeps one per magnification of its catalogue. ICalibration is the
// calibration of one shown image: lens, adapter and magnification names, one IInfo and the
// image file it is shown on. Both are plain values used on the thread that owns them (the
// view's GUI thread); the shapes read them while measuring.
//
// Units are those of IUnit; conversions need the IUnit singleton to exist (the calibration
// manager makes it at start, before any view). Every division by a zero pixel count or a zero
// ratio yields 0, so no operation fails.

#include <cstdint>

#include "interface/IUnit.h"
#include "tools/string.h"

namespace zel {

class IImageFile;
class IMetaDataCalibration;

class ICalibration {
public:
    using string = tools::string;

    class IInfo {
    public:
        // 1600 pixels for 1600 μm: resolution 1.0, depth 100, comment "Default".
        IInfo();
        // Copies all six values, the stored resolution included.
        IInfo(const IInfo& other) = default;
        IInfo& operator=(const IInfo& other) = default;
        // Copies pixel, scale, unit, depth and comment; the resolution is recomputed.
        explicit IInfo(const IInfo* other);
        virtual ~IInfo() = default;

        void Copy(const IInfo& other) { *this = other; }

        double Pixel() const { return mPixel; }
        double Scale() const { return mScale; }
        IUnit::eType Unit() const { return mUnit; }
        double Depth() const { return mDepth; }
        const string& Comment() const { return mComment; }
        // Length units per pixel: scale / pixel, 0 when pixel is 0.
        double Resolution() const { return mResolution; }

        // Pixel and Scale recompute the resolution; the others set only their value.
        void Pixel(double pixel);
        void Scale(double scale);
        void Unit(IUnit::eType unit) { mUnit = unit; }
        void Depth(double depth) { mDepth = depth; }
        void Comment(const wchar_t* comment) { mComment = comment; }

    protected:
        void _UpdateResolution();

        // Protected for the catalogue's records, which read their stored values from files.
        double mPixel = 1600.0;
        double mScale = 1600.0;
        IUnit::eType mUnit = IUnit::um;
        double mDepth = 100.0;
        string mComment = L"Default";
        double mResolution = 1.0;
    };

    // No names, the default value, lens id and camera channel -1, no image file.
    ICalibration();
    // From the microscope's record in an image: its names (decoded from the microscope's
    // code page), scale, pixel count and unit; depth and comment keep the defaults. A null
    // record, or one whose unit is not a unit type or whose pixel count or scale is not a
    // finite number, is refused: the calibration is then the default one, as for an image
    // without a record.
    explicit ICalibration(const IMetaDataCalibration* record);
    // Copies every field, the image-file pointer included.
    ICalibration(const ICalibration& other) = default;
    ICalibration& operator=(const ICalibration& other) = default;
    virtual ~ICalibration() = default;

    // New copies, owned by the caller. With numerator / denominator the scale is multiplied
    // by that ratio (computed in double; a zero denominator leaves the scale as it is) and
    // the resolution recomputed.
    ICalibration* Duplicate() const;
    ICalibration* Duplicate(int numerator, int denominator) const;

    // Sets the names, copies all six values of info (resolution as stored), the camera
    // channel and the lens id.
    void Setup(const wchar_t* lens, const wchar_t* adapter, const wchar_t* magnification,
               const IInfo& info, int lensId, int cameraChannel);
    // Writes this calibration into the microscope's record (format 1.0, names in the
    // microscope's code page, pixel count, scale, unit, pixels per inch, valid flag 1). The
    // pixels per inch are 0 when the resolution in inches is 0 or not finite (unit pix, a
    // zero pixel count, or a unit that is not a unit type).
    void Setup(IMetaDataCalibration* record) const;

    // The image this calibration is shown on; not owned (the view owns both).
    void ImageFile(IImageFile* file) { mImageFile = file; }
    IImageFile* ImageFile() const { return mImageFile; }

    const string& LensName() const { return mLensName; }
    const string& AdapterName() const { return mAdapterName; }
    const string& MagnificationName() const { return mMagnificationName; }
    const IInfo& Info() const { return mInfo; }
    IUnit::eType Unit() const { return mInfo.Unit(); }
    double Depth() const { return mInfo.Depth(); }
    int LensID() const { return mLensId; }
    int CameraChannel() const { return mCameraChannel; }
    // The unit's name from the unit table; empty when the table does not exist.
    string UnitName() const;

    // Length units per pixel of the full-size image.
    double Resolution() const { return mInfo.Resolution(); }
    // resolution / ratio; 0 when ratio is 0.
    double Resolution(double ratio) const;
    // The resolution in another unit: as stored for the own unit, 0 for pix, else converted
    // with the unit table's coefficients.
    double Resolution(IUnit::eType unit) const;
    // pixels x (resolution / ratio); 0 when ratio is 0.
    double Width(int pixels, double ratio) const;
    // Full-size width / shown width of the attached image; 1.0 without an image file.
    double RealImageRatio() const;

protected:
    explicit ICalibration(const ICalibration* other) : ICalibration(*other) {}

private:
    string mLensName;
    string mAdapterName;
    string mMagnificationName;
    IInfo mInfo;
    int mLensId = -1;
    int mCameraChannel = -1;
    IImageFile* mImageFile = nullptr;
};

}  // namespace zel
