// File names and files as users have them: any bytes in a name, --like from
// another folder, an output that would replace its input, hashes in a
// still's name, replacing a file (its permissions, a symbolic link), a full
// disk, and what a killed render leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

const std::vector<std::string> kLook = {"--size", "24x12", "--set", "scatter=70", "--set", "opacity=60"};

std::vector<std::string> render(const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", "-o", out};
    args.insert(args.end(), kLook.begin(), kLook.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(Names, AnyBytesInInputOutputAndTheSettingsRecord) {
    // Latin-1 names from an old archive: not UTF-8.
    const std::string dir = freshDir("bytes");
    const std::string plate = dir + "/plate-\xE9t\xE9.png";
    const std::string out = dir + "/grad-\xFF.png";
    ASSERT_EQ(runTool(render(plate, {"--fill", "90,20,200,255", "--set", "model=organic"})).status, 0);
    RunResult r = runTool(render(out, {"--input", plate}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The record holds the name exactly: --like finds the same plate.
    r = runTool({"render", "--like", out, "-o", dir + "/again.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readPixels(dir + "/again.png").values, readPixels(out).values);
}

TEST(Like, FindsTheRecordedInputBesideTheFileFromAnyFolder) {
    // shot/grad.png was made from plates/bg.png, named from the project's
    // folder; another folder holds a different plates/bg.png.
    const std::string project = freshDir("like-folder/project");
    const std::string elsewhere = freshDir("like-folder/elsewhere");
    std::filesystem::create_directories(project + "/plates");
    std::filesystem::create_directories(project + "/shot");
    std::filesystem::create_directories(elsewhere + "/plates");
    ASSERT_EQ(runTool(render(project + "/plates/bg.png", {"--fill", "200,40,40,255"})).status, 0);
    ASSERT_EQ(runTool(render(elsewhere + "/plates/bg.png", {"--fill", "40,200,40,255"})).status, 0);
    RunSetup inProject;
    inProject.cwd = project;
    RunResult r = runTool(render("shot/grad.png", {"--input", "plates/bg.png"}), inProject);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& cwd : {elsewhere, project + "/shot"}) {
        RunSetup there;
        there.cwd = cwd;
        r = runTool({"render", "--like", project + "/shot/grad.png", "-o", cwd + "/again.png"}, there);
        ASSERT_EQ(r.status, 0) << cwd << ": " << r.err;
        EXPECT_EQ(readPixels(cwd + "/again.png").values, readPixels(project + "/shot/grad.png").values) << cwd;
    }
}

TEST(Names, AnOutputThatWouldReplaceItsInputIsRefused) {
    const std::string dir = freshDir("self");
    ASSERT_EQ(runTool(render(dir + "/p.png", {})).status, 0);
    std::filesystem::create_symlink("p.png", dir + "/link.png");
    ASSERT_EQ(runTool(render(dir + "/s.####.png", {"--frames", "2", "--first-frame", "1"})).status, 0);
    // Each case's arguments, and the input file it would write over.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--input", dir + "/p.png", "-o", dir + "/p.png"}, "p.png"},
        {{"--input", dir + "/p.png", "-o", dir + "/link.png"}, "p.png"},
        {{"--input", dir + "/s.####.png", "-o", dir + "/s.%04d.png", "--frames", "2", "--first-frame", "1"},
         "s.0001.png"},
    };
    for (const auto& [c, watched] : cases) {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), c.begin(), c.end());
        const auto before = std::filesystem::last_write_time(dir + "/" + watched);
        const RunResult r = runTool(args);
        EXPECT_EQ(r.status, 2) << c[3];
        EXPECT_NE(r.err.find("is the input image"), std::string::npos) << r.err;
        EXPECT_EQ(std::filesystem::last_write_time(dir + "/" + watched), before) << c[3];
    }
}

TEST(Names, AStillTakesItsNameAsItStands) {
    // Hashes and percent signs are frame patterns only in a sequence; there a
    // printf pattern leaves hashes alone.
    const std::string dir = freshDir("hashes");
    ASSERT_EQ(runTool({"render", "-o", dir + "/Take #3.png", "--size", "8x8"}).status, 0);
    ASSERT_EQ(runTool({"render", "-o", dir + "/100%.png", "--size", "8x8"}).status, 0);
    ASSERT_EQ(runTool({"render", "-o", dir + "/Take #3.%02d.png", "--size", "8x8", "--frames", "2"}).status, 0);
    std::vector<std::string> names = listDir(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"100%.png", "Take #3.00.png", "Take #3.01.png", "Take #3.png"}));
}

TEST(Replace, KeepsThePermissionsAndWritesThroughASymbolicLink) {
    const std::string dir = freshDir("replace");
    ASSERT_EQ(runTool(render(dir + "/shared.png", {})).status, 0);
    ASSERT_EQ(chmod((dir + "/shared.png").c_str(), 0664), 0);
    std::filesystem::create_directories(dir + "/store");
    ASSERT_EQ(runTool(render(dir + "/store/real.png", {})).status, 0);
    std::filesystem::create_symlink("store/real.png", dir + "/current.png");
    for (const char* name : {"shared.png", "current.png"})
        ASSERT_EQ(runTool(render(dir + "/" + name, {"--set", "model=mineral"})).status, 0) << name;
    struct stat st{};
    ASSERT_EQ(stat((dir + "/shared.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/current.png"));
    EXPECT_EQ(readPixels(dir + "/store/real.png").values, readPixels(dir + "/shared.png").values);
}

TEST(Replace, TheFileReachesTheDiskBeforeItsNameAndTheNameBeforeTheToolFinishes) {
    // A power loss cannot be staged here; the system calls show the order:
    // the temporary is flushed before the rename, its folder after it.
    if (!runCommand({"sh", "-c", "command -v strace"}).out.size()) GTEST_SKIP() << "strace is not installed";
    const std::string dir = freshDir("durable");
    const std::string trace = dir + "/../durable.trace";
    // LeakSanitizer cannot run under ptrace: a sanitizer build skips it here.
    const RunResult r =
        runCommand({"env", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", "strace", "-f", "-o", trace, "-e",
                    "trace=openat,fsync,fdatasync,rename,renameat2", BRIMVALE_BIN, "render", "-o", dir + "/f.png",
                    "--size", "8x8"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(trace);
    std::vector<std::string> calls;  // each call without its process id
    for (std::string line; std::getline(in, line);) {
        const std::size_t call = line.find_first_not_of(' ', line.find(' '));
        if (call != std::string::npos) calls.push_back(line.substr(call));
    }
    // The call at or after `from` that starts with `head` and succeeds.
    const auto find = [&](std::size_t from, const std::string& head) {
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].rfind(head, 0) == 0 && calls[i].find(" = -1 ") == std::string::npos) return i;
        return calls.size();
    };
    const auto fd = [&](std::size_t at) { return calls[at].substr(calls[at].rfind(" = ") + 3); };
    std::size_t renamed = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind("rename", 0) == 0 && calls[i].find("\"" + dir + "/f.png\")") != std::string::npos)
            renamed = i;
    ASSERT_LT(renamed, calls.size()) << "no rename onto f.png";
    // rename("TEMPORARY", "./f.png") or renameat2(AT_FDCWD, "TEMPORARY", ...)
    const std::size_t quote = calls[renamed].find('"');
    const std::string temporary = calls[renamed].substr(quote, calls[renamed].find('"', quote + 1) - quote + 1);
    ASSERT_NE(temporary.find(".f.png.brimvale-tmp-"), std::string::npos) << calls[renamed];
    const std::size_t opened = find(0, "openat(AT_FDCWD, " + temporary);
    ASSERT_LT(opened, renamed);
    const std::size_t flushed = find(opened, "fsync(" + fd(opened) + ")");
    EXPECT_LT(flushed, renamed) << "the file is not flushed before its rename";
    const std::size_t folder = find(renamed, "openat(AT_FDCWD, \"" + dir + "\"");
    ASSERT_LT(folder, calls.size()) << "the folder is not opened after the rename";
    EXPECT_LT(find(folder, "fsync(" + fd(folder) + ")"), calls.size()) << "the folder is not flushed";
}

TEST(WriteErrors, AFullDiskNamesTheFileAndTheCause) {
    // A file size limit fails the write as a full disk does, at the same call.
    const std::string dir = freshDir("full");
    RunSetup small;
    small.fileKiB = 8;
    for (const char* name : {"a.png", "a.tif", "a.exr"}) {
        const std::string out = dir + "/" + name;
        const RunResult r = runTool({"render", "-o", out, "--size", "256x256", "--set", "scatter=100", "--set",
                                     "scatter scale=0", "--depth", name[2] == 'e' ? "32" : "16"},
                                    small);
        EXPECT_EQ(r.status, 2) << name << ": " << r.err;
        EXPECT_EQ(r.err, "brimvale: cannot write \"" + out + "\": File too large\n") << name;
        EXPECT_TRUE(listDir(dir).empty()) << name;
    }
}

TEST(Interrupted, AKilledRenderLeavesATemporaryThatSaysWhatItIs) {
    // SIGKILL cannot be caught: what is left must be recognisable.
    const std::string dir = freshDir("killed");
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string out = dir + "/big.exr";
        execl(BRIMVALE_BIN, BRIMVALE_BIN, "render", "-o", out.c_str(), "--size", "3000x3000", "--compression", "piz",
              "--set", "scatter=100", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::string left;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (left.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : listDir(dir))
            if (name != "big.exr") left = name;
        if (left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_FALSE(left.empty()) << "no temporary seen";
    EXPECT_EQ(left.rfind(".big.exr.brimvale-tmp-", 0), 0u) << left;
}

}  // namespace
}  // namespace brimvale::test
