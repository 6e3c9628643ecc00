#pragma once

#include <QByteArray>

#include "tools/direct2d/wic.h"

// Inside the tool library only: the EXIF side of pictures, kept apart so that exiv2 stays a
// private dependency.
namespace zel::tools::direct2d {

// Parses the EXIF data of a file's bytes and hands it to metadata.Load; unparsable EXIF data
// or a damaged maker block throws "wic load exif" before metadata is touched. A format without EXIF gives empty data.
void ReadExif(const QByteArray& file, wic::exif& metadata);
// The file's bytes with metadata's EXIF data written in; throws "wic save exif".
QByteArray WriteExif(const QByteArray& file, const wic::exif& metadata);
// Sets the image readers' allocation limit once.
void PrepareImageReading();

}  // namespace zel::tools::direct2d
