// A picture file as the image views open it: pixels and EXIF through the image file, then
// every record of the microscope's maker block read from the loaded metadata. The first byte
// picks the file type, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QBuffer>
#include <QImageReader>

#include "fuzz/FuzzSupport.h"
#include "interface/IImageFile.h"
#include "interface/IMetaData.h"
#include "interface/IMetaDataCalibration.h"
#include "interface/IMetaDataCamera.h"
#include "interface/IUnit.h"
#include "tools/exception.h"

namespace {

const char* const kExtensions[] = {"jpg", "png", "tif", "bmp", "gif"};

void ReadMetaData(const zel::IMetaData& metadata)
{
    (void)metadata.IsEnable();
    (void)metadata.Identifier();
    zel::IMetaDataCalibration calibration;
    if (metadata.Calibration(calibration)) {
        (void)calibration.LensName();
        (void)calibration.AdapterName();
        (void)calibration.MagnificationName();
        (void)calibration.Resolution();
        (void)calibration.UnitName();
        (void)calibration.PixelPerInch();
        (void)calibration.Format();
    }
    zel::IMetaDataCamera camera;
    if (metadata.Camera(camera))
        (void)camera.Text();
    (void)metadata.CameraText();
}

// Pictures that declare more than this many pixels are skipped: decoding a legal large
// picture under the sanitizers takes seconds, which would read as a hang. The size rules
// themselves are the unit tests'.
constexpr int64_t kMaxPixels = 4 << 20;

// Qt picks a reader by the file's name, and by its content where the name's reader refuses
// it, so the size is judged both ways.
bool DeclaresLargePicture(const uint8_t* data, size_t size, const char* extension)
{
    const bool gif = std::strcmp(extension, "gif") == 0 || (size >= 4 && std::memcmp(data, "GIF8", 4) == 0);
    const bool png = std::strcmp(extension, "png") == 0 || (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0);
    if (gif && size >= 10) {
        // Qt's reader decodes a gif to tell its size: the screen size of the header instead.
        const int64_t width = data[6] | (data[7] << 8);
        const int64_t height = data[8] | (data[9] << 8);
        if (width * height > kMaxPixels)
            return true;
    }
    if (png && size >= 24) {
        // The header chunk's size (the reader itself would first read every chunk before).
        auto be = [&](size_t at) {
            return (int64_t(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
        };
        const int64_t width = be(16), height = be(20);
        if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
            return true;
    }
    if (gif || png)
        return false;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool byContent : {false, true}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, byContent ? QByteArray() : QByteArray(extension));
        reader.setDecideFormatFromContent(byContent);
        const QSize declared = reader.size();
        if (declared.isValid() && int64_t(declared.width()) * declared.height() > kMaxPixels)
            return true;
    }
    return false;
}

}  // namespace

void zel::fuzz::Prepare()
{
    static zel::IUnit* units = new zel::IUnit();  // the unit names of the calibration record
    (void)units;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* extension = kExtensions[data[0] % 5];
    if (DeclaresLargePicture(data + 1, size - 1, extension))
        return 0;
    const std::string path = zel::fuzz::WriteFile(std::string("input.") + extension, data + 1, size - 1);
    const zel::tools::string wide = zel::fuzz::Wide(path);

    zel::IImageFile file;
    if (file.Load(wide.Safe()) && !file.MetaData().IsEmpty())
        ReadMetaData(*file.MetaData().Get());

    zel::IImageFile info;
    if (info.LoadInfo(wide.Safe()) && info.LoadInfo() && !info.MetaData().IsEmpty())
        ReadMetaData(*info.MetaData().Get());
    (void)zel::IImageFile::CheckSize(wide.Safe());
    return 0;
}
