// Running the built brimvale binary and reading back what it wrote.
#pragma once

#include <OpenImageIO/imageio.h>

#include <string>
#include <vector>

namespace brimvale::test {

struct RunResult {
    int status = -1;  // exit status, or -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// How the tool is started: its folder and its limits (0: none).
struct RunSetup {
    std::vector<std::string> env;  // "NAME=VALUE" each, added to its environment
    std::string cwd;               // empty: the test's own
    long virtualKiB = 0;           // ulimit -v
    long fileKiB = 0;              // ulimit -f: the largest file it may write
};

// Runs brimvale with `args` (no shell involved in the arguments' meaning),
// with `env` ("NAME=VALUE" each) added to its environment.
// `virtualKiB`, when not 0, limits the tool's address space (ulimit -v).
RunResult runTool(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  long virtualKiB = 0);
RunResult runTool(const std::vector<std::string>& args, const RunSetup& setup);

// Runs any command (a reader such as oiiotool) the same way.
RunResult runCommand(const std::vector<std::string>& argv);

// A fresh, empty folder for one test.
std::string freshDir(const std::string& name);

// OpenImageIO 2.4 leaks the text of a failed read's error (mended upstream):
// the environment that tells a sanitizer build of the tool to expect it, with
// its suppressions file written into `dir`.
std::vector<std::string> failedReadLeakEnv(const std::string& dir);

// The lines of a text, each without its '\n'; a last line without one
// counts too.
std::vector<std::string> splitLines(const std::string& text);

// The published sRGB curve in double, continued by odd symmetry: decoding
// takes the straight segment up to 0.04045, encoding up to 0.0031308.
double srgbDecode(double v);
double srgbEncode(double v);

bool fileExists(const std::string& path);
// Names in `dir`, hidden ones included.
std::vector<std::string> listDir(const std::string& dir);

// An image file's channels as stored (RGBA order), each value exact as a double.
struct FilePixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    int bits = 0;  // 8, 16 or 32 (float)
    std::vector<double> values;
};
FilePixels readPixels(const std::string& path);

// Writes an image file through OpenImageIO: `spec` says its size, windows,
// channels and tiling, `values` hold its pixels as floats (converted to the
// spec's type), the data window's rows in order.
void writeTestImage(const std::string& path, const OIIO::ImageSpec& spec, const std::vector<float>& values);

}  // namespace brimvale::test
