#pragma once

#include <cstdint>

#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"
#include "tools/string.h"

namespace zel::tools::direct2d {
class font;
}

namespace zel {

// A value archive written and read value by value; shapes and their records save themselves
// into it for copy and paste. Readers run over the same types in the same order as the
// writer. Every operation returns the archive, so values chain in one expression.
// Implemented by the shape library's text archive.
class IArchive {
public:
    IArchive() = default;
    IArchive(const IArchive&) = delete;
    IArchive& operator=(const IArchive&) = delete;
    virtual ~IArchive() = default;

    // The format number of what is read or written.
    virtual int& Version() = 0;
    virtual IArchive& Write(uint32_t v) = 0;
    virtual IArchive& Write(const tools::direct2d::rectf& v) = 0;
    virtual IArchive& Write(const tools::direct2d::font& v) = 0;
    virtual IArchive& Write(const tools::graphic::pointd& v) = 0;
    virtual IArchive& Write(const tools::direct2d::color& v) = 0;
    virtual IArchive& Write(const wchar_t* v) = 0;
    virtual IArchive& Write(bool v) = 0;
    virtual IArchive& Write(double v) = 0;
    virtual IArchive& Write(float v) = 0;
    virtual IArchive& Write(int v) = 0;
    virtual IArchive& Read(uint32_t& v) = 0;
    virtual IArchive& Read(tools::direct2d::rectf& v) = 0;
    virtual IArchive& Read(tools::direct2d::font& v) = 0;
    virtual IArchive& Read(tools::graphic::pointd& v) = 0;
    virtual IArchive& Read(tools::direct2d::color& v) = 0;
    virtual IArchive& Read(tools::string& v) = 0;
    virtual IArchive& Read(bool& v) = 0;
    virtual IArchive& Read(double& v) = 0;
    virtual IArchive& Read(float& v) = 0;
    virtual IArchive& Read(int& v) = 0;
};

}  // namespace zel
