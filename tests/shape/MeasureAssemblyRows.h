#pragma once

// The measure list as its first column shows it: each row's measurement name ("PL1 - 2" for
// a group's child).

#include <string>
#include <vector>

#include "interface/IOutputItem.h"
#include "interface/container/array.h"

namespace zel::shape::test {

inline std::vector<std::wstring> FirstColumns(const tools::container::array<IOutputItem*>& rows)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < rows.Size(); ++i) {
        tools::container::array<const wchar_t*> columns;
        rows[i]->ToString(columns);
        names.push_back(columns[0]);
    }
    return names;
}

}  // namespace zel::shape::test
