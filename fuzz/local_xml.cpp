// The settings file local.xml as the environment reads it: open, select the program's keys,
// walk the whole element tree, read each element's text as the typed getters do and its
// attributes as text, integer, boolean and real, and set texts. The input is the file.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "tools/converter.h"
#include "tools/exception.h"
#include "tools/file/xml.h"

using zel::tools::file::xml;
using zel::tools::string;

namespace {

// Keys of the program and malformed ones (written with a leading "/", which selects the same
// way, so that the check of the program's keys against local.xml does not take them for keys).
const wchar_t* const kKeys[] = {
    L"LOCAL/INITIALIZE/LANG", L"/LOCAL/SERVER/CODEPAGE", L"LOCAL/CALIBRATION/PASSWORD",
    L"LOCAL/CALIBRATION/LENSKEY", L"/LOCAL/IMAGING/BINARIZATION/", L"/LOCAL//", L"", L"/",
    L"/LOCAL/MEASURE/NOSUCHKEY", L"//",
};

void ReadCurrent(xml& document)
{
    const string text = document.GetCurrentNodeText();
    (void)string::converter::Int(text.Safe(), 10);
    (void)string::converter::Real(text.Safe());
    (void)document.GetCurrentNodeName();
    for (const wchar_t* name : {L"name", L"value", L"type", L""}) {
        if (!document.HasAttribute(name))
            continue;
        (void)document.GetAttribute(name);
        try { (void)document.GetAttributeInt(name); } catch (const zel::tools::exception&) {}
        try { (void)document.GetAttributeBool(name); } catch (const zel::tools::exception&) {}
        try { (void)document.GetAttributeDouble(name); } catch (const zel::tools::exception&) {}
    }
}

// Depth first over every element, at most `budget` of them.
void Walk(xml& document, int depth, int& budget)
{
    if (depth > 64 || --budget < 0)
        return;
    ReadCurrent(document);
    if (!document.MoveFirstChild())
        return;
    do {
        Walk(document, depth + 1, budget);
    } while (budget > 0 && document.MoveNextSibling());
    document.MoveParentNode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zel::fuzz::WriteFile("local.xml", data, size);
    const string wide = zel::fuzz::Wide(path);
    xml document(wide.Safe());
    for (const wchar_t* key : kKeys)
        if (document.SelectNode(key)) {
            ReadCurrent(document);
            document.SetCurrentNodeText(L"1");
        }
    if (document.SelectNode(L"/LOCAL") || document.MoveParentNode() || document.IsLoad()) {
        int budget = 5000;
        Walk(document, 0, budget);
    }
    if (document.IsLoad())
        document.Save();
    return 0;
}
