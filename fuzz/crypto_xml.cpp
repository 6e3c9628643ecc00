// The enciphered XML opener (lens files). The first byte picks how the rest reaches the
// opener: as the file itself (a plain XML file, or an enciphered one whose box will not open),
// or enciphered here with the process's key, so that what is inside the box is fuzzed too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sodium.h>

#include "fuzz/FuzzSupport.h"
#include "tools/file/xml.h"

using zel::tools::file::xml;

namespace {

xml::key Key()
{
    xml::key k{};
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = static_cast<uint8_t>(i * 7 + 1);
    return k;
}

}  // namespace

void zel::fuzz::Prepare()
{
    if (sodium_init() < 0)
        std::abort();
    xml::CryptoKey(Key());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1) {
        // "ZXE1", a nonce, then the box of the input.
        std::vector<uint8_t> boxed(4 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + file.size());
        std::memcpy(boxed.data(), "ZXE1", 4);
        unsigned char* nonce = boxed.data() + 4;
        std::memset(nonce, 0x5A, crypto_secretbox_NONCEBYTES);
        const xml::key k = Key();
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, file.data(), file.size(), nonce, k.data());
        file.swap(boxed);
    }
    const std::string path = zel::fuzz::WriteFile("lens.dat", file.data(), file.size());
    const zel::tools::string wide = zel::fuzz::Wide(path);
    std::unique_ptr<xml> reader = xml::CreateCryptoXml(wide.Safe());
    if (reader) {
        if (reader->Save())
            std::abort();  // a deciphered document is never written back
        if (reader->SelectNode(L"/") || reader->MoveFirstChild())
            (void)reader->GetCurrentNodeText();
    }
    return 0;
}
