#pragma once

// A test run on a scaled screen: Qt takes its scale (QT_SCALE_FACTOR) when a process makes its
// application, so the test runs again in a process of its own (OwnProcess) with the factor
// set. The scales a user meets: 1.25, 1.5 (an Xft.dpi of 144) and 2.

#include <QProcessEnvironment>
#include <QString>

#include <string>

#include "tests/measure/StartupWorld.h"

namespace zel::test {

inline const char* const kScreenScales[] = {"1.25", "1.5", "2"};

// The scale as a test name's part: "1.25" gives "Scale1_25".
inline std::string ScaleName(const char* factor)
{
    std::string name = std::string("Scale") + factor;
    for (char& c : name)
        if (c == '.')
            c = '_';
    return name;
}

// In the test's own process: runs the current test in a child whose screen is scaled by
// factor, checks that it passed and returns false. In that child it returns true.
inline bool OnScaledScreen(const char* factor)
{
    return OwnProcess([factor](QProcessEnvironment& environment) {
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        // The child keeps its application to its end, so the leak check may walk thread-local
        // storage, where glibc keeps the message of a symbol the GL driver looked for in vain.
        QString lsan = environment.value(QStringLiteral("LSAN_OPTIONS"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), lsan.remove(QStringLiteral("use_tls=0:")));
    });
}

}  // namespace zel::test
