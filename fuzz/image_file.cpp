// A picture file as the image views open it: pixels and EXIF through the image file, then
// every record of the microscope's maker block read from the loaded metadata. The first byte
// picks the file type, the rest is the file.

#include <cstddef>
#include <cstdint>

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
