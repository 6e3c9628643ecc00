// The calibration catalogue's readers: the first byte picks the store CalibrationData.cal
// (UTF-16LE, TAB), a lens table .csv (either version) or a lens file .dat (XML, here plain:
// the opener is fuzzed on its own); the rest is the file. What was imported is then shown,
// written as a store and read back, which must succeed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "calibration/Manager.h"
#include "fuzz/FuzzSupport.h"

using zel::tools::string;

namespace {

const char* const kNames[] = {"CalibrationData.cal", "lens.csv", "lens.dat"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = zel::fuzz::WriteFile(kNames[data[0] % 3], data + 1, size - 1);
    zel::calibration::Manager manager;
    if (!manager.Import(zel::fuzz::Wide(path).Safe()) && !manager.HasLens())
        return 0;

    const auto& lenses = manager.Lenses();
    for (int l = 0; l < lenses.Count() && l < 8; ++l) {
        const string lens = manager.LensName(l);
        (void)manager.IsUserLens(l);
        for (int a = 0; a < 8; ++a) {
            const string adapter = manager.AdapterName(l, a);
            if (adapter.IsEmpty())
                break;
            for (const auto& row : manager.MagnificationRows(lens.Safe(), adapter.Safe()))
                (void)manager.Info(lens.Safe(), adapter.Safe(), row[0].Safe());
        }
    }
    (void)manager.LensMenu();

    const std::string store = zel::fuzz::ScratchFolder() + "copy.cal";
    const string wideStore = zel::fuzz::Wide(store);
    if (!manager.Export(wideStore.Safe()))
        std::abort();
    zel::calibration::Manager again;
    if (!again.Import(wideStore.Safe())) {
        std::fprintf(stderr, "an exported store does not read back whole\n");
        std::abort();
    }
    return 0;
}
