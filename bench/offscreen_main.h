#pragma once

// The whole main of a benchmark program whose timed code needs a Qt application: it runs on
// the offscreen platform, so that no display is needed and none is drawn on while timing.

#include <QApplication>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace zel::bench {

inline int RunOffscreen(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zel::bench
