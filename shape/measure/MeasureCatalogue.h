#pragma once

namespace zel::shape::measure {

// Puts the measurement classes' constructors into the shape factory's measurement rows. Run
// once when the library is loaded; a test that stood in its own constructors runs it again
// to put them back. True when every row took its constructor.
bool InstallMeasureShapes();

}  // namespace zel::shape::measure
