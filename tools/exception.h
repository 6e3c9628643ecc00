#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace zel::tools {

// The tool library's one exception type, thrown by value and caught where a failure is
// expected. It carries a short English text ("file CopyFile", "storage xml") or a code.
class exception : public std::exception {
public:
    explicit exception(const char* text) : mText(text ? text : ""), mCode(0) {}
    explicit exception(std::string text) : mText(std::move(text)), mCode(0) {}
    explicit exception(int64_t code);
    exception(const char* text, int64_t code) : mText(text ? text : ""), mCode(code) {}

    const char* what() const noexcept override { return mText.c_str(); }
    const char* Text() const noexcept { return mText.c_str(); }
    int64_t Code() const noexcept { return mCode; }

private:
    std::string mText;
    int64_t mCode;
};

}  // namespace zel::tools
