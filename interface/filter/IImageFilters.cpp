#include "interface/filter/IImageFilters.h"

#include <QImage>

namespace zel {

using tools::direct2d::wic;

IImageFilters::IImageFilters() : tools::container::set<IImageFilter>(false, 10) {}

// The pictures go with their handles; the set's last handle deletes the filters.
IImageFilters::~IImageFilters() = default;

void IImageFilters::Add(IImageFilter* filter)
{
    if (!filter)
        return;
    filter->mOwner = this;
    tools::container::set<IImageFilter>::Add(filter);
}

void IImageFilters::Exec()
{
    if (mInput.IsEmpty())
        return;
    const bool wide = ConvertMultiple16(mInput);
    mOutput = mInput.Clone();
    if (!wide)
        return;
    for (int i = 0; i < Size(); ++i) {
        IImageFilter* filter = Get(i);
        if (filter && filter->Enable())
            filter->Exec(mOutput);
    }
}

bool IImageFilters::ConvertMultiple16(wic& image)
{
    if (image.IsEmpty())
        return false;
    const tools::direct2d::sizef size = image.Size();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (width < 16)
        return false;
    if (width % 16 == 0)
        return true;
    // QImage::copy keeps the format, so straight and premultiplied pixels stay what they were.
    const QImage cropped = image.Image()->copy(0, 0, width - width % 16, height);
    if (cropped.isNull())
        return false;  // no memory for the copy: the picture stays whole and unfiltered
    image = wic::FromImage(cropped);
    return true;
}

}  // namespace zel
