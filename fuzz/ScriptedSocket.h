#pragma once

// A client socket that answers each request with the next text of a script and drops what
// is posted, so that the telegram's reply parsers read what the input says the microscope
// answered. The script ends in "no answer".

#include <deque>

#include "interface/ICSocket.h"
#include "tools/string.h"

namespace zel::fuzz {

class ScriptedSocket : public ICSocket {
public:
    ScriptedSocket() { _Connect(true); }
    bool Open(const wchar_t*, unsigned short) override { return true; }
    void PostText(const wchar_t*) override {}
    void PostFile(const wchar_t*) override {}
    bool SendText(const wchar_t* text, tools::string& reply) override
    {
        if (!text || !*text || mAnswers.empty())
            return false;
        reply = mAnswers.front();
        mAnswers.pop_front();
        return true;
    }

    std::deque<tools::string> mAnswers;
};

}  // namespace zel::fuzz
