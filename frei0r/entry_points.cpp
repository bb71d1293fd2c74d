// The frei0r entry points. Threading, as frei0r lays it down: init and
// deinit run once each, alone; plugin and parameter information,
// construction and destruction may run at once on any threads; set, get and
// update may run at once for different instances, but never two at once for
// one instance. So an instance's values are its own and unguarded, nothing
// here is shared but constants (and the popup names, made once under the
// rule of function statics), and an update's threads end before it returns.
// No exception leaves an entry point.
#include <cstdint>
#include <new>

#include "frei0r/api/plugin_api.h"
#include "frei0r/param_values.h"
#include "frei0r/plugin_kind.h"
#include "frei0r/rgba_frame.h"

namespace brimvale::frei0r {
namespace {

// The largest side an instance takes: the largest layer side of the
// effect's hosts, so that every point default and every row's bytes fit.
constexpr unsigned kMaxSide = 30000;

struct Instance {
    ParamValues values;
};

const ParamEntry* rowAt(int param_index) {
    if (param_index < 0 || static_cast<std::size_t>(param_index) >= kPluginKind.params.size()) return nullptr;
    return &kParamTable[kPluginKind.params[param_index] - (PARAM_INPUT + 1)];
}

}  // namespace
}  // namespace brimvale::frei0r

using namespace brimvale::frei0r;

extern "C" {

int f0r_init(void) { return 1; }

void f0r_deinit(void) {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    if (info == nullptr) return;
    info->name = kPluginKind.name;
    info->author = BRIMVALE_FREI0R_AUTHOR;
    info->plugin_type = kPluginKind.type;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = BRIMVALE_FREI0R_MAJOR;
    info->minor_version = BRIMVALE_FREI0R_MINOR;
    info->num_params = static_cast<int>(kPluginKind.params.size());
    info->explanation = kPluginKind.explanation;
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index) {
    const brimvale::ParamEntry* e = rowAt(param_index);
    if (info == nullptr || e == nullptr) return;
    info->name = e->name;
    info->type = frei0rKindOf(*e);
    info->explanation = e->purpose;
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    try {
        return new Instance{defaultValues(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))};
    } catch (...) {
        return nullptr;
    }
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<Instance*>(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
    const brimvale::ParamEntry* e = rowAt(param_index);
    if (instance == nullptr || e == nullptr) return;
    try {
        setValue(static_cast<Instance*>(instance)->values, *e, param);
    } catch (...) {
    }
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
    const brimvale::ParamEntry* e = rowAt(param_index);
    if (instance == nullptr || e == nullptr) return;
    try {
        getValue(static_cast<Instance*>(instance)->values, *e, param);  // the popup names' first use allocates
    } catch (...) {
    }
}

// The effect does not animate by the host's clock: its parameters do.
void f0r_update(f0r_instance_t instance, double /*time*/, const std::uint32_t* inframe, std::uint32_t* outframe) {
    if (instance == nullptr) return;
    const auto& self = *static_cast<const Instance*>(instance);
    // A filter given no input renders over opaque black, as the source does.
    try {
        renderRgbaFrame(settingsOf(self.values), kPluginKind.type == F0R_PLUGIN_TYPE_SOURCE ? nullptr : inframe,
                        outframe);
    } catch (...) {
    }
}

void f0r_update2(f0r_instance_t instance, double time, const std::uint32_t* inframe1,
                 const std::uint32_t* /*inframe2*/, const std::uint32_t* /*inframe3*/, std::uint32_t* outframe) {
    f0r_update(instance, time, inframe1, outframe);
}

}  // extern "C"
