#pragma once

// What the fuzz targets share: the process's one Qt application, a scratch folder of the
// process for the readers that take a path, and the input taken apart into fields.
//
// Each target is one process that runs one input at a time on its main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/string.h"

namespace zel::fuzz {

// Makes Qt's application once (offscreen platform), so that image plugins, fonts and queued
// calls work as in the program. Every target's start (LLVMFuzzerInitialize, defined here)
// makes it, then calls Prepare when the target defines one.
void Application();
[[gnu::weak]] void Prepare();

// The process's own empty folder (ends in "/"), removed when the process ends normally.
const std::string& ScratchFolder();
// Writes bytes to ScratchFolder() + name and returns the whole path; aborts when it cannot,
// since every later result would be meaningless.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);
// The path as the libraries take it.
tools::string Wide(const std::string& path);

// Bytes read from the front of an input; a read past the end gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    uint8_t Byte();
    uint16_t U16();
    int32_t I32();
    // An integer in [low, high].
    int Range(int low, int high);
    // What is left, as the rest of the input.
    const uint8_t* Rest() const { return mData + mAt; }
    size_t Left() const { return mSize - mAt; }
    // The next n bytes (fewer at the end).
    std::vector<uint8_t> Take(size_t n);

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// The bytes as wide text, each byte one character of Latin-1, so that every byte value and
// every control character reaches the reader (a zero ends the text, as it does in the program).
tools::string Latin1(const uint8_t* data, size_t size);
// The bytes decoded as UTF-8 the way the program decodes its own text files.
tools::string Utf8(const uint8_t* data, size_t size);

}  // namespace zel::fuzz
