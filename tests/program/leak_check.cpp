// Builds the sanitizer's environment for a program under test; see leak_check.h.
#include "leak_check.h"

#include <link.h>

#include <cstring>

namespace {
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime as this test process loaded it, the same one the programs are
// linked with. A preloaded library would otherwise come before it, which the runtime
// refuses: it must be the first library of the process.
int find_asan(struct dl_phdr_info *info, size_t, void *found)
{
    const char *name = info->dlpi_name;
    if (name && std::strstr(name, "/libasan.so"))
        *static_cast<std::string *>(found) = name;
    return 0;
}
#endif
}

std::vector<std::string> leak_checked_exit()
{
#if defined(__SANITIZE_ADDRESS__)
    std::string asan;
    dl_iterate_phdr(find_asan, &asan);
    const std::string preload = asan.empty() ? KEEP_LOADED : asan + " " + KEEP_LOADED;
    return {"ASAN_OPTIONS=detect_leaks=1:abort_on_error=1",
            std::string("LSAN_OPTIONS=suppressions=") + EXIT_LEAKS_SUPP + ":print_suppressions=0",
            "LD_PRELOAD=" + preload};
#else
    return {};
#endif
}
