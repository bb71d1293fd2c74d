// Every file the tool writes opens in the readers a pipeline uses:
// OpenImageIO's oiiotool, ImageMagick, vips and ffmpeg (Debian's packages,
// which the test dependencies install). Each must decode the whole image at
// its size without a word on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

struct Written {
    const char* file;
    std::vector<std::string> options;
};

const Written kFiles[] = {
    {"a8.png", {"--depth", "8"}},         {"a16.png", {"--depth", "16"}},
    {"a8.tif", {"--depth", "8"}},         {"a16.tif", {"--depth", "16"}},
    {"a32.tif", {"--depth", "32"}},       {"a.exr", {}},
    {"half.exr", {"--half", "--compression", "piz"}},
};

// A reader: one command that decodes every file given and prints each one's
// width and height as a line "W H", failing at the first it cannot read.
struct Reader {
    const char* name;
    std::vector<std::string> (*command)(const std::vector<std::string>& files);
};

// A shell loop running `each` (on "$f") over the files.
std::vector<std::string> loop(const std::string& each, const std::vector<std::string>& files) {
    std::vector<std::string> argv = {"sh", "-c", "for f; do " + each + " || exit 1; done", "sh"};
    argv.insert(argv.end(), files.begin(), files.end());
    return argv;
}

const Reader kReaders[] = {
    {"oiiotool",
     [](const std::vector<std::string>& files) {
         std::vector<std::string> argv = {"oiiotool"};
         for (const std::string& f : files) argv.insert(argv.end(), {f, "--printstats", "--echo", "= {TOP.width} {TOP.height}"});
         return argv;
     }},
    {"ImageMagick",
     [](const std::vector<std::string>& files) {
         return loop("/usr/bin/convert \"$f\" -format '= %w %h\\n' info:", files);
     }},
    {"vips",
     [](const std::vector<std::string>& files) {
         return loop("vips avg \"$f\" >/dev/null && echo \"= $(vipsheader -f width \"$f\") $(vipsheader -f height \"$f\")\"",
                     files);
     }},
    {"ffmpeg",
     [](const std::vector<std::string>& files) {
         // Listing the frames decodes them.
         return loop("printf '= ' && ffprobe -v error -show_entries frame=width,height -of 'csv=p=0:s=\\ ' \"$f\"", files);
     }},
};

// The "= W H" lines of a reader's output.
std::vector<std::string> sizes(const std::string& out) {
    std::vector<std::string> lines;
    for (std::string line : splitLines(out))
        if (line.compare(0, 2, "= ") == 0) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line.substr(2));
        }
    return lines;
}

TEST(Readers, EveryFormatOpensInEveryReader) {
    const std::string dir = freshDir("readers");
    std::vector<std::string> all;
    std::vector<std::string> integerAndExr;  // Debian 12's ffmpeg (5.1) has no float TIFF samples at all
    for (const Written& w : kFiles) {
        // Every parameter is recorded: the header holds a long settings record.
        std::vector<std::string> args = {"render", "-o", dir + "/" + w.file, "--size", "21x9", "--set", "scatter=50"};
        args.insert(args.end(), w.options.begin(), w.options.end());
        const RunResult r = runTool(args);
        ASSERT_EQ(r.status, 0) << w.file << ": " << r.err;
        all.push_back(dir + "/" + w.file);
        if (std::string(w.file) != "a32.tif") integerAndExr.push_back(all.back());
    }
    for (const Reader& reader : kReaders) {
        const std::vector<std::string>& files = std::string(reader.name) == "ffmpeg" ? integerAndExr : all;
        const RunResult r = runCommand(reader.command(files));
        EXPECT_EQ(r.status, 0) << reader.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << reader.name;
        EXPECT_EQ(sizes(r.out), std::vector<std::string>(files.size(), "21 9")) << reader.name << ": " << r.out;
    }
}

}  // namespace
}  // namespace brimvale::test
