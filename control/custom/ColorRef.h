#pragma once

// Colours as the system stores them: 0x00BBGGRR.

#include <cstdint>

#include <QColor>
#include <QString>

namespace zel::control::custom {

inline QColor FromColorRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline uint32_t ToColorRef(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// "R:%d G:%d B:%d" of the colour's bytes.
inline QString ColorRefText(uint32_t c)
{
    return QString::asprintf("R:%d G:%d B:%d", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace zel::control::custom
