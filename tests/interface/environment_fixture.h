#pragma once

// A throw-away world for the environment and language tests: a program folder with its
// installed files and a Documents folder of its own, both under a fresh folder in /tmp, so
// no test touches a real home. The test environment answers with these two folders.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "interface/IEnvironment.h"
#include "tools/converter.h"

namespace zel::test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline tools::string Wide(const std::string& utf8)
{
    return tools::string::converter::Unicode(utf8);
}

inline std::string Utf8(const wchar_t* text)
{
    return tools::string::converter::Mbcs(text);
}

// The build's program folder (the tests lie in <build>/tests, the program in <build>/bin).
inline fs::path BuildProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

// The source tree, as the build recorded it in its cache.
inline fs::path SourceRoot()
{
    fs::path cache = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "CMakeCache.txt";
    std::ifstream in(cache);
    std::string line;
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return fs::path(line.substr(key.size()));
    return {};
}

// An environment (the interface's own, or a library's concrete one) whose documents root and
// program folder are the test's.
template <class Base>
class PlacedEnvironment : public Base {
public:
    PlacedEnvironment(fs::path documents, fs::path program)
        : mDocuments(std::move(documents)), mProgram(std::move(program)) {}

protected:
    tools::string _DocumentsRoot() const override { return Wide(mDocuments.string()); }
    tools::string _ExecutablePath() const override { return Wide((mProgram / "Measure").string()); }

private:
    fs::path mDocuments;
    fs::path mProgram;
};

class TestEnvironment : public PlacedEnvironment<IEnvironment> {
public:
    using PlacedEnvironment::PlacedEnvironment;

    // The language holder, for tests that put a language object in by hand.
    void SetLanguage(ILanguage* language) { mLanguage = language; }
};

// A root folder with "Documents" and "Program" (upper case kept on purpose) below it.
class EnvironmentWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zel-environment-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mRoot = pattern;
        mDocuments = mRoot / "Documents";
        mProgram = mRoot / "Program";
        fs::create_directories(mDocuments);
        fs::create_directories(mProgram / "ProgramData");
    }

    void TearDown() override
    {
        if (IEnvironment::Instance())
            IEnvironment::Instance()->Terminate();
        std::error_code error;
        fs::remove_all(mRoot, error);
    }

    // The user's document folder as the environment makes it.
    fs::path Vistrel() const { return mDocuments / "tervane" / "Vistrel"; }
    fs::path OldEdition(const char* name) const { return mDocuments / "tervane" / name; }

    TestEnvironment* Start()
    {
        auto* environment = new TestEnvironment(mDocuments, mProgram);
        environment->Initialize();
        return environment;
    }

    fs::path mRoot;
    fs::path mDocuments;
    fs::path mProgram;
};

inline const char* kSmallLocal =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<LOCAL>\n"
    "  <INITIALIZE><LANG>1</LANG><LOCALPATH></LOCALPATH></INITIALIZE>\n"
    "  <SERVER><ADDRESS>127.0.0.1</ADDRESS><PORT>5000</PORT></SERVER>\n"
    "</LOCAL>\n";

}  // namespace zel::test
