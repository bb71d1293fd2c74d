// EffectMain's dispatch: unhandled commands are answered with success and
// touch nothing; exceptions from handlers become error codes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

// Three parameterised tests drive the plug-in through a fresh TestHost, one command per case. The
// first two copy the host's records before the call and compare them byte by byte afterwards, so a
// stray write shows up even in a member that no assertion names. The third makes a host callback
// throw and looks at the returned code and at how far the handler got.
class UnhandledCommand : public testing::TestWithParam<PF_Cmd> {};

TEST_P(UnhandledCommand, SucceedsAndTouchesNothing) {
    TestHost host;
    Frame output = makeFrame<Pixel8>(4, 3, 0, 1);
    const Frame outputBefore = output;
    ParamSet params = defaultParams(output.world);
    PF_InData inBefore;
    PF_OutData outBefore;
    // Copied with memcpy because plain assignment need not carry padding bytes over, and the
    // memcmp below compares those too.
    std::memcpy(&inBefore, &host.in, sizeof inBefore);
    std::memcpy(&outBefore, &host.out, sizeof outBefore);

    EXPECT_EQ(host.call(GetParam(), params.list(), &output.world), PF_Err_NONE);
    EXPECT_EQ(std::memcmp(&host.in, &inBefore, sizeof inBefore), 0);
    EXPECT_EQ(std::memcmp(&host.out, &outBefore, sizeof outBefore), 0);
    EXPECT_EQ(output.storage, outputBefore.storage);
    EXPECT_TRUE(host.acquired.empty());
    EXPECT_TRUE(host.added.empty());

    // Nothing is read either: no record at all is fine.
    EXPECT_EQ(plugin().effectMain(GetParam(), nullptr, nullptr, nullptr, nullptr, nullptr), PF_Err_NONE);
}

// 999 and -1 name no command: an unknown number must be answered just like a known command that
// has no handler.
INSTANTIATE_TEST_SUITE_P(Commands, UnhandledCommand,
                         testing::Values(PF_Cmd_UPDATE_PARAMS_UI, PF_Cmd_SEQUENCE_SETUP, PF_Cmd_FRAME_SETUP,
                                         PF_Cmd_GLOBAL_SETDOWN, PF_Cmd_SEQUENCE_SETDOWN, 999, -1));

// The host's PF_OutData arrives poisoned; each handled command writes its own
// members and leaves every other byte as the host put it.
struct OutDataWrites {
    const char* name;
    PF_Cmd cmd;
    // Each pair covers the bytes from offset up to, but not including, offset + bytes; an empty
    // list lets no byte change.
    std::vector<std::pair<std::size_t, std::size_t>> written;  // offset, bytes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace;
// without it a failure would print the case as raw bytes.
void PrintTo(const OutDataWrites& w, std::ostream* os) { *os << w.name; }

class OutData : public testing::TestWithParam<OutDataWrites> {};

TEST_P(OutData, CommandWritesOnlyItsMembers) {
    TestHost host;
    Frame output = makeFrame<Pixel8>(4, 3, 0, 1);
    ParamSet params = defaultParams(output.world);
    PF_OutData before;
    std::memcpy(&before, &host.out, sizeof before);
    ASSERT_EQ(host.call(GetParam().cmd, params.list(), &output.world), PF_Err_NONE);

    // Unsigned char may alias any object, so the record can be walked by the same byte offsets
    // that offsetof gives, padding included.
    const auto* was = reinterpret_cast<const unsigned char*>(&before);
    const auto* is = reinterpret_cast<const unsigned char*>(&host.out);
    for (std::size_t i = 0; i < sizeof before; ++i) {
        bool mayChange = false;
        for (const auto& [offset, bytes] : GetParam().written) mayChange = mayChange || (i >= offset && i < offset + bytes);
        if (!mayChange) {
            EXPECT_EQ(is[i], was[i]) << "byte " << i;
        }
    }
}

// Render's empty list means that a successful render leaves the whole record as it was.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutData,
    testing::Values(OutDataWrites{"GlobalSetup",
                                  PF_Cmd_GLOBAL_SETUP,
                                  {{offsetof(PF_OutData, my_version), 4},
                                   {offsetof(PF_OutData, out_flags), 4},
                                   {offsetof(PF_OutData, out_flags2), 4}}},
                    OutDataWrites{"ParamsSetup", PF_Cmd_PARAMS_SETUP, {{offsetof(PF_OutData, num_params), 4}}},
                    // 95 characters and the terminating zero.
                    OutDataWrites{"About", PF_Cmd_ABOUT, {{offsetof(PF_OutData, return_msg), 96}}},
                    OutDataWrites{"Render", PF_Cmd_RENDER, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A host callback that throws unwinds through the parameter set-up handler,
// which is how a handler's exception reaches EffectMain's guard here.
struct Thrown {
    const char* name;
    void (*raise)();
    PF_Err expected;
};

void PrintTo(const Thrown& t, std::ostream* os) { *os << t.name; }

class HandlerException : public testing::TestWithParam<Thrown> {};

TEST_P(HandlerException, BecomesTheCommandsResult) {
    TestHost host;
    // Throwing at call 3, not at the first, interrupts the set-up when it is partly done. GetParam
    // is static, so the lambda needs no capture.
    host.onAddParam = [](int call) {
        if (call == 3) GetParam().raise();
    };
    const A_long numParamsBefore = host.out.num_params;
    EXPECT_EQ(host.call(PF_Cmd_PARAMS_SETUP), GetParam().expected);
    EXPECT_EQ(host.added.size(), 3u);
    // The count is reported only once set-up succeeds; a handler that wrote it before adding the
    // parameters would fail here.
    EXPECT_EQ(host.out.num_params, numParamsBefore);
}

// A thrown PF_Err comes back unchanged, even 12345; other types share one code. Double is not
// derived from std::exception and does not convert to an integer handler, so only a catch-all can
// stop it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerException,
    testing::Values(Thrown{"ErrorCode", [] { throw PF_Err{PF_Err_INVALID_INDEX}; }, PF_Err_INVALID_INDEX},
                    Thrown{"AnyInteger", [] { throw PF_Err{12345}; }, 12345},
                    Thrown{"BadAlloc", [] { throw std::bad_alloc(); }, PF_Err_INTERNAL_STRUCT_DAMAGED},
                    Thrown{"RuntimeError", [] { throw std::runtime_error("x"); }, PF_Err_INTERNAL_STRUCT_DAMAGED},
                    Thrown{"Double", [] { throw 1.5; }, PF_Err_INTERNAL_STRUCT_DAMAGED}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace brimvale::testhost
