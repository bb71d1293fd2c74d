// A stand-in for the compositing host: builds the records the host passes
// with each command (whole and poisoned, host/stand_in/), serves the suites the
// effect asks for (with switches to refuse them), records what the effect
// declares, and drives the real plug-in library loaded at run time.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/pixel_buffer.h"
#include "host/effect_api.h"
#include "plugin/param_table.h"
#include "host/stand_in/host_records.h"
#include "host/stand_in/smart_host.h"
#include "host/stand_in/stand_ins.h"

namespace brimvale::testhost {

using EffectMainFn = PF_Err (*)(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);
using PluginDataEntryFn = PF_Err (*)(PF_PluginDataPtr, PF_PluginDataCB, SPBasicSuite*, const char*,
                                     const char*);

// The plug-in library, loaded once per process; throws if it cannot be.
struct Plugin {
    EffectMainFn effectMain;
    PluginDataEntryFn pluginDataEntry;
};
const Plugin& plugin();

// The library plugin() loads: $BRIMVALE_PLUGIN_PATH when set (an installed
// copy), else the one this build made.
const char* pluginPath();

// The registration resource's bytes as the build wrote them.
std::vector<std::uint8_t> piplBytes();

enum class SuiteMode {
    Available,
    Unavailable,  // AcquireSuite returns an error
    Null,         // AcquireSuite succeeds but hands back no suite
};

using hostsim::AddedParam;

// Suite callbacks carry no context, so they serve the host most recently
// created on the calling thread; make one host per thread.
class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // A render also describes the layer in PF_InData: `layer`, or by default
    // a layer of the output's size at full resolution with square pixels.
    PF_Err call(PF_Cmd cmd, PF_ParamDef** params = nullptr, PF_LayerDef* output = nullptr);

    // Renders through the smart pair what call(PF_Cmd_RENDER, params, output)
    // renders: the same buffers, depth and values, with the input and the
    // output placed on the layer at the layer's origin (negative where an
    // earlier effect expanded it) and points in layer coordinates. No
    // parameter array is passed; `log`, when given, gets what the host saw.
    PF_Err renderSmart(PF_ParamDef** params, PF_LayerDef* output, hostsim::SmartLog* log = nullptr);
    // The same pair for a frame described whole.
    PF_Err renderSmart(const hostsim::SmartFrame& frame, hostsim::SmartLog* log = nullptr);

    // Switches.
    SuiteMode ansiSuite = SuiteMode::Available;
    SuiteMode worldSuite = SuiteMode::Available;
    SuiteMode iterateSuite = SuiteMode::Available;  // versions 1 and 2, on the shared pool
    std::optional<hostsim::LayerDescription> layer;
    std::atomic<bool> userStopped{false};  // abort answers PF_Interrupt_CANCEL from then on
    EffectMainFn entry = nullptr;          // another copy of EffectMain; null: plugin()'s
    PF_PixelFormat pixelFormat = PF_PixelFormat_ARGB32;
    int failAddParamAt = 0;  // the n-th add_param call (from 1) fails; 0: none
    PF_Err addParamError = PF_Err_OUT_OF_MEMORY;
    std::function<void(int call)> onAddParam;          // may throw into the effect
    std::function<void(const std::string&)> onRelease;  // suite name

    // Records.
    hostsim::ParamRecorder recorder;
    std::vector<AddedParam>& added = recorder.added;  // every add_param call, the refused one included
    int strcpyCalls = 0;
    std::map<std::string, int> acquired;  // "name/version" -> count
    std::map<std::string, int> released;
    const PF_EffectWorld* pixelFormatWorld = nullptr;
    std::atomic<int> abortCalls{0};

private:
    friend struct Callbacks;
    hostsim::HostRecords records_;
    PF_ANSICallbacksSuite1 ansiSuite_;
    PF_WorldSuite2 worldSuite_;
    TestHost* previous_;

public:
    // What the host passes; tests may change any field before a call.
    PF_InData& in = records_.in;
    PF_OutData& out = records_.out;
};

// A host thread that stays alive between the jobs it is handed, as a host's
// render threads do; it ends with the object.
class HostThread {
public:
    HostThread();
    ~HostThread();
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;
    // Runs `job` on the thread and waits for it to finish.
    void run(std::function<void()> job);

private:
    void loop();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    bool end_ = false;
    std::thread thread_;
};

// Threads of this process now (Linux: /proc/self/task; Windows: a toolhelp
// snapshot).
int processThreads();

// Calls of abort on a thread with no host of its own (not the thread the
// host called the effect on), in the whole process.
int abortCallsOffThread();

// A frame buffer with its storage; rows may be padded, and the padding and
// one guard word after the last row hold the pattern too, so sameBytes sees
// a write outside the frame. The world's members other than data, rowbytes,
// width and height are poisoned. A copy's world points at its own storage.
struct Frame {
    Frame() = default;
    Frame(const Frame& other);
    Frame& operator=(const Frame& other);
    Frame(Frame&&) noexcept = default;  // the storage moves, the world's pointer stays right
    Frame& operator=(Frame&&) noexcept = default;
    std::vector<std::uint64_t> storage;  // 8-byte aligned, enough for every depth
    PF_EffectWorld world = hostsim::layerWorld(nullptr, 0, 0, 0);
    PixelBuffer view() const;
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(storage.data()); }
    std::size_t byteSize() const { return storage.size() * sizeof(std::uint64_t); }
    bool sameBytes(const Frame& other) const;
};

// A frame filled with a deterministic pattern of in-range pixels.
template <class Pixel>
Frame makeFrame(int width, int height, int paddingPixels, std::uint32_t seed);
// The same at the depth of a pixel format.
Frame makeFrame(PF_PixelFormat format, int width, int height, int paddingPixels, std::uint32_t seed);

// The parameter values the host hands to a render; the array of pointers is
// what EffectMain receives. Every member but the values is poisoned.
struct ParamSet {
    std::array<PF_ParamDef, PARAM_COUNT> defs{};
    std::array<PF_ParamDef*, PARAM_COUNT> pointers{};
    PF_ParamDef** list();
    PF_ParamDef& operator[](int position) { return defs[static_cast<std::size_t>(position)]; }
};

// The effect's default values on a layer of the input's size, as the host
// delivers them: points in 16.16 pixels, sliders in their own units.
ParamSet defaultParams(const PF_EffectWorld& input);

// A 256 x 64 8-bit render with Scatter on, through another copy of
// EffectMain (one a test loaded itself), on a host of the calling thread.
PF_Err renderSmallFrame(EffectMainFn entry);

constexpr PF_Fixed fixed(double value) { return static_cast<PF_Fixed>(value * 65536.0); }

// The project depth a pixel format belongs to: 8, 16 or 32.
A_short bitdepthOf(PF_PixelFormat format);

// What a smart host holds for one frame of these values: the input and the
// output buffers with their top-left corners at (left, top) on the layer,
// the request the output's rectangle, the layer the output's size.
hostsim::SmartFrame smartFrame(PF_ParamDef** params, const PF_EffectWorld& output, PF_PixelFormat format,
                               A_long left = 0, A_long top = 0);

}  // namespace brimvale::testhost
