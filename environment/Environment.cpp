#include "environment/Environment.h"

#include "interface/ILanguage.h"

namespace environment {

void Environment::Initialize()
{
    zel::IEnvironment::Initialize();
    zel::ILanguage* language = _CreateLanguage();
    mLanguage = language;
    language->Initialize();
}

void Environment::Terminate()
{
    zel::IEnvironment::Terminate();
}

zel::ILanguage* Environment::_CreateLanguage()
{
    return new zel::ILanguage();
}

}  // namespace environment
