#pragma once

namespace zel::shape::measure {

// Puts the automatic width, area and count constructors into the shape factory's rows. Run
// once when the library is loaded; a test that stood in its own constructors runs it again.
// True when every row took its constructor.
bool InstallAutoShapes();

}  // namespace zel::shape::measure
