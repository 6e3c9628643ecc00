#include "interface/IMeasureSetting.h"

#include "interface/IEnvironment.h"

namespace zel {

tools::string IMeasureSetting::DefaultFontName()
{
    static const wchar_t kKey[] = L"メイリオ";
    IEnvironment* environment = IEnvironment::Instance();
    const wchar_t* name = environment ? environment->Lookup(kKey) : kKey;
    if (!name || !*name)
        name = kKey;
    // Every label's font starts from this name: the last one is kept on each thread and handed
    // out as a shared copy while the lookup gives the same text.
    thread_local tools::string last;
    if (last.IsEmpty() || last.Compare(name) != 0)
        last = tools::string(name);
    return last;
}

IMeasureSetting::Property::Property() : mFontName(IMeasureSetting::DefaultFontName()) {}

}  // namespace zel
