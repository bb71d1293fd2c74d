// Runs every benchmark case once (with its repetitions), then prints the table
// of performance goals with the ratios measured in this run: medians of the
// repetitions. Also times ImageMagick and, when given, the command-line
// renderer as separate processes, and counts allocations during a render.
//
// Usage: bench_goals [--cli PATH-TO-BRIMVALE] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/frame_fixture.h"
#include "support/scenarios/scenarios.h"
#include "engine/frame/render_fast.h"
#include "support/engine/render_frame.h"

// Every malloc of the process is counted, so that a render can be checked
// for allocations (the OpenMP runtime's included).
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
static std::atomic<long> gAllocations{0};
extern "C" void* malloc(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}

namespace {

using namespace brimvale;

// The medians of one case: wall time and process CPU time, in ms.
struct Median {
    double wall = -1.0;
    double cpu = -1.0;
};

// Keeps the medians of every case with repetitions.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Median> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Process {
    double seconds = -1.0;  // median wall time, negative when it failed
    long peakKiB = 0;       // largest resident set of the runs
    int status = 0;
};

// Runs argv `runs` times; the median wall time and the peak resident memory.
Process timeProcess(const std::vector<std::string>& args, int runs) {
    Process result;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return result;
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        times.push_back(std::chrono::duration<double>(end - start).count());
        result.peakKiB = std::max(result.peakKiB, usage.ru_maxrss);
    }
    std::sort(times.begin(), times.end());
    result.seconds = times[times.size() / 2];
    return result;
}

// Two commands timed in turn, A B A B ..., so that a drift of the machine's
// speed touches both: the median wall time of each and the median of the
// ratios A/B of the pairs.
struct Pair {
    Process a;
    Process b;
    double ratio = -1.0;
};
Pair timePair(const std::vector<std::string>& a, const std::vector<std::string>& b, int runs) {
    Pair pair;
    std::vector<double> ta, tb, ratios;
    timeProcess(a, 1);  // warm the file cache and the loader
    timeProcess(b, 1);
    for (int i = 0; i < runs; ++i) {
        const Process pa = timeProcess(a, 1);
        const Process pb = timeProcess(b, 1);
        if (pa.seconds < 0 || pb.seconds < 0) {
            pair.a.status = pa.seconds < 0 ? (pa.status ? pa.status : -1) : 0;
            pair.b.status = pb.seconds < 0 ? (pb.status ? pb.status : -1) : 0;
            return pair;
        }
        ta.push_back(pa.seconds);
        tb.push_back(pb.seconds);
        ratios.push_back(pa.seconds / pb.seconds);
        pair.a.peakKiB = std::max(pair.a.peakKiB, pa.peakKiB);
        pair.b.peakKiB = std::max(pair.b.peakKiB, pb.peakKiB);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    pair.a.seconds = median(ta);
    pair.b.seconds = median(tb);
    pair.ratio = median(ratios);
    return pair;
}

// Allocations made by one 4K render of each scenario, after a warm-up render
// that lets the OpenMP runtime set up its threads.
long allocationsPerRender() {
    bench::FramePair<Pixel16> frames(3840, 2160);
    long worst = 0;
    for (auto scenario : {scenarios::scenarioS1, scenarios::scenarioS2, scenarios::scenarioS3}) {
        const RenderSettings s = scenario(3840, 2160);
        renderFrame<Pixel16>(frames.input, frames.output, s);
        const long before = gAllocations.load();
        renderFrame<Pixel16>(frames.input, frames.output, s);
        worst = std::max(worst, gAllocations.load() - before);
    }
    return worst;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// A row of brimvale against another command: measured() prints its figures
// and verdict, or the row says which command failed.
template <class Measured>
void comparisonRow(const char* scenario, const char* goal, const char* rival, const Pair& pair, Measured measured) {
    std::printf("| %s | %s | ", scenario, goal);
    if (pair.ratio < 0) {
        std::printf("not measured (brimvale %d, %s %d) | not measured |\n", pair.a.status, rival, pair.b.status);
        return;
    }
    measured();
}

// What two threads can gain on this machine right now: the wall time of a
// fixed amount of pure arithmetic on one thread over that on two. Below 2
// when other processes hold the processors.
double parallelCapacity() {
    auto run = [](int threads) {
        const auto start = std::chrono::steady_clock::now();
        double sink = 0.0;
#pragma omp parallel for schedule(static) num_threads(threads) reduction(+ : sink)
        for (int part = 0; part < 2; ++part) {
            double a = 0.0;
            for (long i = 0; i < 100000000; ++i) a += static_cast<double>(i) * 1e-9;
            sink += a;
        }
        benchmark::DoNotOptimize(sink);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios;
    for (int k = 0; k < 3; ++k) ratios.push_back(run(1) / run(2));
    std::sort(ratios.begin(), ratios.end());
    return ratios[1];
}

}  // namespace

int main(int argc, char** argv) {
    std::string cli;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc) {
            cli = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    MedianCollector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    auto& m = collector.medians;
    // The median of the case whose name starts with `prefix` (Google Benchmark
    // appends the options it ran with).
    auto get = [&](const std::string& prefix) {
        for (const auto& [name, median] : m) {
            if (name.compare(0, prefix.size(), prefix) == 0 &&
                (name.size() == prefix.size() || name[prefix.size()] == '/')) {
                return median;
            }
        }
        return Median{};
    };

    char dir[] = "/tmp/brimvale-bench-XXXXXX";
    const bool haveDir = mkdtemp(dir) != nullptr;
    const std::string magickOut = std::string(dir) + "/magick.png";
    // End to end against the usual tools, each pair in turn: a 1080p PNG
    // against ImageMagick's gradient, and a 4K float OpenEXR (zip, the
    // default of both) against oiiotool writing a gradient frame of that size.
    const std::string cliPng = std::string(dir) + "/cli.png";
    Pair png;
    Pair exr;
    Pair exrScattered;
    if (haveDir && !cli.empty()) {
        png = timePair({cli, "render", "-o", cliPng},
                       {"convert", "-size", "1920x1080", "gradient:#ff8c32-#192350", magickOut}, 5);
        exr = timePair({cli, "render", "-o", std::string(dir) + "/cli.exr", "--size", "3840x2160"},
                       {"oiiotool", "--pattern", "fill:top=1,0.55,0.2,1:bottom=0.1,0.14,0.31,1", "3840x2160", "4", "-d",
                        "float", "--compression", "zip", "-o", std::string(dir) + "/oiio.exr"},
                       5);
        // A scattered frame, whose zip blocks hold real work for the deflate:
        // oiiotool reads the same pixels from an uncompressed file (written
        // once here) and writes them with zip.
        const std::vector<std::string> scattered = {"--size", "3840x2160", "--set", "scatter=70", "--set",
                                                    "scatter scale=60"};
        std::vector<std::string> plain = {cli, "render", "-o", std::string(dir) + "/plain.exr", "--compression", "none"};
        plain.insert(plain.end(), scattered.begin(), scattered.end());
        if (timeProcess(plain, 1).seconds >= 0) {
            std::vector<std::string> ours = {cli, "render", "-o", std::string(dir) + "/cli.exr"};
            ours.insert(ours.end(), scattered.begin(), scattered.end());
            exrScattered = timePair(ours,
                                    {"oiiotool", std::string(dir) + "/plain.exr", "-d", "float", "--compression", "zip",
                                     "-o", std::string(dir) + "/oiio.exr"},
                                    5);
        }
    }
    // Peak memory of the tool in every format, at 1080p, 4K and the largest
    // size it takes, against its two frame buffers and 32 MiB.
    struct MemoryCase {
        const char* file;
        const char* depth;
        const char* extra;
        int side;  // 0: 1920 x 1080, 1: 3840 x 2160, 2: 16384 x 16384
    };
    const MemoryCase memoryCases[] = {
        {"png", "8", nullptr, 0},  {"png", "16", nullptr, 1}, {"tif", "8", nullptr, 1}, {"tif", "16", nullptr, 1},
        {"tif", "32", nullptr, 1}, {"exr", "32", nullptr, 1}, {"exr", "32", "--half", 1}, {"png", "8", nullptr, 2},
        {"tif", "16", nullptr, 2}, {"exr", "32", nullptr, 2},
    };
    std::string memoryRow;
    bool memoryMet = true;
    bool memoryMeasured = haveDir && !cli.empty();
    for (const MemoryCase& c : memoryCases) {
        if (!memoryMeasured) break;
        const int w = c.side == 0 ? 1920 : (c.side == 1 ? 3840 : 16384);
        const int h = c.side == 0 ? 1080 : (c.side == 1 ? 2160 : 16384);
        std::vector<std::string> args = {cli, "render", "-o", std::string(dir) + "/mem." + c.file, "--size",
                                         std::to_string(w) + "x" + std::to_string(h), "--depth", c.depth,
                                         "--set", "scatter=50"};
        if (c.extra) args.push_back(c.extra);
        const Process p = timeProcess(args, 1);
        std::remove((std::string(dir) + "/mem." + c.file).c_str());
        const double frames = 2.0 * w * h * (std::atoi(c.depth) / 2) / 1048576.0;
        const double peak = static_cast<double>(p.peakKiB) / 1024.0;
        char part[200];
        if (p.seconds < 0) {
            std::snprintf(part, sizeof part, "%s %s-bit%s %dx%d: failed (status %d)", c.file, c.depth,
                          c.extra ? " half" : "", w, h, p.status);
            memoryMet = false;
        } else {
            std::snprintf(part, sizeof part, "%s %s%s %dx%d %.1f of %.1f MiB", c.file, c.depth, c.extra ? " half" : "",
                          w, h, peak, frames + 32.0);
            memoryMet = memoryMet && peak <= frames + 32.0;
        }
        memoryRow += (memoryRow.empty() ? "" : "; ") + std::string(part);
    }
    const long allocations = allocationsPerRender();
    const double capacity = parallelCapacity();

    const Median s1 = get("S1/fast"), s1l = get("S1/literal"), mem = get("memcpy");
    const Median s2 = get("S2/fast"), s2l = get("S2/literal");
    const Median s3 = get("S3/fast"), s3l = get("S3/literal");
    const char* sizes[] = {"480/270", "960/540", "1920/1080", "3840/2160", "7680/4320"};
    const double pixels[] = {480.0 * 270, 960.0 * 540, 1920.0 * 1080, 3840.0 * 2160, 7680.0 * 4320};
    double nsPerPixel[5];
    double lo = 1e30, hi = 0.0;
    for (int i = 0; i < 5; ++i) {
        const std::string size = sizes[i];
        const Median t = get("scaling/w:" + size.substr(0, size.find('/')) + "/h:" + size.substr(size.find('/') + 1) +
                             "/threads:1");
        nsPerPixel[i] = t.cpu * 1e6 / pixels[i];
        lo = std::min(lo, nsPerPixel[i]);
        hi = std::max(hi, nsPerPixel[i]);
    }
    const Median one = get("scaling/w:3840/h:2160/threads:1");
    const Median two = get("scaling/w:3840/h:2160/threads:2");

    double load[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    std::printf("\nVector kernels: %s; %d threads; load average %.2f over the last 5 minutes.\n", fast::kernelTarget(),
                omp_get_max_threads(), load[1]);
    std::printf("Medians of the repetitions of one run, 3840 x 2160 unless stated. Ratios of work use the CPU time\n"
                "of the whole process (all threads); wall times in brackets.\n\n");
    std::printf("| scenario | goal | measured | result |\n|---|---|---|---|\n");
    auto scenarioRow = [&](const char* title, const char* goal, const Median& fastT, const Median& literal,
                           double target) {
        const double ratio = literal.cpu / fastT.cpu;
        std::printf("| %s | %s | fast %.1f ms CPU (%.1f ms wall), literal %.0f ms CPU (%.0f ms wall): %.1fx (wall %.1fx) "
                    "| %s",
                    title, goal, fastT.cpu, fastT.wall, literal.cpu, literal.wall, ratio, literal.wall / fastT.wall,
                    verdict(ratio >= target));
    };
    scenarioRow("S1 Atmosphere, linear, no scatter, 8-bit", ">= 20x literal; <= 4x memcpy", s1, s1l, 20.0);
    std::printf("; memcpy %.2f ms wall: fast %.1fx of it, %s |\n", mem.wall, s1.wall / mem.wall,
                verdict(s1.wall / mem.wall <= 4.0));
    scenarioRow("S2 Organic, radial, scatter, 16-bit", ">= 50x literal; <= 25x memcpy", s2, s2l, 50.0);
    std::printf("; fast %.1fx memcpy, %s |\n", s2.wall / mem.wall, verdict(s2.wall / mem.wall <= 25.0));
    scenarioRow("S3 Mineral, linear, scatter, float", ">= 50x literal; <= 22x memcpy", s3, s3l, 50.0);
    std::printf("; fast %.1fx memcpy, %s |\n", s3.wall / mem.wall, verdict(s3.wall / mem.wall <= 22.0));
    comparisonRow("S4 end to end, 1920 x 1080 PNG", ">= 3x faster than ImageMagick", "ImageMagick", png, [&] {
        std::printf("brimvale %.0f ms, ImageMagick %.0f ms wall, medians of 5 pairs: ImageMagick takes %.2fx "
                    "brimvale's time | %s |\n",
                    png.a.seconds * 1e3, png.b.seconds * 1e3, 1.0 / png.ratio, verdict(1.0 / png.ratio >= 3.0));
    });
    comparisonRow("3840 x 2160 float OpenEXR, zip", "<= 1.2x oiiotool writing a gradient frame", "oiiotool", exr, [&] {
        std::printf("brimvale %.0f ms (render and linear encoding included), oiiotool %.0f ms wall, medians of 5 "
                    "pairs: %.2fx | %s |\n",
                    exr.a.seconds * 1e3, exr.b.seconds * 1e3, exr.ratio, verdict(exr.ratio <= 1.2));
    });
    comparisonRow("3840 x 2160 float OpenEXR, zip, scattered", "<= 0.5x oiiotool writing the same pixels", "oiiotool",
                  exrScattered, [&] {
                      std::printf("brimvale %.0f ms (render and linear encoding included), oiiotool %.0f ms wall "
                                  "(reading an uncompressed file of the same pixels included), medians of 5 pairs: "
                                  "%.2fx | %s |\n",
                                  exrScattered.a.seconds * 1e3, exrScattered.b.seconds * 1e3, exrScattered.ratio,
                                  verdict(exrScattered.ratio <= 0.5));
                  });
    std::printf("| scaling, size | linear in pixels, 480 x 270 to 7680 x 4320 | one thread, CPU ns per pixel:");
    for (int i = 0; i < 5; ++i) std::printf(" %s %.2f%s", sizes[i], nsPerPixel[i], i < 4 ? "," : "");
    std::printf(" (largest / smallest %.2f) | %s |\n", hi / lo, verdict(hi / lo <= 1.25));
    std::printf("| scaling, threads | 2 threads >= 1.8x one | wall: 1 thread %.1f ms, 2 threads %.1f ms: %.2fx; a pure "
                "arithmetic loop gains %.2fx on this machine now | %s |\n",
                one.wall, two.wall, one.wall / two.wall, capacity, verdict(one.wall / two.wall >= 1.8));
    std::printf("| memory, render | no allocation per pixel | %ld allocations in a whole 4K render | %s |\n", allocations,
                verdict(allocations == 0));
    if (!memoryMeasured) {
        std::printf("| memory, CLI | peak <= frame buffers + 32 MiB | brimvale CLI not available | not measured |\n");
    } else {
        std::printf("| memory, CLI | peak resident <= its two frame buffers + 32 MiB, every format and size | %s | %s |\n",
                    memoryRow.c_str(), verdict(memoryMet));
    }
    if (haveDir) {
        std::remove(magickOut.c_str());
        for (const char* name : {"/cli.png", "/cli.exr", "/oiio.exr", "/plain.exr"})
            std::remove((std::string(dir) + name).c_str());
        rmdir(dir);
    }
    return 0;
}
