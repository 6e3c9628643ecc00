#include "tests/fakes/KillAtRename.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in the child only, before its save starts.
const char* gTarget = nullptr;
int gReached = -1;

using Rename = int (*)(const char*, const char*);

Rename RealRename()
{
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return real;
}

}  // namespace

// Every rename of the process comes here first (the executable's symbol comes before libc's).
extern "C" int rename(const char* from, const char* to)
{
    const size_t length = to ? std::strlen(to) : 0;
    const size_t target = gTarget ? std::strlen(gTarget) : 0;
    if (gTarget && length >= target && std::strcmp(to + length - target, gTarget) == 0) {
        const char reached = 'r';
        (void)!::write(gReached, &reached, 1);
        for (;;)
            ::pause();   // until the parent's SIGKILL
    }
    const Rename real = RealRename();
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(from, to);
}

namespace zel::fakes {

bool KilledAtRename(const std::string& target, const std::function<void()>& save)
{
    int reached[2];
    if (::pipe(reached) != 0)
        return false;
    RealRename();   // looked up before the fork, outside the child's hook
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reached[0]);
        const struct rlimit core {0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        gReached = reached[1];
        gTarget = target.c_str();
        save();
        ::_exit(0);
    }
    ::close(reached[1]);
    if (child < 0) {
        ::close(reached[0]);
        return false;
    }
    char byte = 0;
    const bool there = ::read(reached[0], &byte, 1) == 1;
    ::close(reached[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return there && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace zel::fakes
