#pragma once

// A settings world for the measure-setting and property-helper tests: an environment over a
// throw-away program and document folder with a local.xml the test writes, and a measure
// setting whose installed-font list the test chooses.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interface/ILanguage.h"
#include "shape/base/Setting.h"
#include "tests/interface/environment_fixture.h"
#include "tests/shape/shape_fixtures.h"

namespace zel::shape::test {

class TestSetting : public base::Setting {
public:
    explicit TestSetting(std::vector<std::wstring> fonts) : mFonts(std::move(fonts)) {}
    using Setting::_XPath;

protected:
    void _EnumFonts(tools::container::array<tools::string>& list) const override
    {
        for (const std::wstring& name : mFonts)
            EnumFont(name.c_str(), &list);
    }

private:
    std::vector<std::wstring> mFonts;
};

class SettingWorld : public zel::test::EnvironmentWorld {
protected:
    void TearDown() override
    {
        mSetting.reset();
        EnvironmentWorld::TearDown();
    }

    // Starts the environment over local (the text of local.xml) with the language chosen by
    // its LOCAL/INITIALIZE/LANG, then makes and initialises the setting.
    base::Setting& Begin(const std::string& local, std::vector<std::wstring> fonts = {L"Noto Sans"})
    {
        EnsureGuiApplication();
        zel::test::WriteFile(mProgram / "ProgramData" / "local.xml", local);
        mEnvironment = Start();
        auto* language = new ILanguage();
        mEnvironment->SetLanguage(language);
        language->Initialize();
        mSetting = std::make_unique<TestSetting>(std::move(fonts));
        mSetting->Initialize();
        return *mSetting;
    }

    // The installed settings file of the source tree.
    static std::string InstalledLocal()
    {
        return zel::test::ReadFile(zel::test::SourceRoot() / "program" / "ProgramData" / "local.xml");
    }

    std::string Key(const wchar_t* key) const
    {
        return zel::test::Utf8(mEnvironment->GetLocalXmlStr(key).Safe());
    }

    zel::test::TestEnvironment* mEnvironment = nullptr;
    std::unique_ptr<TestSetting> mSetting;
};

// A local.xml with the given elements inside <LOCAL>, language lang (1 Japanese, 2 English).
inline std::string Local(const std::string& body, int lang = 2)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LOCAL><INITIALIZE><LANG>" + std::to_string(lang) +
           "</LANG></INITIALIZE>" + body + "</LOCAL>\n";
}

}  // namespace zel::shape::test
