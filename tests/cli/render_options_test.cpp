// The render options' table on the parser: each option, given alone, fills
// its own member and no other, so that a row bound to the wrong member (or
// two rows to one) cannot pass unnoticed.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "render_command_line.h"

namespace brimvale::cli {
namespace {

// A member's value as text; "" when it holds nothing.
std::string valueOf(const RenderOptions& options, const RenderOption::Member& member) {
    return std::visit(
        [&](auto m) -> std::string {
            const auto& v = options.*m;
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) return v ? "given" : "";
            else if constexpr (std::is_same_v<V, int>) return v ? std::to_string(v) : "";
            else if constexpr (std::is_same_v<V, std::string>) return v;
            else if constexpr (std::is_same_v<V, std::vector<std::string>>) return v.empty() ? "" : v.back();
            else return v.value_or("");
        },
        member);
}

TEST(RenderOptions, EachOptionFillsItsOwnMemberOnly) {
    const std::vector<RenderOption>& table = renderOptions();
    const RenderOption& output = table.front();
    ASSERT_EQ(output.names, "-o,--output");
    for (const RenderOption& row : table) {
        const std::string name = row.names.substr(row.names.rfind(',') + 1);
        std::vector<std::string> args = {"brimvale", "render", "-o", "7"};
        if (&row != &output) {
            args.push_back(name);
            if (!row.form.empty()) args.push_back("7");
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        CLI::App app;
        CLI::App* render = app.add_subcommand("render");
        const std::vector<OptionBinding> bindings = addRenderOptions(render);
        app.parse(static_cast<int>(argv.size()), argv.data());
        const RenderOptions given = renderOptionsGiven(bindings);
        for (const RenderOption& other : table) {
            const bool filled = &other == &row || &other == &output;
            EXPECT_EQ(valueOf(given, other.member), filled ? (other.form.empty() ? "given" : "7") : "")
                << name << " filled " << other.names;
        }
    }
}

}  // namespace
}  // namespace brimvale::cli
