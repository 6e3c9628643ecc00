/*
 * Gives the browsing tests real files to list and turns node names into UTF-8 strings that compare
 * with plain literals. Each InfoTree owns one directory, the paths given to Folder and File are
 * relative to it, and Wide converts a full path to the string class the nodes take. Names keeps
 * set order, so comparing with it also checks sorting.
 */
#pragma once

// A throw-away folder tree for the browsing-node tests, under a fresh folder in /tmp, removed
// with the fixture.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "interface/info/IBaseInfo.h"
#include "tools/converter.h"

namespace zel::test {

class InfoTree {
public:
    InfoTree()
    {
        // mkdtemp writes the unique suffix over the X characters, so the template must be a
        // writable array. On failure mRoot stays empty and the destructor removes nothing.
        char pattern[] = "/tmp/zel-info-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made)
            mRoot = made;
    }
    InfoTree(const InfoTree&) = delete;
    InfoTree& operator=(const InfoTree&) = delete;
    ~InfoTree()
    {
        std::error_code ignored;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, ignored);
    }

    const std::filesystem::path& Root() const { return mRoot; }
    tools::string Wide(const std::filesystem::path& path) const
    {
        return tools::string::converter::Unicode(path.string());
    }

    void Folder(const std::string& relative) const
    {
        std::filesystem::create_directories(mRoot / relative);
    }
    void File(const std::string& relative, const std::string& bytes = "x") const
    {
        std::filesystem::create_directories((mRoot / relative).parent_path());
        std::ofstream(mRoot / relative, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path mRoot;
};

// The names of a set's nodes in set order, as UTF-8.
inline std::vector<std::string> Names(const IBaseInfo::node_set& nodes)
{
    std::vector<std::string> names;
    for (int i = 0; i < nodes.Size(); ++i)
        names.push_back(tools::string::converter::Mbcs(nodes[i]->Name()));
    return names;
}

inline std::string Utf8(const tools::string& text)
{
    return tools::string::converter::Mbcs(text);
}

}  // namespace zel::test
