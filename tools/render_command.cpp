#include "render_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atomic_write.h"
#include "display.h"
#include "frame_pattern.h"
#include "host_sim/iteration_pool.h"
#include "image_reader.h"
#include "plugin_host.h"
#include "progress.h"
#include "settings_record.h"

namespace brimvale::cli {

namespace {

// A one-line bar that rewrites itself; only drawn on a terminal.
void drawProgress(std::int64_t done, std::int64_t total) {
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(done * kWidth / total);
    std::fprintf(stderr, "\r[%.*s%*s] %lld/%lld frames", filled, "##############################", kWidth - filled, "",
                 static_cast<long long>(done), static_cast<long long>(total));
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What only the files can tell, before any render: the output's folder takes
// a file, every input frame of the range can be read, and no output would
// replace an input (which it would then record as its own input).
void checkFiles(const RenderJob& job) {
    checkWritable(job.outputPath(job.frames.first));
    if (job.input.image.empty()) return;
    struct stat still{};
    const bool haveStill = !job.input.sequence && stat(job.input.image.c_str(), &still) == 0;
    for (std::int64_t frame = job.frames.first; frame <= job.frames.last; ++frame) {
        const std::string input = job.input.path(frame);
        struct stat in{};
        if (job.input.sequence) {
            if (access(input.c_str(), R_OK) != 0 || stat(input.c_str(), &in) != 0)
                throw UsageError("cannot read input image \"" + input + "\": " + std::strerror(errno));
        } else if (haveStill) {
            in = still;
        } else {
            return;  // the read says why
        }
        const std::string output = job.outputPath(frame);
        struct stat out{};
        if (stat(output.c_str(), &out) == 0 && sameFile(in, out))
            throw UsageError("cannot write \"" + output + "\": it is the input image \"" + input +
                             "\"; choose another output name");
    }
}

// A pattern is read only in a sequence; say so when a still's input names one.
std::string patternHint(const RenderOptions& options) {
    if (!options.frames && options.input && hasFramePattern(*options.input))
        return " (frame patterns are read only with --frames)";
    return {};
}

template <class Read>
auto withHint(const RenderOptions& options, Read&& read) {
    try {
        return read();
    } catch (const UsageError& e) {
        throw UsageError(e.what() + patternHint(options));
    }
}

// The first number of OMP_NUM_THREADS ("4" or "4,2"), 1 to 1024, else 0.
int threadsFromEnvironment() {
    const char* text = std::getenv("OMP_NUM_THREADS");
    if (text == nullptr) return 0;
    long n = 0;
    for (const char* c = text; *c >= '0' && *c <= '9' && n <= 1024; ++c) n = n * 10 + (*c - '0');
    return n >= 1 && n <= 1024 ? static_cast<int>(n) : 0;
}

}  // namespace

void runRender(const RenderOptions& options, const std::string& pluginPath) {
    // The plug-in renders on the iteration threads this tool lends it as its
    // host; an OpenMP runtime in a plug-in reads its count when it loads.
    int threads = parseThreads(options.threads);
    if (threads > 0) setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    else threads = threadsFromEnvironment();
    hostsim::setIterationThreads(threads);
    PluginHost host(pluginPath);
    const std::vector<ParamInfo>& params = host.params();
    const JobSources sources{
        [&params](const std::string& path) {
            const FileStamp stamp = readStamp(path);
            if (stamp.settings.empty())
                throw UsageError("\"" + path + "\" records no settings (only files this tool wrote do)");
            return parseRecord(stamp.settings, params, path);
        },
        [&options](const std::string& path) { return withHint(options, [&] { return imageSize(path); }); }};
    const RenderJob job = makeRenderJob(options, params, sources);
    checkFiles(job);

    const FileStamp stampBase{softwareText(host.version()), {}};
    Image output = allocateImage(job.depth, job.size.width, job.size.height);
    Image input;
    if (job.input.fill) {
        input = filledImage(job.size.width, job.size.height, job.depth, job.input.fill->data());
    } else {
        input = allocateImage(job.depth, job.size.width, job.size.height);
    }

    const bool terminal = isatty(STDERR_FILENO);
    for (std::int64_t frame = job.frames.first; frame <= job.frames.last; ++frame) {
        const auto began = std::chrono::steady_clock::now();
        const std::string path = job.outputPath(frame);
        {
            FrameStatus status(terminal, path);
            if (!job.input.fill && (frame == job.frames.first || job.input.sequence)) {
                status.step("reading the input");
                withHint(options, [&] {
                    readImageInto(job.input.path(frame), input, job.input.encoding, job.file.threads);
                });
            }
            const std::vector<UserValue> values = job.valuesAt(frame);
            status.step("rendering");
            host.render(values, input, output, job.pixelAspect);

            FileStamp stamp = stampBase;
            stamp.settings = recordText(params, recordOf(job, frame, values));
            status.step("writing");
            const double rows = output.height;
            writeImage(path, output, job.file, stamp, [&](std::int32_t done) { status.share(done / rows); });
        }

        if (terminal) {
            if (job.frames.last > job.frames.first)
                drawProgress(frame - job.frames.first + 1, job.frames.last - job.frames.first + 1);
        } else if (job.sequence) {
            // A farm's log: one line per finished frame.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            std::fprintf(stderr, "frame %lld: %s (%.2f s)\n", static_cast<long long>(frame), path.c_str(), seconds);
            std::fflush(stderr);
        }
    }
}

}  // namespace brimvale::cli
