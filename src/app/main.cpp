#include "app/App.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Large buffers (paintings, texture uploads, decoded sound) come and go in bursts. With a
    // fixed threshold each gets its own mapping, handed back to the system when freed; left
    // to itself the allocator raises the threshold after the first such free and parks the
    // later ones in a heap, which keeps the pages. Fewer arenas than the default eight per
    // core keep the many short-lived threads (the GL driver's, the workers') from holding
    // one each.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    vantrel::AppOptions options;
    if (auto code = vantrel::parseCommandLine(argc, argv, options)) return *code;
    return vantrel::runApp(options);
}
