#pragma once

// A throw-away world for the calibration tests: a program folder whose installed local.xml
// holds the calibration keys, a Documents folder of its own, the environment started on them
// and a manager whose password hash is cheap (the stored form is the same).

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/fakes/TestApplication.h"
#include <gtest/gtest.h>
#include <sodium.h>

#include "calibration/Manager.h"
#include "tests/interface/environment_fixture.h"
#include "tools/file/xml.h"

namespace zel::test {

// The event loop the manager's queued imports and the list models need; offscreen, so the
// unit suites run without a display.
inline QApplication* App()
{
    return &zel::fakes::TestApplication();
}

class TestManager : public calibration::Manager {
public:
    using Manager::eRead;
    using Manager::Clock;
    bool interactiveHash = false;
    // The clock of the wait after a wrong password, which the test moves.
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
    void Advance(std::chrono::milliseconds by) { now += by; }
    // A settings file that cannot keep the password (its element is missing).
    bool storeFails = false;

protected:
    Clock::time_point _Now() const override { return now; }
    bool _StorePassword(const std::string& hash) override
    {
        return !storeFails && Manager::_StorePassword(hash);
    }
    HashLimits _HashLimits() const override
    {
        if (interactiveHash)
            return Manager::_HashLimits();
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    }
};

inline const char* kCalibrationLocal =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<LOCAL>\n"
    "  <INITIALIZE><LANG>1</LANG></INITIALIZE>\n"
    "  <CALIBRATION><PASSWORD>%PASSWORD%</PASSWORD><LENSKEY>%KEY%</LENSKEY></CALIBRATION>\n"
    "</LOCAL>\n";

// 32 key bytes 0x01, 0x02, ... as the setting holds them.
inline std::string TestKeyHex()
{
    std::string hex;
    char cell[3];
    for (int i = 1; i <= 32; ++i) {
        std::snprintf(cell, sizeof cell, "%02x", i);
        hex += cell;
    }
    return hex;
}

inline tools::file::xml::key TestKey()
{
    tools::file::xml::key k{};
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = static_cast<uint8_t>(i + 1);
    return k;
}

// The file layout the enciphered-XML reader opens: magic, nonce, secret box.
inline std::string Encipher(const std::string& plain, const tools::file::xml::key& k)
{
    if (sodium_init() < 0)
        return {};
    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    randombytes_buf(nonce, sizeof nonce);
    std::string box(plain.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()),
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, k.data());
    return std::string(tools::file::xml::CryptoMagic, 4) + std::string(reinterpret_cast<char*>(nonce), sizeof nonce) +
           box;
}

// UTF-16LE with its byte-order mark, as the store is written.
inline std::string Utf16File(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (uint8_t b : tools::string::converter::ToUtf16LE(text.c_str()))
        bytes += static_cast<char>(b);
    return bytes;
}

// Store lines from rows of cells joined by TAB.
inline std::wstring StoreText(const std::vector<std::vector<std::wstring>>& rows)
{
    std::wstring text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i)
            text += (i ? L"\t" : L"") + row[i];
        text += L"\r\n";
    }
    return text;
}

class CalibrationWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        char pattern[] = "/tmp/zel-calibration-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mRoot = pattern;
        Start("", "");
    }

    void TearDown() override
    {
        mManager.reset();
        if (IEnvironment::Instance())
            IEnvironment::Instance()->Terminate();
        tools::file::xml::ClearCryptoKey();
        std::error_code error;
        fs::remove_all(mRoot, error);
    }

    // (Re)starts the environment with these settings and a fresh, uninitialised manager.
    void Start(const std::string& password, const std::string& key)
    {
        mManager.reset();
        if (IEnvironment::Instance())
            IEnvironment::Instance()->Terminate();
        fs::remove_all(mRoot / "Documents");
        std::string local = kCalibrationLocal;
        local.replace(local.find("%PASSWORD%"), 10, password);
        local.replace(local.find("%KEY%"), 5, key);
        WriteFile(mRoot / "Program" / "ProgramData" / "local.xml", local);
        fs::create_directories(mRoot / "Documents");
        auto* environment = new TestEnvironment(mRoot / "Documents", mRoot / "Program");
        environment->Initialize();
        mManager = std::make_unique<TestManager>();
    }

    // The next start on the same folders: the environment anew, a fresh, uninitialised manager.
    void Restart()
    {
        mManager.reset();
        if (IEnvironment::Instance())
            IEnvironment::Instance()->Terminate();
        auto* environment = new TestEnvironment(mRoot / "Documents", mRoot / "Program");
        environment->Initialize();
        mManager = std::make_unique<TestManager>();
    }

    fs::path Store() const { return mRoot / "Documents" / "tervane" / "Vistrel" / "CalibrationData.cal"; }
    fs::path File(const char* name) const { return mRoot / name; }
    static tools::string W(const fs::path& path) { return Wide(path.string()); }

    calibration::Manager& M() { return *mManager; }
    const calibration::Catalogue& C() { return mManager->Lenses(); }

    fs::path mRoot;
    std::unique_ptr<TestManager> mManager;
};

}  // namespace zel::test
