// The registration resource, the registration call, global set-up and the
// about text: the effect's identity as the host sees it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pipl_reader.h"
#include "support/host/test_host.h"

namespace brimvale::testhost {
namespace {

// Takes ints so that characters and numbers can share one brace list without narrowing errors;
// each value is cut to its low eight bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}
// Lowest byte first, the order le32 reads back: 0x80001 becomes 01 00 08 00.
std::vector<std::uint8_t> word(std::uint32_t v) {
    return bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}
// One length byte, then the characters with no terminator, so "Brimvale" takes 9 bytes. The length
// has to fit in that byte, which limits the text to 255 characters.
std::vector<std::uint8_t> pascal(const std::string& s) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(s.size())};
    for (char c : s) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

// The length is the one the resource states, not the size of data: "name" states 12 for 9 bytes of
// text, while "eINF" states 2 and still occupies 4.
struct Property {
    const char* key;
    std::uint32_t length;
    std::vector<std::uint8_t> data;  // before zero-filling
};

// Walks the resource in table order, so a missing, extra or moved property fails. The size adds up
// as 10 bytes of header, 12 times 16 bytes of property headers and 84 bytes of padded data, 286 in
// all.
TEST(RegistrationResource, MatchesThePropertyTable) {
    const std::vector<Property> table = {
        {"kind", 4, word(0x65464B54)},
        {"name", 12, pascal("Brimvale")},
        {"catg", 12, pascal("Generate")},
        {"8664", 12, bytes({'E', 'f', 'f', 'e', 'c', 't', 'M', 'a', 'i', 'n', 0})},
        {"ePVR", 4, bytes({2, 0, 0, 0})},
        {"eSVR", 4, bytes({13, 0, 28, 0})},
        {"eVER", 4, word(0x80001)},
        {"eINF", 2, bytes({0, 0})},
        {"eGLO", 4, word(0x06000000)},
        {"eGL2", 4, word(0x08001400)},  // smart render, float colour, threaded rendering
        {"eMNA", 16, pascal("Quill_Brimvale")},
        {"aeFL", 4, word(8)},
    };
    const auto b = piplBytes();
    ASSERT_EQ(b.size(), 286u);
    EXPECT_EQ(le16(b, 0), 1u);
    EXPECT_EQ(le32(b, 2), 0u);
    EXPECT_EQ(le32(b, 6), 12u);

    // The properties start after the 2-byte and the two 4-byte fields checked above.
    std::size_t at = 10;
    for (const Property& p : table) {
        SCOPED_TRACE(p.key);
        // Fatal, because the iterator arithmetic below has no bounds check of its own.
        ASSERT_LE(at + 16, b.size());
        EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 4), "MIB8");  // '8BIM'
        EXPECT_EQ(le32(b, at + 4), code(p.key));
        EXPECT_EQ(le32(b, at + 8), 0u);
        EXPECT_EQ(le32(b, at + 12), p.length);
        // Rounded up to a multiple of four: 2 becomes 4, 12 stays 12.
        const std::size_t padded = (p.length + 3) / 4 * 4;
        ASSERT_LE(at + 16 + padded, b.size());
        std::vector<std::uint8_t> expected = p.data;
        // The fill bytes are compared too, so padding has to be zero.
        expected.resize(padded, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + long(at) + 16, b.begin() + long(at + 16 + padded)),
                  expected);
        at += 16 + padded;
    }
    // Nothing may follow the last property.
    EXPECT_EQ(at, b.size());
}

// Compares the reported values with literals and with the resource itself, so that changing one
// side alone fails.
TEST(GlobalSetup, ReportsTheResourcesVersionAndFlags) {
    TestHost host;
    const auto b = piplBytes();
    const PF_OutData before = host.out;
    ASSERT_EQ(host.call(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);

    EXPECT_EQ(host.out.my_version, 0x80001u);
    EXPECT_EQ(host.out.out_flags, 0x06000000);
    EXPECT_EQ(host.out.out_flags2, 0x08001400);
    // An absent key makes propertyData return 0, and le32 then reads the resource's first bytes as
    // 1, which matches none of the three expected values.
    EXPECT_EQ(host.out.my_version, le32(b, propertyData(b, "eVER")));
    EXPECT_EQ(static_cast<std::uint32_t>(host.out.out_flags), le32(b, propertyData(b, "eGLO")));
    EXPECT_EQ(static_cast<std::uint32_t>(host.out.out_flags2), le32(b, propertyData(b, "eGL2")));
    EXPECT_EQ(host.out.num_params, before.num_params);
    EXPECT_EQ(std::memcmp(host.out.return_msg, before.return_msg, sizeof before.return_msg), 0);
}

// What the registration callback received.
struct Registration {
    // Kept at namespace scope because the callback is a plain function pointer and cannot capture
    // a test's locals.
    int calls = 0;
    PF_PluginDataPtr ptr = nullptr;
    std::string node, match, category, entry;
    A_long kind = 0, major = 0, minor = 0, reserved = 0;
    PF_Err result = PF_Err_NONE;
} registration;

// Copies the strings during the call, so the test can compare them after it returns. They are read
// as zero-terminated text, unlike the length-prefixed names in the resource.
PF_Err recordRegistration(PF_PluginDataPtr ptr, const A_u_char* node, const A_u_char* match,
                          const A_u_char* category, const A_u_char* entry, A_long kind, A_long major,
                          A_long minor, A_long reserved) {
    auto text = [](const A_u_char* s) { return std::string(reinterpret_cast<const char*>(s)); };
    Registration& r = registration;
    ++r.calls;
    r.ptr = ptr;
    r.node = text(node);
    r.match = text(match);
    r.category = text(category);
    r.entry = text(entry);
    r.kind = kind;
    r.major = major;
    r.minor = minor;
    r.reserved = reserved;
    return r.result;
}

class PluginDataEntry : public testing::TestWithParam<PF_Err> {};

TEST_P(PluginDataEntry, CallsTheCallbackOnceAndReturnsItsResult) {
    // The record outlives each parameter's run, so it is cleared first; the result to return is
    // set after that, or the reset would wipe it.
    registration = Registration{};
    registration.result = GetParam();
    // Only its address matters: the callback has to receive the same pointer.
    int hostData = 0;  // whatever the host's registration pointer points at
    const auto token = reinterpret_cast<PF_PluginDataPtr>(&hostData);
    EXPECT_EQ(plugin().pluginDataEntry(token, &recordRegistration, nullptr, "host", "1.0"), GetParam());
    EXPECT_EQ(registration.calls, 1);
    EXPECT_EQ(registration.ptr, token);
    EXPECT_EQ(registration.node, "Brimvale");
    EXPECT_EQ(registration.match, "Quill_Brimvale");
    EXPECT_EQ(registration.category, "Generate");
    EXPECT_EQ(registration.entry, "EffectMain");
    EXPECT_EQ(registration.kind, 0x65464B54);  // 'eFKT'
    // Version 13.28 and the 8 below repeat the numbers in the resource's eSVR and aeFL rows.
    EXPECT_EQ(registration.major, 13);
    EXPECT_EQ(registration.minor, 28);
    EXPECT_EQ(registration.reserved, 8);
}

INSTANTIATE_TEST_SUITE_P(Results, PluginDataEntry,
                         testing::Values(PF_Err_NONE, PF_Err_OUT_OF_MEMORY, PF_Err_INVALID_CALLBACK));

constexpr char kAboutText[] =
    "Brimvale, v1.0\rGenerate natural-looking gradients inspired by atmosphere, plants, and minerals.";
// sizeof counts the terminator, hence the minus one; an accidental edit of the text that alters
// its length stops the build.
static_assert(sizeof kAboutText - 1 == 95);

TEST(About, WritesNameVersionAndDescription) {
    TestHost host;
    ASSERT_EQ(host.call(PF_Cmd_ABOUT), PF_Err_NONE);
    EXPECT_STREQ(host.out.return_msg, kAboutText);
    // One acquisition of version 1 of the suite, balanced by one release.
    EXPECT_EQ(host.acquired, (std::map<std::string, int>{{"PF ANSI Suite/1", 1}}));
    EXPECT_EQ(host.released, host.acquired);
}

TEST(About, UnderTheSecondApplicationWritesNothing) {
    TestHost host;
    host.in.appl_id = static_cast<A_long>(code("PrMr"));
    // The whole output record is compared, not just the message.
    const PF_OutData before = host.out;
    ASSERT_EQ(host.call(PF_Cmd_ABOUT), PF_Err_NONE);
    EXPECT_EQ(std::memcmp(&host.out, &before, sizeof before), 0);
    EXPECT_TRUE(host.acquired.empty());
}

// With noBroker set, the host's suite broker pointer is null, so the mode has no bearing on the
// result.
struct MissingAnsi {
    const char* name;
    bool noBroker;
    SuiteMode mode;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const MissingAnsi& m, std::ostream* os) { *os << m.name; }

class AboutWithoutAnsiSuite : public testing::TestWithParam<MissingAnsi> {};

TEST_P(AboutWithoutAnsiSuite, FailsWithBadCallbackParamAndWritesNothing) {
    TestHost host;
    if (GetParam().noBroker) host.in.pica_basicP = nullptr;
    host.ansiSuite = GetParam().mode;
    const PF_OutData before = host.out;
    EXPECT_EQ(host.call(PF_Cmd_ABOUT), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(std::memcmp(&host.out, &before, sizeof before), 0);
    EXPECT_EQ(host.released, host.acquired);  // an acquired but empty suite is released too
}

// The names become part of the test names, so they have to be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, AboutWithoutAnsiSuite,
                         testing::Values(MissingAnsi{"NoBroker", true, SuiteMode::Available},
                                         MissingAnsi{"AcquisitionFails", false, SuiteMode::Unavailable},
                                         MissingAnsi{"NullSuite", false, SuiteMode::Null}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace brimvale::testhost
