/*
 * Plays the host's side of a render in a test process. A TestHost installs itself as the calling
 * thread's current host, and the static callbacks the effect receives find their switches and
 * counters through that thread-local pointer. Commands go straight to the effect's entry point
 * with the host's records, or through a pre-render and render pair built from a SmartFrame. Frames
 * and parameter sets supply deterministic pixels and poisoned definitions, so two runs can be
 * compared byte by byte. A host must outlive the calls made through it, and nested hosts on one
 * thread must end in reverse order of creation.
 */
#include "support/host/test_host.h"

#include "plugin/param_defaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#include <tlhelp32.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#endif

#include "host/stand_in/iteration_pool.h"
#include "host/stand_in/poison.h"

namespace brimvale::testhost {

namespace {

// Suite functions carry no context: they serve the host most recently
// created on the calling thread.
thread_local TestHost* current = nullptr;
// Atomic because several threads without a host may call abort at once. Nothing here resets it, so
// a test compares the count before and after its own work.
std::atomic<int> offThreadAborts{0};

template <class Fn>
Fn symbol(void* library, const char* name) {
#if defined(_WIN32)
    // Through void*: a direct cast from FARPROC warns of mismatched function types.
    void* address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    void* address = dlsym(library, name);
#endif
    // Throwing here makes a missing export fail at load time instead of as a call through a null
    // pointer later.
    if (address == nullptr) throw std::runtime_error(std::string("plug-in lacks ") + name);
    return reinterpret_cast<Fn>(address);
}

Plugin load() {
#if defined(_WIN32)
    void* library = LoadLibraryA(pluginPath());
#else
    // RTLD_NOW resolves the library's undefined functions here, so an unresolved one fails the
    // load rather than a later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries
    // loaded afterwards.
    void* library = dlopen(pluginPath(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (library == nullptr) throw std::runtime_error(std::string("cannot load ") + pluginPath());
    // Never unloaded: popup choice strings point into the library.
    return {symbol<EffectMainFn>(library, "EffectMain"),
            symbol<PluginDataEntryFn>(library, "PluginDataEntryFunction")};
}

// Keys both count maps, so versions of one suite are counted apart: name "S" with version 2 gives
// "S/2". Acquire and release must build the key the same way for their counts to be comparable.
std::string suiteKey(const char* name, A_long version) { return std::string(name) + "/" + std::to_string(version); }

}  // namespace

// Static members, so their addresses fit the plain function pointers in the host records. All but
// abort dereference current unchecked and therefore need a live host on the calling thread.
struct Callbacks {
    static SPErr acquireSuite(const char* name, int version, const void** suite) {
        TestHost& host = *current;
        SuiteMode mode;
        const void* offered;
        if (std::strcmp(name, kPFANSISuite) == 0 && version == kPFANSISuiteVersion1) {
            mode = host.ansiSuite;
            offered = &host.ansiSuite_;
        } else if (std::strcmp(name, kPFWorldSuite) == 0 && version == kPFWorldSuiteVersion2) {
            mode = host.worldSuite;
            offered = &host.worldSuite_;
        } else if (std::strcmp(name, kPFIterate8Suite) == 0 && version == kPFIterate8SuiteVersion1) {
            // One table per suite version, static so that the pointer handed out stays valid after
            // the host that served it is gone.
            static const PF_Iterate8Suite1 iterate = hostsim::iterateSuite<PF_Iterate8Suite1>();
            mode = host.iterateSuite;
            offered = &iterate;
        } else if (std::strcmp(name, kPFIterate8Suite) == 0 && version == kPFIterate8SuiteVersion2) {
            static const PF_Iterate8Suite2 iterate = hostsim::iterateSuite<PF_Iterate8Suite2>();
            mode = host.iterateSuite;
            offered = &iterate;
        } else {
            return hostsim::kSuiteNotFound;
        }
        // A refused request returns before the count and leaves *suite unwritten. A Null one is
        // counted as acquired, because the effect was told it succeeded.
        if (mode == SuiteMode::Unavailable) return hostsim::kSuiteNotFound;
        ++host.acquired[suiteKey(name, version)];
        *suite = mode == SuiteMode::Null ? nullptr : offered;
        return PF_Err_NONE;
    }

    static SPErr releaseSuite(const char* name, int version) {
        TestHost& host = *current;
        // Counted before the hook runs, so onRelease already sees this release in the map.
        ++host.released[suiteKey(name, version)];
        if (host.onRelease) host.onRelease(name);
        return PF_Err_NONE;
    }

    static A_char* strcpy(A_char* dest, const A_char* src) {
        ++current->strcpyCalls;
        return hostsim::ansiStrcpy(dest, src);
    }

    static PF_Err abort(PF_ProgPtr /*effect_ref*/) {
        TestHost* host = current;
        // A worker thread has no current host, so its call is counted process-wide and answered
        // with "go on", even if some host has userStopped set.
        if (host == nullptr) {
            ++offThreadAborts;
            return PF_Err_NONE;
        }
        ++host->abortCalls;
        return host->userStopped ? PF_Interrupt_CANCEL : PF_Err_NONE;
    }

    // The test chooses the format, whatever the world.
    static PF_Err getPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) {
        // Kept so a test can check which world the effect asked about; the pointer is not followed
        // here.
        current->pixelFormatWorld = world;
        *format = current->pixelFormat;
        return PF_Err_NONE;
    }
};

const char* pluginPath() {
    const char* path = std::getenv("BRIMVALE_PLUGIN_PATH");
    // A variable that is set but empty counts as unset and falls back to the path compiled in.
    return path != nullptr && *path != '\0' ? path : BRIMVALE_PLUGIN_PATH;
}

const Plugin& plugin() {
    // The static is initialised once even with several threads arriving together. If load()
    // throws, it stays uninitialised and the next call tries again.
    static const Plugin loaded = load();
    return loaded;
}

std::vector<std::uint8_t> piplBytes() {
    std::ifstream file(BRIMVALE_PIPL_PATH, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " BRIMVALE_PIPL_PATH);
    // Stream buffer iterators read raw characters without skipping whitespace, so bytes such as
    // 0x20 or 0x0A survive.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

constexpr A_long kApplicationId = 0x46584354;  // 'FXCT', the compositing host

TestHost::TestHost()
    : records_({&Callbacks::acquireSuite, &Callbacks::releaseSuite, &Callbacks::strcpy, &hostsim::recordAddParam,
                &Callbacks::abort},
               hostsim::effectRefOf(recorder), kApplicationId),
      ansiSuite_(hostsim::ansiSuite()),
      worldSuite_(hostsim::worldSuite(&Callbacks::getPixelFormat)),
      previous_(current) {
    // previous_ took the old value in the initialiser list, before this line replaces it; the
    // destructor puts it back.
    current = this;
    // The hook runs before the answer is chosen, so it can throw or change failAddParamAt for this
    // very call. Calls count from 1, so the default 0 matches none.
    recorder.answer = [this](int call, const AddedParam&) {
        if (onAddParam) onAddParam(call);
        return call == failAddParamAt ? addParamError : PF_Err_NONE;
    };
}

TestHost::~TestHost() { current = previous_; }

PF_Err TestHost::call(PF_Cmd cmd, PF_ParamDef** params, PF_LayerDef* output) {
    // Only a render with an output gets a layer description; other commands see the records as the
    // test left them.
    if (cmd == PF_Cmd_RENDER && output != nullptr)
        hostsim::describeLayer(in, layer ? *layer : hostsim::LayerDescription{output->width, output->height});
    return (entry != nullptr ? entry : plugin().effectMain)(cmd, &in, &out, params, output, nullptr);
}

A_short bitdepthOf(PF_PixelFormat format) {
    return format == PF_PixelFormat_ARGB128 ? 32 : format == PF_PixelFormat_ARGB64 ? 16 : 8;
}

PF_Err TestHost::renderSmart(const hostsim::SmartFrame& frame, hostsim::SmartLog* log) {
    hostsim::describeLayer(in, layer ? *layer : hostsim::LayerDescription{frame.refWidth, frame.refHeight});
    // Comes after describeLayer, so the description cannot overwrite the poison.
    hostsim::poisonClassicOnly(in);
    hostsim::SmartHost smart(frame);
    const EffectMainFn effect = entry != nullptr ? entry : plugin().effectMain;
    PF_Err err = smart.preRender(effect, in, out);
    // Render is skipped when pre-render fails, and that error is returned. The log is copied out
    // either way, so a failed run can still be inspected.
    if (err == PF_Err_NONE) err = smart.render(effect, in, out);
    if (log != nullptr) *log = smart.log;
    return err;
}

hostsim::SmartFrame smartFrame(PF_ParamDef** params, const PF_EffectWorld& output, PF_PixelFormat format,
                               A_long left, A_long top) {
    const PF_LayerDef& input = params[PARAM_INPUT]->u.ld;
    hostsim::SmartFrame frame;
    // The definitions are copied, so later changes to the frame's values leave the caller's
    // parameters as they were. Pointers inside them are still shared.
    for (int i = 0; i < PARAM_COUNT; ++i) frame.values.push_back(*params[i]);
    frame.inputData = input.data;
    frame.inputRowBytes = input.rowbytes;
    frame.inputWidth = input.width;
    frame.inputHeight = input.height;
    frame.inputLeft = left;
    frame.inputTop = top;
    frame.outputData = output.data;
    frame.outputRowBytes = output.rowbytes;
    frame.format = format;
    frame.bitdepth = bitdepthOf(format);
    // Edges are left, top, right and bottom, the last two exclusive: left -10 with a width of 256
    // gives -10 to 246.
    frame.request = {left, top, left + output.width, top + output.height};
    frame.refWidth = output.width;
    frame.refHeight = output.height;
    return frame;
}

PF_Err TestHost::renderSmart(PF_ParamDef** params, PF_LayerDef* output, hostsim::SmartLog* log) {
    const hostsim::LayerDescription described = layer ? *layer : hostsim::LayerDescription{output->width, output->height};
    // The buffer's corner lies at minus the origin: with originX 10, buffer column 0 is layer
    // column -10.
    hostsim::SmartFrame frame = smartFrame(params, *output, pixelFormat, -described.originX, -described.originY);
    // Points move from the buffer's pixels to the layer's.
    for (const int point : {PARAM_START_POINT, PARAM_END_POINT}) {
        // Points are 16.16 fixed, so one pixel is 65536. With originX 10, a point at buffer x 100
        // (6553600) becomes layer x 90 (5898240).
        frame.values[point].u.td.x_value -= described.originX * 65536;
        frame.values[point].u.td.y_value -= described.originY * 65536;
    }
    frame.refWidth = described.width;
    frame.refHeight = described.height;
    frame.pixelAspect = described.pixelAspect;
    return renderSmart(frame, log);
}

int abortCallsOffThread() { return offThreadAborts.load(); }

// The thread starts at once, which is sound because thread_ is the last member declared: the
// mutex, condition and flags that loop() uses already exist.
HostThread::HostThread() : thread_([this] { loop(); }) {}

HostThread::~HostThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        end_ = true;
    }
    changed_.notify_all();
    // Joining waits for a job still running. The lock above is released first, since loop() needs
    // the mutex to see end_.
    thread_.join();
}

// Holds one job at a time. The job runs with mutex_ held, so it must not call run() on the same
// object, and an exception leaving it ends the process.
void HostThread::run(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = std::move(job);
    pending_ = true;
    changed_.notify_all();
    // Both directions share one condition variable, so each side waits on its own predicate and
    // ignores wakeups meant for the other.
    changed_.wait(lock, [&] { return !pending_; });
}

void HostThread::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return pending_ || end_; });
        // Reached with nothing pending only when end_ is set; a job handed over before the end is
        // still run first.
        if (!pending_) return;
        job_();
        pending_ = false;
        changed_.notify_all();
    }
}

int processThreads() {
    int count = 0;
#if defined(_WIN32)
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize holds the structure's size.
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    // The snapshot lists the threads of the whole system, so entries are filtered by owning
    // process.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == self;
    CloseHandle(snapshot);
#else
    // The directory has one entry per thread, named by its number; skipping names that start with
    // a dot leaves out "." and "..". A failure gives -1, which no real count can be.
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    while (const dirent* e = readdir(tasks)) count += e->d_name[0] != '.';
    closedir(tasks);
#endif
    return count;
}

PixelBuffer Frame::view() const {
    return {world.data, world.rowbytes, world.width, world.height};
}

bool Frame::sameBytes(const Frame& other) const {
    // Sizes are compared first, so memcmp never reads past the shorter buffer. Row padding and the
    // tail of the storage take part.
    return byteSize() == other.byteSize() && std::memcmp(bytes(), other.bytes(), byteSize()) == 0;
}

namespace {

// A small linear congruential sequence: the frames only need variety.
struct Pattern {
    std::uint32_t state;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    // Takes the top byte, because the low bits of a generator modulo 2^32 repeat after short
    // periods.
    std::uint8_t u8() { return static_cast<std::uint8_t>(next() >> 24); }
    // The remainder covers 0 to 32768 inclusive, 32768 being full scale at this depth.
    std::uint16_t u16() { return static_cast<std::uint16_t>((next() >> 8) % 32769u); }
    // 24 random bits fit a float's significand exactly, so the result runs from 0 to just below 1
    // without rounding up to it.
    float unit() { return static_cast<float>(next() >> 8) * 0x1p-24f; }
};

// Braced initialisers are evaluated left to right, so the draws reach the channels in the same
// order on every compiler.
void fill(Pattern& p, Pixel8& px) { px = {p.u8(), p.u8(), p.u8(), p.u8()}; }
void fill(Pattern& p, Pixel16& px) { px = {p.u16(), p.u16(), p.u16(), p.u16()}; }
void fill(Pattern& p, PixelFloat& px) { px = {p.unit(), p.unit(), p.unit(), p.unit()}; }

}  // namespace

template <class Pixel>
Frame makeFrame(int width, int height, int paddingPixels, std::uint32_t seed) {
    Frame frame;
    const std::size_t rowBytes = static_cast<std::size_t>(width + paddingPixels) * sizeof(Pixel);
    // Rounds up to whole 8-byte words and adds one more: 3 rows of 12 bytes are 36 bytes, 5 words,
    // 6 with the extra. The bytes after the last row stay zero.
    frame.storage.assign((rowBytes * static_cast<std::size_t>(height) + 7) / 8 + 1, 0);
    frame.world = hostsim::layerWorld(frame.storage.data(), static_cast<A_long>(rowBytes), width, height);
    Pattern pattern{seed};
    auto* base = reinterpret_cast<unsigned char*>(frame.storage.data());
    for (int r = 0; r < height; ++r) {
        auto* row = reinterpret_cast<Pixel*>(base + static_cast<std::size_t>(r) * rowBytes);
        // Padding pixels draw from the sequence too, so the same seed with another padding gives
        // different pixels from the second row on.
        for (int c = 0; c < width + paddingPixels; ++c) fill(pattern, row[c]);
    }
    return frame;
}

// The template's body is visible only here, so other sources link against these three instances.
template Frame makeFrame<Pixel8>(int, int, int, std::uint32_t);
template Frame makeFrame<Pixel16>(int, int, int, std::uint32_t);
template Frame makeFrame<PixelFloat>(int, int, int, std::uint32_t);

Frame makeFrame(PF_PixelFormat format, int width, int height, int paddingPixels, std::uint32_t seed) {
    if (format == PF_PixelFormat_ARGB128) return makeFrame<PixelFloat>(width, height, paddingPixels, seed);
    if (format == PF_PixelFormat_ARGB64) return makeFrame<Pixel16>(width, height, paddingPixels, seed);
    return makeFrame<Pixel8>(width, height, paddingPixels, seed);
}

Frame::Frame(const Frame& other) : storage(other.storage), world(other.world) {
    // Without this the copy's world would still point at the other frame's pixels, and rendering
    // into it would change the original.
    world.data = reinterpret_cast<PF_PixelPtr>(storage.data());
}

Frame& Frame::operator=(const Frame& other) {
    storage = other.storage;
    world = other.world;
    world.data = reinterpret_cast<PF_PixelPtr>(storage.data());
    return *this;
}

PF_ParamDef** ParamSet::list() {
    // Refilled on every call, because a copied or returned set carries pointers to the definitions
    // of the set it came from. The result is valid while this set stays in place.
    for (std::size_t i = 0; i < defs.size(); ++i) pointers[i] = &defs[i];
    return pointers.data();
}

// Only the values are set: the effect reads nothing else at render time.
ParamSet defaultParams(const PF_EffectWorld& input) {
    ParamSet set;
    // Poison goes in first so that the input layer and the defaults written next survive it.
    for (PF_ParamDef& def : set.defs) hostsim::poison(def);
    set[PARAM_INPUT].u.ld = input;
    for (const ParamEntry& e : kParamTable) defaults::setDefaultValue(e, set[e.position], input.width, input.height);
    return set;
}

PF_Err renderSmallFrame(EffectMainFn entry) {
    TestHost host;
    host.entry = entry;
    const Frame input = makeFrame<Pixel8>(256, 64, 0, 1);
    Frame output = makeFrame<Pixel8>(256, 64, 0, 2);
    // Input and output have the same size, so defaults computed from either agree; the next line
    // then swaps in the real input.
    ParamSet params = defaultParams(output.world);
    params[PARAM_INPUT].u.ld = input.world;
    params[PARAM_SCATTER].u.fs_d.value = 50.0;
    return host.call(PF_Cmd_RENDER, params.list(), &output.world);
}

}  // namespace brimvale::testhost
