/*
 * Registers a table of options on the parser and later copies what was typed into a RenderOptions.
 * Both steps choose their behaviour from the type of the member an option points to, so a new
 * member type has to be handled in each. The bindings link the two and hold pointers into the
 * table and the parser, which must both outlive them.
 */
#include "render_command_line.h"

#include <type_traits>

namespace brimvale::cli {

const CLI::Validator& notEmpty() {
    static const CLI::Validator validator(
        [](std::string& value) { return value.empty() ? std::string("an empty value is not allowed") : std::string(); },
        "", "not empty");
    return validator;
}

std::vector<OptionBinding> addRenderOptions(CLI::App* render) {
    std::vector<OptionBinding> bindings;
    for (const RenderOption& o : renderOptions()) {
        CLI::Option* added = nullptr;
        if (std::holds_alternative<bool RenderOptions::*>(o.member)) {
            added = render->add_flag(o.names, o.help)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        } else if (std::holds_alternative<std::vector<std::string> RenderOptions::*>(o.member)) {
            // Each occurrence takes one value and repeats add up, so the list keeps everything
            // typed.
            added = render->add_option(o.names, o.help)->type_name(o.form)->check(notEmpty())->expected(1)->take_all();
        } else {
            added = render->add_option(o.names, o.help)
                        ->type_name(o.form)
                        ->check(notEmpty())
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
        if (o.required) added->required();
        bindings.push_back({&o, added});
    }
    // A second pass, because an exclusion is looked up by name and may name an option that comes
    // later in the table.
    for (const OptionBinding& b : bindings)
        if (!b.option->excludes.empty()) b.parsed->excludes(b.option->excludes);
    return bindings;
}

RenderOptions renderOptionsGiven(const std::vector<OptionBinding>& bindings) {
    RenderOptions options;
    for (const auto& [option, parsed] : bindings) {
        if (parsed->count() == 0) continue;
        const std::vector<std::string> typed = parsed->results();
        std::visit(
            [&, option = option](auto member) {
                using Member = decltype(options.*member);
                // decltype of a member access through a pointer is a reference type, hence the &
                // in these comparisons.
                if constexpr (std::is_same_v<Member, bool&>) options.*member = true;
                else if constexpr (std::is_same_v<Member, std::vector<std::string>&>) options.*member = typed;
                else if constexpr (std::is_same_v<Member, int&>) options.*member = option->number(typed.back());
                else options.*member = typed.back();
            },
            option->member);
    }
    return options;
}

}  // namespace brimvale::cli
