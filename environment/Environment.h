#pragma once

// The concrete environment the main program derives its own from. It adds no data to
// zel::IEnvironment: Initialize provisions the folders and opens local.xml, removes the
// temporary files that killed saves left in the document folder, then makes the
// language object (which reads "LOCAL/INITIALIZE/LANG", so local.xml must be open first),
// hands it to the environment's language holder and initialises it. Terminate ends with
// IEnvironment::Terminate, which saves local.xml and deletes the object.
//
// Threads: made, initialised and terminated on the start-up thread (see IEnvironment).

#include "interface/IEnvironment.h"

namespace zel::environment {

class Environment : public IEnvironment {
public:
    Environment() = default;
    ~Environment() override = default;

    void Initialize() override;
    void Terminate() override;

protected:
    // The language object the environment keeps; a new ILanguage.
    virtual ILanguage* _CreateLanguage();
};

}  // namespace zel::environment
