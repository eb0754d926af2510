#include "huge_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

void UseHugePages(char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string now = tunables ? tunables : "";
    // Already asked (by us, or otherwise by the user): as it is.
    if (now.find("glibc.malloc.hugetlb") != std::string::npos) return;
    const std::string wanted = (now.empty() ? "" : now + ":") + "glibc.malloc.hugetlb=1";
    if (setenv("GLIBC_TUNABLES", wanted.c_str(), 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Not started again (no /proc): on as before, the setting left for no one.
    if (tunables) setenv("GLIBC_TUNABLES", tunables, 1);
    else unsetenv("GLIBC_TUNABLES");
}
