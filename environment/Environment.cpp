#include "environment/Environment.h"

#include "interface/ILanguage.h"
#include "tools/converter.h"
#include "tools/file/savefile.h"

namespace zel::environment {

void Environment::Initialize()
{
    IEnvironment::Initialize();
    // Saves killed midway (a crash, a power loss) left their temporary files beside the
    // settings and data files; the files themselves are whole.
    tools::file::RemoveSaveLeftoversIn(tools::string::converter::Mbcs(DocumentFolder().Safe()));
    ILanguage* language = _CreateLanguage();
    mLanguage = language;
    language->Initialize();
}

void Environment::Terminate()
{
    IEnvironment::Terminate();
}

ILanguage* Environment::_CreateLanguage()
{
    return new ILanguage();
}

}  // namespace zel::environment
