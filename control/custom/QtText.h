#pragma once

// Text crossing between the tool library's wide strings and Qt. Both sides hold Unicode;
// these only change the code unit width (UTF-32 wchar_t to UTF-16 QString and back).

#include <QString>

#include "interface/IEnvironment.h"
#include "tools/string.h"

namespace zel::control {

inline QString ToQString(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

inline QString ToQString(const tools::string& text)
{
    return QString::fromWCharArray(text.Safe(), text.Length());
}

inline tools::string FromQString(const QString& text)
{
    return tools::string(text.toStdWString());
}

// The text of a message key in the program's language (the key itself before the
// environment exists).
inline QString Lookup(const wchar_t* key)
{
    IEnvironment* environment = IEnvironment::Instance();
    return ToQString(environment ? environment->Lookup(key) : key);
}

}  // namespace zel::control
