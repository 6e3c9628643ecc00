#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/direct2d/wic.h"

// Inside the tool library only: the EXIF side of pictures, kept apart so that exiv2 stays a
// private dependency.
namespace zel::tools::direct2d {

// Parses the EXIF data of a file's bytes and hands it to metadata.Load; unparsable EXIF data
// or a damaged maker block throws "wic load exif" before metadata is touched. A format without EXIF gives empty data.
void ReadExif(const QByteArray& file, wic::exif& metadata);
// The file's bytes with metadata's EXIF data written in; throws "wic save exif".
QByteArray WriteExif(const QByteArray& file, const wic::exif& metadata);
// The EXIF blocks of a file's bytes, each a TIFF structure whose offsets count from its first
// byte: a tiff file itself, a jpeg's first "Exif" segment, a png's eXIf chunk or its text
// chunks of an EXIF profile. None for other formats.
std::vector<QByteArray> ExifBlocks(const QByteArray& file);
// Whether the maker note of the block's EXIF directory lies whole inside the block (either
// byte order). True when there is none or the directories leading to it cannot be read.
bool MakerNoteInside(const uint8_t* data, size_t size);
// Calls segment(marker, payload, payload size) for each marker segment of a jpeg up to and
// including its first start of scan; segment returns false to stop. The offset just past that
// start-of-scan segment, or -1 when the segments are damaged, the image ends first, or the
// walk was stopped.
qsizetype WalkJpegSegments(const QByteArray& data,
                           const std::function<bool(uint8_t, const uint8_t*, size_t)>& segment);
// Sets the image readers' allocation limit once.
void PrepareImageReading();

// Picture files larger than this are not read.
constexpr qint64 kMaxPictureFileBytes = qint64(1024) * 1024 * 1024;

// A whole colour or grey JPEG whose pixels take a block of huge pages (pictureblock), decoded
// by libjpeg straight into the block in Qt's byte order while the file is read in small pieces,
// with its EXIF data into metadata (what ReadExif throws is thrown). The same pixels as Qt's
// reader gives, as Format_ARGB32 at the size the file declares. Nothing, and metadata
// untouched, for every file it does not take whole: another format, a smaller picture, CMYK,
// damaged or incomplete data, any decoder warning, no block to be had; those are Qt's to read.
std::optional<QImage> LoadLargeJpeg(const QString& path, wic::exif* metadata);

}  // namespace zel::tools::direct2d
