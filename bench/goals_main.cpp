// Runs every benchmark case once (with its repetitions), then prints the table
// of performance goals with the ratios measured in this run: medians of the
// repetitions. Also times ImageMagick and, when given, the command-line
// renderer as separate processes, and counts allocations during a render.
//
// Usage: bench_goals [--cli PATH-TO-BRIMVALE] [Google Benchmark options]
#include <benchmark/benchmark.h>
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
#include "bench/scenarios.h"
#include "engine/fast/render_fast.h"
#include "engine/render_frame.h"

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

// Keeps the median real time (ms) of every case with repetitions.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.str()] = run.GetAdjustedRealTime();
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

// Allocations made by one 4K render of each scenario, after a warm-up render
// that lets the OpenMP runtime set up its threads.
long allocationsPerRender() {
    bench::FramePair<Pixel16> frames(3840, 2160);
    long worst = 0;
    for (auto scenario : {bench::scenarioS1, bench::scenarioS2, bench::scenarioS3}) {
        const RenderSettings s = scenario(3840, 2160);
        renderFrame<Pixel16>(frames.input, frames.output, s);
        const long before = gAllocations.load();
        renderFrame<Pixel16>(frames.input, frames.output, s);
        worst = std::max(worst, gAllocations.load() - before);
    }
    return worst;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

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
        for (const auto& [name, ms] : m) {
            if (name.compare(0, prefix.size(), prefix) == 0 &&
                (name.size() == prefix.size() || name[prefix.size()] == '/')) {
                return ms;
            }
        }
        return -1.0;
    };

    char dir[] = "/tmp/brimvale-bench-XXXXXX";
    const bool haveDir = mkdtemp(dir) != nullptr;
    const std::string magickOut = std::string(dir) + "/magick.png";
    const Process magick =
        haveDir ? timeProcess({"convert", "-size", "1920x1080", "gradient:#ff8c32-#192350", magickOut}, 5) : Process{};
    Process brimvale;
    if (!cli.empty() && haveDir) brimvale = timeProcess({cli, "render", "-o", std::string(dir) + "/cli.png"}, 5);
    const long allocations = allocationsPerRender();

    const double s1 = get("S1/fast"), s1l = get("S1/literal"), mem = get("memcpy");
    const double s2 = get("S2/fast"), s2l = get("S2/literal");
    const double s3 = get("S3/fast"), s3l = get("S3/literal");
    const char* sizes[] = {"480/270", "960/540", "1920/1080", "3840/2160", "7680/4320"};
    const double pixels[] = {480.0 * 270, 960.0 * 540, 1920.0 * 1080, 3840.0 * 2160, 7680.0 * 4320};
    double nsPerPixel[5];
    double lo = 1e30, hi = 0.0;
    for (int i = 0; i < 5; ++i) {
        const std::string size = sizes[i];
        const double ms = get(("scaling/w:" + size.substr(0, size.find('/')) + "/h:" + size.substr(size.find('/') + 1) +
                               "/threads:2").c_str());
        nsPerPixel[i] = ms * 1e6 / pixels[i];
        lo = std::min(lo, nsPerPixel[i]);
        hi = std::max(hi, nsPerPixel[i]);
    }
    const double one = get("scaling/w:3840/h:2160/threads:1");
    const double two = get("scaling/w:3840/h:2160/threads:2");

    std::printf("\nVector kernels: %s. Medians of repetitions, one run; 3840 x 2160 unless stated.\n\n",
                fast::kernelTarget());
    std::printf("| scenario | goal | measured | result |\n|---|---|---|---|\n");
    std::printf("| S1 Atmosphere, linear, no scatter, 8-bit | >= 20x literal; <= 4x memcpy | fast %.1f ms, literal %.0f ms: "
                "%.1fx; memcpy %.2f ms: %.2fx | %s; %s |\n",
                s1, s1l, s1l / s1, mem, s1 / mem, verdict(s1l / s1 >= 20.0), verdict(s1 / mem <= 4.0));
    std::printf("| S2 Organic, radial, scatter, 16-bit | >= 50x literal | fast %.1f ms, literal %.0f ms: %.1fx | %s |\n", s2,
                s2l, s2l / s2, verdict(s2l / s2 >= 50.0));
    std::printf("| S3 Mineral, linear, scatter, float | >= 50x literal | fast %.1f ms, literal %.0f ms: %.1fx | %s |\n", s3,
                s3l, s3l / s3, verdict(s3l / s3 >= 50.0));
    if (magick.seconds < 0) {
        std::printf("| S4 end to end, 1920 x 1080 PNG | < ImageMagick | ImageMagick not available | not measured |\n");
    } else if (brimvale.seconds < 0) {
        std::printf("| S4 end to end, 1920 x 1080 PNG | < ImageMagick | ImageMagick %.0f ms; brimvale CLI not available%s | "
                    "not measured |\n",
                    magick.seconds * 1e3, cli.empty() ? "" : " (render failed)");
    } else {
        std::printf("| S4 end to end, 1920 x 1080 PNG | < ImageMagick | brimvale %.0f ms, ImageMagick %.0f ms: %.2fx | %s |\n",
                    brimvale.seconds * 1e3, magick.seconds * 1e3, magick.seconds / brimvale.seconds,
                    verdict(brimvale.seconds < magick.seconds));
    }
    std::printf("| scaling, size | linear in pixels, 480 x 270 to 7680 x 4320 | ns per pixel:");
    for (int i = 0; i < 5; ++i) std::printf(" %s %.2f%s", sizes[i], nsPerPixel[i], i < 4 ? "," : "");
    std::printf(" (spread %.2fx) | %s |\n", hi / lo, verdict(hi / lo <= 1.25));
    std::printf("| scaling, threads | 2 threads >= 1.8x one | 1 thread %.1f ms, 2 threads %.1f ms: %.2fx | %s |\n", one,
                two, one / two, verdict(one / two >= 1.8));
    std::printf("| memory, render | no allocation per pixel | %ld allocations in a whole 4K render | %s |\n", allocations,
                verdict(allocations == 0));
    if (brimvale.seconds < 0) {
        std::printf("| memory, CLI | peak <= two frames + 32 MiB | brimvale CLI not available | not measured |\n");
    } else {
        const double limitMiB = 2.0 * 1920 * 1080 * 4 / 1048576.0 + 32.0;
        std::printf("| memory, CLI | peak <= two frames + 32 MiB (%.1f MiB) | peak resident %.1f MiB | %s |\n", limitMiB,
                    brimvale.peakKiB / 1024.0, verdict(brimvale.peakKiB / 1024.0 <= limitMiB));
    }
    if (haveDir) {
        std::remove(magickOut.c_str());
        std::remove((std::string(dir) + "/cli.png").c_str());
        rmdir(dir);
    }
    return 0;
}
