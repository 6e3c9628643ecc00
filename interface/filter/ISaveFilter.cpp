/*
 * Keeps a clone of the passing picture, replacing any earlier snapshot.
 */
#include "interface/filter/ISaveFilter.h"

namespace zel {

ISaveFilter::ISaveFilter() : IImageFilter(eSave) {}
ISaveFilter::~ISaveFilter() = default;

void ISaveFilter::Exec(tools::direct2d::wic& image) { mImage = image.Clone(); }

}  // namespace zel
