#include "core/secrets.h"

#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

// The leak checker of a sanitizer build attaches to the process at exit, which a process that
// is not dumpable refuses; there only the core size limit is set.
#if defined(__SANITIZE_ADDRESS__)
#define ORV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_SANITIZED 1
#endif
#endif

namespace orv {

void WipeMemory(void *data, size_t size)
{
    if (data && size > 0)
        explicit_bzero(data, size);
}

void WipeString(std::string &s)
{
    s.resize(s.capacity());
    WipeMemory(s.data(), s.size());
    s.clear();
}

bool DisableCoreDumps()
{
    const char *allow = std::getenv(kAllowCoreDumpsVar);
    if (allow && std::strcmp(allow, "1") == 0)
        return false;
    const rlimit none{0, 0};
    bool ok = setrlimit(RLIMIT_CORE, &none) == 0;
#ifndef ORV_SANITIZED
    ok = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ok;
#endif
    return ok;
}

} // namespace orv
