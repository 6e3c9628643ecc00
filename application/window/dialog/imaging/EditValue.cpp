/*
 * Parses the text of numeric edits, with surrounding blanks ignored.
 */
#include "application/window/dialog/imaging/EditValue.h"

#include "control/custom/Edit.h"

namespace zel::application::window::dialog::imaging {

bool CheckEdit(control::custom::Edit& edit, double lo, double hi, bool integer, double shown)
{
    bool ok = false;
    const QString text = edit.text().trimmed();
    double value = 0.0;
    if (integer) {
        // A fraction such as "12.5" is no integer, so it is refused rather than cut to 12.
        const long long whole = text.toLongLong(&ok);
        value = double(whole);
    } else {
        value = text.toDouble(&ok);
    }
    // Both comparisons are false for a NaN, so the text "nan" is refused although it parses.
    if (ok && value >= lo && value <= hi)
        return true;
    edit.Value(shown);
    return false;
}

unsigned long EditUnsigned(const control::custom::Edit& edit)
{
    bool ok = false;
    const QString text = edit.text().trimmed();
    const long long value = text.toLongLong(&ok);
    if (!ok)
        return 0;
    // "-1" becomes the largest unsigned long, so callers need their own upper limit.
    return static_cast<unsigned long>(value);
}

}  // namespace zel::application::window::dialog::imaging
