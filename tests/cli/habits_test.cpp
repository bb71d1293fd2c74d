// Habits of the tools around it: --threads (and OMP_NUM_THREADS), a status
// line on a terminal for a long frame, choice words in any case ("did you
// mean" and the refusals are in the bad-input table).
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

TEST(Threads, TheOptionAndTheEnvironmentReachThePlugIn) {
    // The probe plug-in writes the OpenMP runtime's thread count into red and
    // the number of the tool's iteration threads that ran its blocks into green.
    const std::string dir = freshDir("threads");
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> env;
        double threads;
    } cases[] = {
        {{"--threads", "3"}, {}, 3},
        {{}, {"OMP_NUM_THREADS=5"}, 5},
        {{"--threads", "2"}, {"OMP_NUM_THREADS=5"}, 2},  // the option wins
        {{"--threads", "1"}, {}, 1},
        {{}, {"OMP_NUM_THREADS=4,2"}, 4},  // nested teams: the outer count
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", "-o", dir + "/t.png", "--size", "2x1", "--plugin", PROBE_PLUGIN};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunSetup setup;
        setup.env = c.env;
        const RunResult r = runTool(args, setup);
        ASSERT_EQ(r.status, 0) << r.err;
        const FilePixels pixels = readPixels(dir + "/t.png");
        EXPECT_EQ(pixels.values[0], c.threads);
        EXPECT_EQ(pixels.values[1], c.threads);
    }
    // Refusals: the bad-input table (tests/cli/errors_test.cpp).
    // The option wins over a malformed variable, as over any other.
    RunSetup bad;
    bad.env = {"OMP_NUM_THREADS=abc"};
    EXPECT_EQ(runTool({"render", "-o", dir + "/r.png", "--size", "2x1", "--threads", "2"}, bad).status, 0);
}

TEST(Help, TheHelpCommandShowsACommandsOptions) {
    RunResult r = runTool({"help", "render"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("--input-layer"), std::string::npos) << r.out;
    EXPECT_EQ(r.out, runTool({"render", "--help"}).out);
    r = runTool({"help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("render"), std::string::npos) << r.out;
    r = runTool({"help", "rendr"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "brimvale: no help on \"rendr\"; the commands are params, about and render\n");
}

// Runs the tool with a terminal as its standard error (and output); returns
// what the terminal showed.
std::string onTerminal(const std::vector<std::string>& args, const std::string& env) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        putenv(const_cast<char*>(env.c_str()));
        std::vector<char*> argv{const_cast<char*>(BRIMVALE_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(BRIMVALE_BIN, argv.data());
        _exit(127);
    }
    std::string shown;
    char buf[512];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) shown.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return shown;
}

TEST(Progress, ALongSingleFrameShowsWhatItIsDoingOnATerminal) {
    const std::string dir = freshDir("status");
    const std::string out = dir + "/slow.png";
    const std::string shown = onTerminal({"render", "-o", out, "--size", "4x4", "--plugin", PROBE_PLUGIN},
                                         "BRIMVALE_PROBE_SLEEP_MS=1600");
    EXPECT_NE(shown.find(out + ": rendering ("), std::string::npos) << shown;
    EXPECT_TRUE(fileExists(out));
    // A quick frame stays silent.
    EXPECT_EQ(onTerminal({"render", "-o", out, "--size", "4x4"}, "X=1"), "");
}

TEST(CommandLine, ChoiceWordsInAnyCase) {
    const std::string dir = freshDir("habits");
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"-o", dir + "/z.exr", "--compression", "ZIP", "--color-encoding", "Linear"},
             {"-o", dir + "/z.tif", "--compression", "LZW", "--depth", "32", "--color-encoding", "SRGB"},
             {"-o", dir + "/z.PNG", "--set", "MODEL=ORGANIC"}}) {
        std::vector<std::string> args = {"render", "--size", "8x8"};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult r = runTool(args);
        EXPECT_EQ(r.status, 0) << words[1] << ": " << r.err;
    }
}

}  // namespace
}  // namespace brimvale::test
