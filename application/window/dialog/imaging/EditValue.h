#pragma once

// The check the setting dialogs make when the user leaves a numeric edit: the text must be a
// number (an integer when asked) from lo to hi inclusive; otherwise the edit shows `shown`
// again, with its linked slider and spin, and false is returned. GUI thread only.

namespace zel::control::custom {
class Edit;
}

namespace zel::application::window::dialog::imaging {

bool CheckEdit(control::custom::Edit& edit, double lo, double hi, bool integer, double shown);
// The edit's text read as an unsigned integer the way the older dialogs read it: a leading
// minus wraps round to a large number; a text that is no number is 0.
unsigned long EditUnsigned(const control::custom::Edit& edit);

}  // namespace zel::application::window::dialog::imaging
