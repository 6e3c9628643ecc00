#pragma once

namespace zel::shape::measure {

// Puts the constructors of the circle, arc, angle, circle distance, XY distance, polyline
// and area measurements into the shape factory's rows. Run once when the library is loaded;
// a test that stood in its own constructors runs it again to put them back. True when every
// row took its constructor.
bool InstallCircleAreaShapes();

}  // namespace zel::shape::measure
