// The message file: the input is a message file (UTF-16LE table of keys and their texts per
// language) loaded into the language's table, whose texts are then looked up.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "interface/ILanguage.h"
#include "tools/string.h"

namespace {

class Language : public zel::ILanguage {
public:
    void Load(const wchar_t* path) { _LoadMessage(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zel::fuzz::WriteFile("message-Tervane.txt", data, size);
    const zel::tools::string wide = zel::fuzz::Wide(path);
    Language language;
    language.Load(wide.Safe());
    for (const wchar_t* key : {L"自動", L"CALIB_MSG_0001", L"", L"\\n"})
        (void)language.Lookup(key);
    language.Terminate();
    return 0;
}
