#pragma once

namespace zel::shape::comment {

// Puts every comment shape's constructor into its row of the shape factory; done when the
// library loads, and again by whoever emptied rows (tests with stand-ins). True when every
// row took its constructor.
bool InstallCommentShapes();

}  // namespace zel::shape::comment
