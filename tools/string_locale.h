#pragma once

#include <locale.h>

namespace zel::tools::detail {

// The locale in which the text services format and read numbers and fold case: '.' as the
// decimal point and Unicode case tables, whatever locale the program set for itself. The
// object is made once and lives for the process; any thread may use it.
locale_t CLocale() noexcept;

// Puts CLocale() in force on the calling thread for one scope (uselocale is per thread).
class ScopedCLocale {
public:
    ScopedCLocale() noexcept : mPrevious(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(mPrevious); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t mPrevious;
};

}  // namespace zel::tools::detail
