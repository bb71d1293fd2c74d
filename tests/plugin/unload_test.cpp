// A host loads the effect, sets it up, renders and unloads it, many times
// and without pause, from its main thread and from a render thread that
// lives on. Nothing may fault and nothing may pile up: after the first
// cycle the process keeps its number of threads, and the library, pinned by
// its global set-up, stays where it was.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

TEST(Unload, HundredCyclesKeepTheThreadCountAndTheLibraryMapped) {
    HostThread second;
    int threadsAfterFirst = 0;
    void* firstEntry = nullptr;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        void* library = dlopen(BRIMVALE_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const auto entry = reinterpret_cast<EffectMainFn>(dlsym(library, "EffectMain"));
        ASSERT_NE(entry, nullptr);
        {
            TestHost host;
            host.entry = entry;
            ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        }
        ASSERT_EQ(renderSmallFrame(entry), PF_Err_NONE) << "cycle " << cycle;
        PF_Err onSecond = -1;
        second.run([&] { onSecond = renderSmallFrame(entry); });
        ASSERT_EQ(onSecond, PF_Err_NONE) << "cycle " << cycle;
        ASSERT_EQ(dlclose(library), 0);

        // Pinned: still loaded, at the same place.
        void* still = dlopen(BRIMVALE_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(still, nullptr) << "cycle " << cycle;
        dlclose(still);
        if (cycle == 1) {
            threadsAfterFirst = processThreads();
            firstEntry = reinterpret_cast<void*>(entry);
        } else {
            ASSERT_EQ(processThreads(), threadsAfterFirst) << "cycle " << cycle;
            ASSERT_EQ(reinterpret_cast<void*>(entry), firstEntry) << "cycle " << cycle;
        }
    }
}

}  // namespace
}  // namespace brimvale::testhost
