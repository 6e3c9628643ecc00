// The CSV readers: the first byte picks the 8-bit reader (UTF-8, or the older equipment's
// code page) or the "Unicode" one (UTF-16LE) and the separator; the rest is the file. A table
// that was read is written back and read again, and must come back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "tools/exception.h"
#include "tools/file/csv.h"

using zel::tools::file::csv;

namespace {

bool Same(const csv& a, const csv& b)
{
    // Trailing empty cells and rows are not kept by the writer's form of a table.
    const int rows = a.Count() > b.Count() ? a.Count() : b.Count();
    for (int r = 0; r < rows; ++r) {
        const int cells = a[r].Count() > b[r].Count() ? a[r].Count() : b[r].Count();
        for (int c = 0; c < cells; ++c)
            if (a[r][c] != b[r][c])
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool unicode = data[0] & 1;
    const wchar_t separator = data[0] & 2 ? L'\t' : L',';
    const std::string path = zel::fuzz::WriteFile("input.csv", data + 1, size - 1);
    const zel::tools::string wide = zel::fuzz::Wide(path);

    csv table;
    table.Separator(separator);
    bool read = false;
    if (unicode) {
        try {
            table.LoadUnicode(wide.Safe());
            read = true;
        } catch (const zel::tools::exception&) {
            if (table.Count() != 0)
                std::abort();  // a failed read must leave the table empty
        }
    } else {
        read = table.Load(wide.Safe());
        if (!read && table.Count() != 0)
            std::abort();
    }
    if (!read)
        return 0;
    for (int r = 0; r < table.Count(); ++r)
        for (int c = 0; c < table[r].Count(); ++c) {
            (void)table.I(r, c);
            (void)table.D(r, c);
        }

    const std::string copy = zel::fuzz::ScratchFolder() + "copy.csv";
    const zel::tools::string wideCopy = zel::fuzz::Wide(copy);
    if (!table.SaveUnicode(wideCopy.Safe()))
        std::abort();
    csv again;
    again.Separator(separator);
    again.LoadUnicode(wideCopy.Safe());
    if (!Same(table, again))
        std::abort();
    return 0;
}
