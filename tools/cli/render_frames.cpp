#include "render_frames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "atomic_write.h"
#include "display.h"
#include "existing_output.h"
#include "host/stand_in/iteration_pool.h"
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

// The identity of the input frame of `frame` (none for a fill, or when the
// file is not there: the read says why).
std::optional<FileIdentity> inputIdentity(const RenderJob& job, std::int64_t frame) {
    if (job.input.image.empty()) return std::nullopt;
    struct stat st{};
    if (stat(job.input.path(frame).c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::int64_t>(st.st_size),
                        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The files found under the output names, by frame; a frame absent has none.
using FoundOutputs = std::map<std::int64_t, ExistingOutput>;

bool keeps(const FoundOutputs& found, std::int64_t frame) {
    const auto at = found.find(frame);
    return at != found.end() && at->second.state == Existing::Complete;
}

// What only the files can tell, before any render: the output's folder takes
// a file, every input frame to render can be read, and no output would
// replace an input (which it would then record as its own input).
void checkFiles(const RenderJob& job, const FoundOutputs& found) {
    std::int64_t firstRendered = job.frames.first;
    while (firstRendered <= job.frames.last && keeps(found, firstRendered)) ++firstRendered;
    if (firstRendered > job.frames.last) return;
    checkWritable(job.outputPath(firstRendered));
    if (job.input.image.empty()) return;
    struct stat still{};
    const bool haveStill = !job.input.sequence && stat(job.input.image.c_str(), &still) == 0;
    for (std::int64_t frame = firstRendered; frame <= job.frames.last; ++frame) {
        if (keeps(found, frame)) continue;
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

// What is already under the output names of the range (with --skip-existing;
// without it nothing is looked at), by frame: only the frames that have a
// file, so that a long range costs no memory. Each complete file, which is
// left alone, gets its line on standard error, so that a farm's log shows
// what a retry kept.
FoundOutputs examineOutputs(const RenderJob& job, const std::vector<ParamInfo>& params, const std::string& software,
                            bool terminal) {
    FoundOutputs found;
    if (!job.skipExisting) return found;
    for (std::int64_t frame = job.frames.first; frame <= job.frames.last; ++frame) {
        const std::string path = job.outputPath(frame);
        struct stat st{};
        if (stat(path.c_str(), &st) != 0) continue;  // nothing there: rendered
        ExistingOutput e;
        {
            FrameStatus status(terminal, path);
            status.step("checking the file there");
            e = examineOutput(path, stampOf(job, frame, params, software, inputIdentity(job, frame)), job.size,
                              job.depth);
        }
        if (e.state == Existing::Missing) continue;
        found.emplace(frame, e);
        if (e.state != Existing::Complete) continue;
        if (job.sequence) std::fprintf(stderr, "frame %lld: %s kept (complete)\n", static_cast<long long>(frame), path.c_str());
        else std::fprintf(stderr, "%s kept (complete)\n", path.c_str());
        std::fflush(stderr);
    }
    return found;
}

// The first number of OMP_NUM_THREADS ("4", or "4,2" for nested teams),
// 0 when it is unset or empty. Throws UsageError for anything else, which
// the OpenMP runtime would otherwise ignore without a word.
int threadsFromEnvironment() {
    const char* text = std::getenv("OMP_NUM_THREADS");
    if (text == nullptr || *text == '\0') return 0;
    const std::string all = text;
    const std::string first = all.substr(0, all.find(','));
    long n = 0;
    bool number = !first.empty() && first.size() <= 5;
    for (const char c : first) {
        if (c < '0' || c > '9') number = false;
        else n = n * 10 + (c - '0');
    }
    if (!number || n < 1 || n > 1024)
        throw UsageError("OMP_NUM_THREADS must be a thread count from 1 to 1024 (or a list such as 4,2), got \"" + all +
                         "\"; correct it, unset it or give --threads N");
    return static_cast<int>(n);
}

}  // namespace

void lendThreads(int threads) {
    // The plug-in renders on the iteration threads this tool lends it as its
    // host; an OpenMP runtime in a plug-in reads its count when it loads.
    if (threads > 0) setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    else threads = threadsFromEnvironment();
    hostsim::setIterationThreads(threads);
}

JobSources fileSources(const std::vector<ParamInfo>& params) {
    return {[&params](const std::string& path) {
                const FileStamp stamp = readStamp(path);
                if (stamp.settings.empty())
                    throw UsageError("\"" + path + "\" records no settings (only files this tool wrote do)");
                return parseRecord(stamp.settings, params, path);
            },
            [](const std::string& path, const InputReading& reading) { return imageSize(path, reading); }};
}

void runRender(const RenderJob& job, PluginHost& host) {
    const std::vector<ParamInfo>& params = host.params();
    const std::string software = softwareText(host.version());
    const bool terminal = isatty(STDERR_FILENO);
    const FoundOutputs found = examineOutputs(job, params, software, terminal);
    checkFiles(job, found);
    if (!job.file.colorspace.empty()) {
        Image probe = allocateImage(Depth::F32, 1, 1);  // an unknown name fails before any render
        convertFrame(probe, job.file.colorspace);
    }
    const std::int64_t toRender =
        job.frames.last - job.frames.first + 1 -
        std::count_if(found.begin(), found.end(), [](const auto& f) { return f.second.state == Existing::Complete; });
    if (toRender == 0) return;

    // Two frames, the input layer and the output, are needed at once.
    Image output = allocateImage(job.depth, job.size.width, job.size.height, 2);
    Image input;
    if (job.input.fill) {
        input = filledImage(job.size.width, job.size.height, job.depth, job.input.fill->data(), 2);
    } else {
        input = allocateImage(job.depth, job.size.width, job.size.height, 2);
    }

    std::int64_t rendered = 0;
    bool inputRead = false;
    std::optional<FileIdentity> inputFile;  // of the input frame read last
    for (std::int64_t frame = job.frames.first; frame <= job.frames.last; ++frame) {
        if (keeps(found, frame)) continue;
        const auto before = found.find(frame);  // a file to replace, if any
        const auto began = std::chrono::steady_clock::now();
        const std::string path = job.outputPath(frame);
        {
            FrameStatus status(terminal, path);
            if (!job.input.fill && (!inputRead || job.input.sequence)) {
                status.step("reading the input");
                inputFile = inputIdentity(job, frame);
                try {
                    readImageInto(job.input.path(frame), input, job.input.reading, job.file.threads);
                } catch (const UsageError& e) {
                    throw UsageError(e.what() + job.input.readHint());
                }
                inputRead = true;
            }
            status.step("rendering");
            host.render(job.valuesAt(frame), input, output, job.pixelAspect);
            if (!job.file.colorspace.empty()) convertFrame(output, job.file.colorspace);
            status.step("writing");
            const double rows = output.height;
            writeImage(path, output, job.file, stampOf(job, frame, params, software, inputFile),
                       [&](std::int32_t done) { status.share(done / rows); });
        }

        ++rendered;
        if (terminal) {
            if (toRender > 1) drawProgress(rendered, toRender);
        } else if (job.sequence) {
            // A farm's log: one line per finished frame, and what it replaced.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const std::string replaced =
                before != found.end() ? ", replaced a file that " + before->second.what : std::string();
            std::fprintf(stderr, "frame %lld: %s (%.2f s)%s\n", static_cast<long long>(frame), path.c_str(), seconds,
                         replaced.c_str());
            std::fflush(stderr);
        }
    }
}

}  // namespace brimvale::cli
