// brimvale: renders the effect from the command line through its plug-in
// library. Commands: params, about, render, help.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "display.h"
#include "atomic_write.h"
#include "install_layout.h"
#include "plugin_host.h"
#include "render_frames.h"
#include "render_command_line.h"
#include "values.h"

using namespace brimvale::cli;

namespace {

// 2 for everything the user can change, 1 for a fault of the tool itself.
constexpr int kBadInput = 2;
constexpr int kFailure = 1;

const char* const kCommands[] = {"params", "about", "render", "help"};

std::string pluginPath(const std::string& option) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("BRIMVALE_PLUGIN"); env && *env) return env;
    return installedOrBuilt(BRIMVALE_DEFAULT_PLUGIN);
}

void onSignal(int sig) {
    removePendingTemporary();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The command word of the arguments, "" when none is given: the first
// argument that is neither an option nor the value of --plugin.
std::string commandWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plugin") {
            ++i;
            continue;
        }
        if (!a.empty() && a[0] == '-') continue;
        return a;
    }
    return {};
}

// The option of `app` (or its subcommands) nearest to `typed`, when one is
// near enough to be a slip of the keyboard.
std::string nearestOption(const CLI::App& app, const std::string& typed) {
    std::string best;
    std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 3) + 1;
    const auto consider = [&](const CLI::App& scope) {
        for (const CLI::Option* option : scope.get_options())
            for (const std::string& name : option->get_lnames()) {
                const std::size_t d = editDistance(typed, "--" + name);
                if (d < bestDistance) bestDistance = d, best = "--" + name;
            }
    };
    consider(app);
    for (const CLI::App* sub : app.get_subcommands({})) consider(*sub);
    return best;
}

// Unexpected arguments, as one line: an unknown option with the one it may
// have meant, or a word that belongs to no option.
std::string extrasMessage(const CLI::App& app, const std::vector<std::string>& extras) {
    const std::string& first = extras.front();
    if (first.rfind("-", 0) != 0) return "unexpected argument \"" + first + "\"";
    const std::string name = first.substr(0, first.find('='));
    const std::string near = nearestOption(app, name);
    return "unknown option \"" + name + "\"" + (near.empty() ? "" : " (did you mean " + near + "?)");
}

// A usage mistake before any command: the usage on standard output, the
// mistake as one line on standard error.
int usageError(const CLI::App& app, const std::string& message) {
    std::fputs(app.help().c_str(), stdout);
    std::fprintf(stderr, "brimvale: %s\n", message.c_str());
    return kBadInput;
}

// A single-valued option given again is reported after parsing, in words
// (see repeatedOption), rather than by the parser.
CLI::Option* text(CLI::App* app, const char* name, std::string& into, const char* help, const char* form) {
    return app->add_option(name, into, help)
        ->type_name(form)
        ->check(notEmpty())
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// The first single-valued option given more than once, or "".
std::string repeatedOption(const CLI::App& app) {
    const auto check = [](const CLI::App& scope) -> std::string {
        for (const CLI::Option* option : scope.get_options())
            if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeLast && option->count() > 1)
                return option->get_name();
        return {};
    };
    if (std::string name = check(app); !name.empty()) return name;
    for (const CLI::App* sub : app.get_subcommands())
        if (std::string name = check(*sub); !name.empty()) return name;
    return {};
}

// `brimvale help [COMMAND]`: the usage of the tool or of one command, as
// `--help` prints it.
int helpCommand(const CLI::App& app, int argc, char** argv) {
    std::vector<std::string> words;
    bool afterHelp = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "help" && !afterHelp) afterHelp = true;
        else if (afterHelp) words.push_back(a);
    }
    if (words.empty()) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    if (words.size() == 1 && words[0] != "help")
        for (const CLI::App* sub : app.get_subcommands({}))
            if (sub->get_name() == words[0]) {
                std::fputs(sub->help(app.get_name()).c_str(), stdout);
                return 0;
            }
    return usageError(app, "no help on \"" + words[0] + "\"; the commands are params, about and render");
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    // A file size limit (ulimit -f) makes a write fail with EFBIG, reported
    // like a full disk, instead of killing the tool mid-file.
    std::signal(SIGXFSZ, SIG_IGN);

    CLI::App app{"Renders the Brimvale gradient effect through its plug-in library."};
    app.name("brimvale");
    app.require_subcommand(0, 1);
    app.fallthrough();
    std::string plugin;
    text(&app, "--plugin", plugin,
         "plug-in library (default: $BRIMVALE_PLUGIN, else the Brimvale.so installed or built with the tool)", "PATH");
    bool version = false;
    app.add_flag("--version", version, "print the tool's and the plug-in's version");

    CLI::App* params = app.add_subcommand("params", "list the parameters: defaults, values and what each does");
    bool json = false;
    params->add_flag("--json", json, "the parameter set as the plug-in declares it, as JSON");
    app.add_subcommand("about", "show the plug-in's about text");
    CLI::App* render = app.add_subcommand("render", "render frames to image files");

    const std::vector<OptionBinding> renderBindings = addRenderOptions(render);

    const std::string command = commandWord(argc, argv);
    if (command == "help") return helpCommand(app, argc, argv);
    if (!command.empty() && std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands)) {
        std::string hint;
        for (const char* c : kCommands)
            if (editDistance(command, c) <= 2) hint = std::string(" (did you mean \"") + c + "\"?)";
        return usageError(app, "unknown command \"" + command + "\"" + hint);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ExtrasError&) {
        std::vector<std::string> extras = render->remaining();
        if (extras.empty()) extras = app.remaining();
        std::fprintf(stderr, "brimvale: %s\n",
                     extras.empty() ? "unexpected arguments" : extrasMessage(app, extras).c_str());
        return kBadInput;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        return kBadInput;
    }
    if (const std::string name = repeatedOption(app); !name.empty()) {
        std::fprintf(stderr, "brimvale: %s is given more than once; give it once\n", name.c_str());
        return kBadInput;
    }

    try {
        const std::string path = pluginPath(plugin);
        if (version) {
            try {
                std::printf("%s\n", softwareText(PluginHost(path).version()).c_str());
            } catch (const UsageError&) {
                std::printf("brimvale %s\n", BRIMVALE_TOOL_VERSION);  // the plug-in's error follows
                throw;
            }
            return 0;
        }
        if (app.get_subcommands().empty())
            return usageError(app, "a command is required: params, about or render");
        if (render->parsed()) {
            const RenderOptions options = renderOptionsGiven(renderBindings);
            lendThreads(options.threads);
            PluginHost host(path);
            runRender(makeRenderJob(options, host.params(), fileSources(host.params())), host);
            return 0;
        }
        PluginHost host(path);
        if (params->parsed()) {
            const std::string listing = json ? parameterJson(host.params()) : parameterTable(host.params());
            std::fputs(listing.c_str(), stdout);
            return 0;
        }
        std::printf("%s\n", host.about().c_str());
        return 0;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        return kBadInput;
    } catch (const std::bad_alloc&) {
        // Buffers are allocated with a message of their own; this is the rest.
        std::fprintf(stderr, "brimvale: out of memory\n");
        return kBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        return kFailure;
    } catch (...) {
        std::fprintf(stderr, "brimvale: internal error\n");
        return kFailure;
    }
}
