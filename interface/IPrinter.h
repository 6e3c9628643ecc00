#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;
class QPaintDevice;

namespace zel {

// Prints one saved picture of an image view: Initialize loads the file, every Exec draws it
// whole, centred and scaled with its aspect kept onto the printable page of the painter's
// device, Terminate lets it go.
// The image view owns its printer (made by the factory) for the view's whole life and reuses
// it for every print. GUI thread only, like the QPrinter and QPainter it draws with.
//
// Coordinates: device pixels of the painter's device; the page is the printable area, with
// its origin where the painter's origin is (the printable corner).
class IPrinter {
public:
    IPrinter() = default;
    // A copy shares the loaded picture (QImage shares its pixels until one side changes).
    IPrinter(const IPrinter&) = default;
    IPrinter& operator=(const IPrinter&) = default;
    virtual ~IPrinter();

    // Loads the picture file and keeps it as 24-bit RGB. A file that cannot be read leaves
    // the printer without a picture, so the next Exec prints nothing.
    void Initialize(const wchar_t* path);
    // Draws the picture on the active painter; nothing without a picture or an active painter.
    void Exec(QPainter* painter);
    void Terminate();

    bool IsEmpty() const { return mPicture.isNull(); }

protected:
    // The printed size of an image on a page: scaled by the smaller of the two ratios of page
    // to picture, so that the whole picture fits (enlarged when smaller both ways) with its
    // aspect kept. Each side is truncated to whole pixels.
    static QSize _Scaling(int pageWidth, int pageHeight, int imageWidth, int imageHeight);
    // The printed rectangle on a page: the scaled size centred (integer halves).
    static QRect _Placement(const QSize& page, const QSize& image);
    // The page of a device: for a printer its printable area (whole pixels inside it); for
    // any other device its whole size.
    static QSize _Page(QPaintDevice* device);

private:
    QImage mPicture;  // Format_RGB888, null when there is nothing to print
};

}  // namespace zel
