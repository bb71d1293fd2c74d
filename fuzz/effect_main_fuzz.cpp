// EffectMain, driven through the test host, with arbitrary command codes and
// arbitrary parameter values: any double in each slider, any 16.16 point and
// angle, any popup integer, any colour, any reported pixel format; any layer
// record (size, downsample factors, pixel aspect ratio, origin), the
// iteration suite offered, refused or null, the user stopping the render, and
// the smart pair with its input and request anywhere near each other.
#include <cstdint>
#include <cstring>

#include "support/host/test_host.h"

using namespace brimvale;
using namespace brimvale::testhost;

namespace {

struct Reader {
    const std::uint8_t* data;
    size_t size;
    template <class T>
    T take() {
        T value{};
        const size_t n = size < sizeof value ? size : sizeof value;
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

PF_Cmd command(Reader& in) {
    const std::uint8_t choice = in.take<std::uint8_t>();
    switch (choice % 6) {
        case 0:
            return PF_Cmd_ABOUT;
        case 1:
            return PF_Cmd_GLOBAL_SETUP;
        case 2:
            return PF_Cmd_PARAMS_SETUP;
        case 5:
            return static_cast<PF_Cmd>(in.take<std::int32_t>());
        default:
            return PF_Cmd_RENDER;
    }
}

Frame frame(PF_PixelFormat format, int width, int height, int padding, std::uint32_t seed) {
    if (format == PF_PixelFormat_ARGB128) return makeFrame<PixelFloat>(width, height, padding, seed);
    if (format == PF_PixelFormat_ARGB64) return makeFrame<Pixel16>(width, height, padding, seed);
    return makeFrame<Pixel8>(width, height, padding, seed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Reader in{data, size};
    const PF_Cmd cmd = command(in);
    const std::uint8_t switches = in.take<std::uint8_t>();
    static constexpr PF_PixelFormat kFormats[] = {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64,
                                                  PF_PixelFormat_ARGB128, PF_PixelFormat_INVALID};

    TestHost host;
    host.pixelFormat = kFormats[switches & 3];
    host.worldSuite = (switches & 4) ? SuiteMode::Unavailable : SuiteMode::Available;
    host.ansiSuite = (switches & 8) ? SuiteMode::Null : SuiteMode::Available;
    host.failAddParamAt = (switches >> 4);  // 0: every parameter accepted
    if (switches & 0x80) host.in.appl_id = in.take<A_long>();

    const int outW = in.take<std::uint8_t>() % 12;
    const int outH = in.take<std::uint8_t>() % 12;
    const int inW = in.take<std::uint8_t>() % 16;
    const int inH = in.take<std::uint8_t>() % 16;
    Frame input = frame(host.pixelFormat, inW, inH, switches & 1, 1u);
    Frame output = frame(host.pixelFormat, outW, outH, 0, 2u);

    ParamSet params = defaultParams(output.world);
    params[PARAM_INPUT].u.ld = input.world;
    // Every parameter of the table, a kind at a time in position order, so
    // that the committed seeds keep their meaning.
    for (PF_ParamType kind : {PF_Param_POPUP, PF_Param_COLOR, PF_Param_POINT, PF_Param_ANGLE, PF_Param_FLOAT_SLIDER}) {
        for (const ParamEntry& e : kParamTable) {
            if (e.kind != kind) continue;
            PF_ParamDef& p = params[e.position];
            switch (kind) {
                case PF_Param_POPUP: p.u.pd.value = in.take<A_long>(); break;
                case PF_Param_COLOR: p.u.cd.value = in.take<PF_Pixel>(); break;
                case PF_Param_POINT:
                    p.u.td.x_value = in.take<PF_Fixed>();
                    p.u.td.y_value = in.take<PF_Fixed>();
                    break;
                case PF_Param_ANGLE: p.u.ad.value = in.take<PF_Fixed>(); break;
                default: p.u.fs_d.value = in.take<PF_FpLong>(); break;
            }
        }
    }

    // After the values, so that inputs without these bytes render as before.
    const std::uint8_t host2 = in.take<std::uint8_t>();
    static constexpr SuiteMode kModes[] = {SuiteMode::Available, SuiteMode::Unavailable, SuiteMode::Null,
                                           SuiteMode::Available};
    host.iterateSuite = kModes[host2 & 3];
    host.userStopped = (host2 & 4) != 0;
    if (host2 & 8) {
        hostsim::LayerDescription layer{in.take<A_long>(), in.take<A_long>()};
        layer.downsampleX = in.take<PF_RationalScale>();
        layer.downsampleY = in.take<PF_RationalScale>();
        layer.pixelAspect = in.take<PF_RationalScale>();
        layer.originX = in.take<A_long>();
        layer.originY = in.take<A_long>();
        host.layer = layer;
    }

    // The smart pair instead of the command: the input and the request placed
    // anywhere near each other on the layer, the output the effect's answer
    // or the whole request.
    const std::uint8_t smart = in.take<std::uint8_t>();
    if (smart & 1) {
        hostsim::SmartFrame frame = smartFrame(params.list(), output.world, host.pixelFormat, in.take<std::int8_t>(),
                                               in.take<std::int8_t>());
        frame.inputLeft = in.take<std::int8_t>();
        frame.inputTop = in.take<std::int8_t>();
        frame.outputCoversRequest = (smart & 2) != 0;
        host.renderSmart(frame);
        return 0;
    }
    host.call(cmd, params.list(), &output.world);
    return 0;
}
