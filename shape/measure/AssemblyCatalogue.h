#pragma once

namespace zel::shape::measure {

// Puts the group measurements' constructors (point-to-line and reference-line distances,
// the manual count) into the shape factory's measurement rows. Run once when the library is
// loaded; a test that stood in its own constructors runs it again to put them back. True
// when every row took its constructor.
bool InstallAssemblyShapes();

}  // namespace zel::shape::measure
