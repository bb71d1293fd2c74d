/*
 * Runs programs through the shell for the tests and moves images between files and memory. Both
 * forms of runTool and runCommand end in run, which builds one command line, sends the program's
 * output to files under TEST_WORK_DIR and reads them back into a RunResult. A program that fails
 * is reported in that result, whereas readPixels and writeTestImage throw when OpenImageIO cannot
 * do its work. The build has to define TEST_WORK_DIR and BRIMVALE_BIN.
 */
#include "cli_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brimvale::test {

namespace {

// Nothing is special to the shell inside single quotes except the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'. An empty string becomes '', so it still counts as
// an argument.
std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

RunResult run(const std::vector<std::string>& argv, const RunSetup& setup) {
    static int counter = 0;
    // Test processes run side by side: the process id keeps their files apart.
    const std::string base =
        std::string(TEST_WORK_DIR) + "/run" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    std::filesystem::create_directories(TEST_WORK_DIR);
    std::string command;
    // The steps are joined with &&, so a failed cd or ulimit keeps the program from starting and
    // its status comes back instead. The redirections are opened after the cd, so TEST_WORK_DIR
    // has to be absolute when a cwd is given.
    if (!setup.cwd.empty()) command += "cd " + shellQuoted(setup.cwd) + " && ";
    if (setup.virtualKiB > 0) command += "ulimit -v " + std::to_string(setup.virtualKiB) + " && ";
    // This limit covers the captured output files as well.
    if (setup.fileKiB > 0) command += "ulimit -f " + std::to_string(setup.fileKiB) + " && ";
    // With exec the program takes the shell's place, so a death by signal reaches the wait status
    // directly; a shell in between would turn it into an ordinary exit code.
    command += "exec env";
    for (const std::string& e : setup.env) command += ' ' + shellQuoted(e);
    for (const std::string& a : argv) {
        command += ' ';
        command += shellQuoted(a);
    }
    // The empty standard input keeps a program that reads it from waiting.
    command += " >" + shellQuoted(base + ".out") + " 2>" + shellQuoted(base + ".err") + " </dev/null";
    const int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(base + ".out");
    r.err = slurp(base + ".err");
    return r;
}

// A file that opens but does not decode must fail the test that reads it: its
// values would otherwise be zeros, and two such files compare equal.
void decoded(const std::string& path, OIIO::ImageInput& in, bool ok) {
    if (!ok) throw std::runtime_error("cannot decode " + path + ": " + in.geterror());
}

}  // namespace

RunResult runTool(const std::vector<std::string>& args, const std::vector<std::string>& env, long virtualKiB) {
    RunSetup setup;
    setup.env = env;
    setup.virtualKiB = virtualKiB;
    return runTool(args, setup);
}

RunResult runTool(const std::vector<std::string>& args, const RunSetup& setup) {
    std::vector<std::string> argv = {BRIMVALE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, setup);
}

RunResult runCommand(const std::vector<std::string>& argv) { return run(argv, {}); }

// Whatever an earlier run left under this name is deleted, so tests that may run side by side need
// different names.
std::string freshDir(const std::string& name) {
    const std::string dir = std::string(TEST_WORK_DIR) + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> failedReadLeakEnv(const std::string& dir) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool starts.
    std::ofstream(dir + "/leaks.supp") << "leak:ImageInput::geterror\n";
    return {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + dir + "/leaks.supp"};
}

// An empty line in the middle is kept, and a final '\n' adds none: "a\n\nb\n" gives "a", "" and
// "b", and an empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The curve is taken on the absolute value and the sign put back, since pow of a negative base
// would be NaN: 0.5 gives about 0.214 and -0.5 about -0.214.
double srgbDecode(double v) {
    const double a = std::fabs(v);
    return std::copysign(a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4), v);
}

double srgbEncode(double v) {
    const double a = std::fabs(v);
    return std::copysign(a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1.0 / 2.4) - 0.055, v);
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

FilePixels readPixels(const std::string& path) {
    OIIO::ImageSpec config;
    // Asks for straight colour as stored; otherwise OpenImageIO would multiply it by alpha on
    // reading.
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto in = OIIO::ImageInput::open(path, &config);
    if (!in) throw std::runtime_error("cannot open " + path);
    const OIIO::ImageSpec& spec = in->spec();
    FilePixels p;
    p.width = spec.width;
    p.height = spec.height;
    p.channels = spec.nchannels;
    const std::size_t n = static_cast<std::size_t>(p.width) * p.height * p.channels;
    p.values.resize(n);
    // Integer files are read in their own type, so code 188 becomes 188.0 and is not scaled to the
    // unit range. Formats other than these two are read as float and reported as 32 bits, half
    // floats included.
    if (spec.format == OIIO::TypeDesc::UINT8) {
        p.bits = 8;
        std::vector<unsigned char> v(n);
        decoded(path, *in, in->read_image(0, 0, 0, p.channels, OIIO::TypeDesc::UINT8, v.data()));
        for (std::size_t i = 0; i < n; ++i) p.values[i] = v[i];
    } else if (spec.format == OIIO::TypeDesc::UINT16) {
        p.bits = 16;
        std::vector<unsigned short> v(n);
        decoded(path, *in, in->read_image(0, 0, 0, p.channels, OIIO::TypeDesc::UINT16, v.data()));
        for (std::size_t i = 0; i < n; ++i) p.values[i] = v[i];
    } else {
        p.bits = 32;
        std::vector<float> v(n);
        decoded(path, *in, in->read_image(0, 0, 0, p.channels, OIIO::TypeDesc::FLOAT, v.data()));
        for (std::size_t i = 0; i < n; ++i) p.values[i] = v[i];
    }
    return p;
}

void writeTestImage(const std::string& path, const OIIO::ImageSpec& spec, const std::vector<float>& values) {
    auto out = OIIO::ImageOutput::create(path);
    if (!out || !out->open(path, spec)) throw std::runtime_error("cannot create " + path + ": " + OIIO::geterror());
    // Closing can fail too, as some formats finish the file only then. `values` must hold width *
    // height * channels floats, which is not checked here.
    if (!out->write_image(OIIO::TypeDesc::FLOAT, values.data()) || !out->close())
        throw std::runtime_error("cannot write " + path + ": " + out->geterror());
}

}  // namespace brimvale::test
