/*
 * Builds the records a host passes with a command by starting from poison and overwriting chosen
 * members, so a member that no line here assigns keeps the poison bytes. describeLayer later fills
 * the layer members of an already built record for a render.
 */
#include "host/stand_in/host_records.h"

#include "host/stand_in/poison.h"

namespace brimvale::hostsim {

namespace {

PF_Err neverAbort(PF_ProgPtr /*effect_ref*/) { return PF_Err_NONE; }

}  // namespace

HostRecords::HostRecords(const HostCallbacks& callbacks, PF_ProgPtr effectRef, A_long applId)
    : in(poisoned<PF_InData>()),
      out(poisoned<PF_OutData>()),
      basic_(poisoned<SPBasicSuite>()),
      utils_(poisoned<PF_UtilCallbacks>()) {
    basic_.AcquireSuite = callbacks.acquireSuite;
    basic_.ReleaseSuite = callbacks.releaseSuite;
    utils_.ansi.strcpy = callbacks.strcpy;
    in.inter.add_param = callbacks.addParam;
    // An unset abort becomes a function that reports no stop, so the effect can call the pointer
    // without a null check.
    in.inter.abort = callbacks.abort != nullptr ? callbacks.abort : neverAbort;
    in.utils = &utils_;
    in.effect_ref = effectRef;
    in.appl_id = applId;
    in.pica_basicP = &basic_;
    out.return_msg[0] = '\0';
}

void describeLayer(PF_InData& in, const LayerDescription& layer) {
    in.width = layer.width;
    in.height = layer.height;
    in.downsample_x = layer.downsampleX;
    in.downsample_y = layer.downsampleY;
    in.pixel_aspect_ratio = layer.pixelAspect;
    in.pre_effect_source_origin_x = layer.originX;
    in.pre_effect_source_origin_y = layer.originY;
    in.output_origin_x = 0;
    in.output_origin_y = 0;
}

}  // namespace brimvale::hostsim
