// The host's records as plain figures, checked at compile time: every
// offset, size, function type and constant the effect, the test host and the
// tool's host rely on. The numbers are those of the host's published effect
// API on 64-bit Windows; Linux x86-64 gives the same because A_long is 32
// bits on both and no record uses the C type long. This file is compiled
// into the plug-in, so the native, MinGW and vendor-header builds
// (BRIMVALE_HOST_SDK_DIR) all check the same figures.
#include <cstddef>
#include <type_traits>

#include "host/effect_api.h"

namespace {

// Runs inside static_assert, where == on two strings would compare addresses instead of
// characters. The loop stops at the first difference or at the end of a, so neither string is read
// past its terminator.
constexpr bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    // True only if both strings ended together: for "PF" against "PF World Suite" the loop stops
    // with a at its terminator and b at a space, giving false.
    return *a == *b;
}

// The member may be a nested path such as uu.id, and a failed check prints the record and member
// as its message. The line that uses the macro supplies the semicolon.
#define AT(record, member, offset) static_assert(offsetof(record, member) == (offset), #record "." #member)
#define SIZE(type, bytes) static_assert(sizeof(type) == (bytes), "sizeof " #type)
#define VALUE(name, number) static_assert((name) == (number), #name)
// Commas inside a function type's parentheses do not split macro arguments, so a whole signature
// passes as one. is_same_v allows no conversion: a lost const fails even though the size is
// unchanged.
#define TYPE(type, expected) static_assert(std::is_same_v<type, expected>, #type)

// Scalars.
SIZE(void*, 8);
SIZE(A_char, 1);
SIZE(A_u_char, 1);
SIZE(A_short, 2);
SIZE(A_u_short, 2);
SIZE(A_long, 4);
SIZE(A_u_long, 4);
SIZE(PF_Boolean, 1);
SIZE(PF_Fixed, 4);
SIZE(PF_FpLong, 8);
SIZE(PF_FpShort, 4);
SIZE(PF_Err, 4);
SIZE(PF_Cmd, 4);
SIZE(PF_ParamIndex, 4);
SIZE(PF_PixelFormat, 4);
SIZE(SPErr, 4);

// Pixels: alpha first in every depth.
SIZE(PF_Pixel, 4);
AT(PF_Pixel, alpha, 0);
AT(PF_Pixel, red, 1);
AT(PF_Pixel, green, 2);
AT(PF_Pixel, blue, 3);
SIZE(PF_Pixel16, 8);
AT(PF_Pixel16, alpha, 0);
// Blue at 6 is the fourth two-byte channel, 3 * 2, which leaves bytes 2 to 5 for red and green.
AT(PF_Pixel16, blue, 6);
SIZE(PF_PixelFloat, 16);
AT(PF_PixelFloat, alpha, 0);
AT(PF_PixelFloat, blue, 12);

// Frame buffers.
SIZE(PF_LayerDef, 120);
AT(PF_LayerDef, world_flags, 16);
AT(PF_LayerDef, data, 24);
AT(PF_LayerDef, rowbytes, 32);
AT(PF_LayerDef, width, 36);
AT(PF_LayerDef, height, 40);
AT(PF_LayerDef, extent_hint, 44);
AT(PF_LayerDef, pix_aspect_ratio, 88);
AT(PF_LayerDef, origin_x, 104);
AT(PF_LayerDef, dephault, 116);

// Parameter definitions.
SIZE(PF_PopupDef, 16);
AT(PF_PopupDef, value, 0);
// num_choices and dephault share the four bytes between value and the pointer at 8, so neither can
// hold more than 16 bits, while value is a 32-bit A_long.
AT(PF_PopupDef, num_choices, 4);
AT(PF_PopupDef, dephault, 6);
AT(PF_PopupDef, u.namesptr, 8);
SIZE(PF_ColorDef, 8);
AT(PF_ColorDef, value, 0);
AT(PF_ColorDef, dephault, 4);
SIZE(PF_PointDef, 20);
AT(PF_PointDef, x_value, 0);
AT(PF_PointDef, y_value, 4);
AT(PF_PointDef, restrict_bounds, 11);
AT(PF_PointDef, x_dephault, 12);
AT(PF_PointDef, y_dephault, 16);
SIZE(PF_AngleDef, 16);
AT(PF_AngleDef, value, 0);
AT(PF_AngleDef, dephault, 4);
AT(PF_AngleDef, valid_min, 8);
AT(PF_AngleDef, valid_max, 12);
SIZE(PF_FloatSliderDef, 88);
AT(PF_FloatSliderDef, value, 0);
AT(PF_FloatSliderDef, phase, 8);
AT(PF_FloatSliderDef, value_desc, 16);
// The description text is stored in the record, not pointed to: 16 + 32 bytes puts the first limit
// at 48.
AT(PF_FloatSliderDef, valid_min, 48);
AT(PF_FloatSliderDef, valid_max, 52);
AT(PF_FloatSliderDef, slider_min, 56);
AT(PF_FloatSliderDef, slider_max, 60);
AT(PF_FloatSliderDef, dephault, 64);
AT(PF_FloatSliderDef, precision, 68);
AT(PF_FloatSliderDef, display_flags, 70);
AT(PF_FloatSliderDef, fs_flags, 72);
AT(PF_FloatSliderDef, curve_tolerance, 76);
SIZE(PF_ParamDefUnion, 120);
// The union is as large as PF_LayerDef whichever kind of parameter it holds. Starting at 56, it
// ends the record at 56 + 120 = 176.
SIZE(PF_ParamDef, 176);
AT(PF_ParamDef, uu.id, 0);
AT(PF_ParamDef, ui_flags, 4);
AT(PF_ParamDef, ui_width, 8);
AT(PF_ParamDef, ui_height, 10);
AT(PF_ParamDef, param_type, 12);
AT(PF_ParamDef, name, 16);
AT(PF_ParamDef, flags, 48);
AT(PF_ParamDef, u, 56);
// sizeof may name a member without an object. The 32 bytes are PF_MAX_EFFECT_PARAM_NAME_LEN, 31,
// plus the terminator.
SIZE(PF_ParamDef::name, 32);
SIZE(PF_FloatSliderDef::value_desc, 32);
TYPE(decltype(PF_PopupDef::value), A_long);
TYPE(decltype(PF_PopupDef::u.namesptr), const A_char*);
// The value is a double but its limits are floats, so a limit such as 0.1 is rounded more coarsely
// than the value compared with it.
TYPE(decltype(PF_FloatSliderDef::value), double);
TYPE(decltype(PF_FloatSliderDef::valid_min), float);

// Callback tables.
SIZE(PF_InteractCallbacks, 176);
AT(PF_InteractCallbacks, checkout_param, 0);
AT(PF_InteractCallbacks, checkin_param, 8);
TYPE(decltype(PF_InteractCallbacks::checkout_param),
     PF_Err (*)(PF_ProgPtr, PF_ParamIndex, A_long, A_long, A_u_long, PF_ParamDef*));
TYPE(decltype(PF_InteractCallbacks::checkin_param), PF_Err (*)(PF_ProgPtr, PF_ParamDef*));
AT(PF_InteractCallbacks, add_param, 16);
AT(PF_InteractCallbacks, abort, 24);
TYPE(decltype(PF_InteractCallbacks::add_param), PF_Err (*)(PF_ProgPtr, PF_ParamIndex, PF_ParamDef*));
TYPE(decltype(PF_InteractCallbacks::abort), PF_Err (*)(PF_ProgPtr));
SIZE(PF_ANSICallbacks, 160);
AT(PF_ANSICallbacks, sprintf, 120);
AT(PF_ANSICallbacks, strcpy, 128);
TYPE(decltype(PF_ANSICallbacks::strcpy), A_char* (*)(A_char*, const A_char*));
SIZE(PF_UtilCallbacks, 552);
// The ANSI table is embedded here, so its size fixes what follows: 208 + 160 = 368, the offset of
// colorCB.
AT(PF_UtilCallbacks, ansi, 208);
AT(PF_UtilCallbacks, colorCB, 368);

// The blocks of every command.
SIZE(PF_InData, 408);
AT(PF_InData, inter, 0);
// inter is held by value, so utils begins where its 176 bytes end; a change in that table's size
// would shift the fields after it.
AT(PF_InData, utils, 176);
AT(PF_InData, effect_ref, 184);
AT(PF_InData, quality, 192);
AT(PF_InData, version, 196);
AT(PF_InData, appl_id, 204);
AT(PF_InData, num_params, 208);
AT(PF_InData, width, 252);
AT(PF_InData, height, 256);
AT(PF_InData, extent_hint, 260);
AT(PF_InData, output_origin_x, 276);
AT(PF_InData, output_origin_y, 280);
AT(PF_InData, downsample_x, 284);
AT(PF_InData, downsample_y, 292);
// Three eight-byte scales run from 284 to 308. Four more bytes bring global_data to 312, a
// multiple of eight.
AT(PF_InData, pixel_aspect_ratio, 300);
AT(PF_InData, global_data, 312);
AT(PF_InData, src_snd, 352);
AT(PF_InData, pica_basicP, 384);
AT(PF_InData, pre_effect_source_origin_x, 392);
AT(PF_InData, pre_effect_source_origin_y, 396);
AT(PF_InData, shutter_phase, 400);
SIZE(PF_RationalScale, 8);
AT(PF_RationalScale, num, 0);
AT(PF_RationalScale, den, 4);
// The numerator is signed and the denominator unsigned. Dividing them as integers would turn a
// numerator of -1 into 4294967295, so layer_geometry.cpp tests each against 1 separately and
// converts both to double before dividing.
TYPE(decltype(PF_RationalScale::num), A_long);
TYPE(decltype(PF_RationalScale::den), A_u_long);
SIZE(PF_OutData, 408);
AT(PF_OutData, my_version, 0);
AT(PF_OutData, name, 4);
AT(PF_OutData, global_data, 40);
AT(PF_OutData, num_params, 48);
AT(PF_OutData, sequence_data, 56);
AT(PF_OutData, frame_data, 72);
AT(PF_OutData, out_flags, 96);
AT(PF_OutData, return_msg, 100);
AT(PF_OutData, dest_snd, 368);
AT(PF_OutData, out_flags2, 400);
// Room for PF_MAX_EFFECT_MSG_LEN, 255, characters and the terminator. The sprintf in aboutCommand
// is given no length, so its text must stay within that; the present text takes 95 characters.
SIZE(PF_OutData::return_msg, 256);
// EffectMain declares params as an array of pointers, which as a function parameter is the same
// type as the PF_ParamDef** here.
TYPE(PF_FilterProc, PF_Err (*)(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*));
// The strings are unsigned characters, which is why PluginDataEntryFunction passes its texts
// through hostString. The callback's A_long is returned as that function's PF_Err.
TYPE(PF_PluginDataCB, A_long (*)(PF_PluginDataPtr, const A_u_char*, const A_u_char*, const A_u_char*,
                                 const A_u_char*, A_long, A_long, A_long, A_long));

// Smart rendering.
SIZE(PF_RenderRequest, 44);
AT(PF_RenderRequest, rect, 0);
AT(PF_RenderRequest, field, 16);
AT(PF_RenderRequest, channel_mask, 20);
AT(PF_RenderRequest, preserve_rgb_of_zero_alpha, 24);
AT(PF_RenderRequest, reserved, 28);
SIZE(PF_CheckoutResult, 76);
AT(PF_CheckoutResult, result_rect, 0);
AT(PF_CheckoutResult, max_result_rect, 16);
AT(PF_CheckoutResult, par, 32);
AT(PF_CheckoutResult, solid, 40);
AT(PF_CheckoutResult, ref_width, 44);
AT(PF_CheckoutResult, ref_height, 48);
AT(PF_CheckoutResult, reserved, 52);
SIZE(PF_PreRenderInput, 64);
AT(PF_PreRenderInput, output_request, 0);
// The request is embedded at the front, so the depth follows directly after its 44 bytes.
AT(PF_PreRenderInput, bitdepth, 44);
AT(PF_PreRenderInput, gpu_data, 48);
AT(PF_PreRenderInput, what_gpu, 56);
AT(PF_PreRenderInput, device_index, 60);
SIZE(PF_PreRenderOutput, 56);
AT(PF_PreRenderOutput, result_rect, 0);
AT(PF_PreRenderOutput, max_result_rect, 16);
AT(PF_PreRenderOutput, solid, 32);
AT(PF_PreRenderOutput, reserved, 33);
AT(PF_PreRenderOutput, flags, 34);
AT(PF_PreRenderOutput, pre_render_data, 40);
AT(PF_PreRenderOutput, delete_pre_render_data_func, 48);
TYPE(PF_DeletePreRenderDataFunc, void (*)(void*));
SIZE(PF_PreRenderCallbacks, 16);
AT(PF_PreRenderCallbacks, checkout_layer, 0);
AT(PF_PreRenderCallbacks, GuidMixInPtr, 8);
TYPE(decltype(PF_PreRenderCallbacks::checkout_layer),
     PF_Err (*)(PF_ProgPtr, PF_ParamIndex, A_long, const PF_RenderRequest*, A_long, A_long, A_u_long,
                PF_CheckoutResult*));
// Three pointers, against two in PF_SmartRenderExtra, so cb is at 16 here and at 8 there.
// EffectMain receives either as void* and chooses the cast from the command alone; a wrong pairing
// would compile and read the wrong pointer.
SIZE(PF_PreRenderExtra, 24);
AT(PF_PreRenderExtra, input, 0);
AT(PF_PreRenderExtra, output, 8);
AT(PF_PreRenderExtra, cb, 16);
SIZE(PF_SmartRenderInput, 72);
AT(PF_SmartRenderInput, output_request, 0);
AT(PF_SmartRenderInput, bitdepth, 44);
// This pointer takes the place gpu_data has in PF_PreRenderInput and pushes the GPU fields eight
// bytes on, 48 to 56 for gpu_data. The two inputs agree only up to bitdepth and cannot stand in
// for each other.
AT(PF_SmartRenderInput, pre_render_data, 48);
AT(PF_SmartRenderInput, gpu_data, 56);
AT(PF_SmartRenderInput, what_gpu, 64);
AT(PF_SmartRenderInput, device_index, 68);
SIZE(PF_SmartRenderCallbacks, 24);
AT(PF_SmartRenderCallbacks, checkout_layer_pixels, 0);
AT(PF_SmartRenderCallbacks, checkin_layer_pixels, 8);
AT(PF_SmartRenderCallbacks, checkout_output, 16);
TYPE(decltype(PF_SmartRenderCallbacks::checkout_layer_pixels), PF_Err (*)(PF_ProgPtr, A_long, PF_EffectWorld**));
TYPE(decltype(PF_SmartRenderCallbacks::checkin_layer_pixels), PF_Err (*)(PF_ProgPtr, A_long));
TYPE(decltype(PF_SmartRenderCallbacks::checkout_output), PF_Err (*)(PF_ProgPtr, PF_EffectWorld**));
SIZE(PF_SmartRenderExtra, 16);
AT(PF_SmartRenderExtra, input, 0);
AT(PF_SmartRenderExtra, cb, 8);

// Suites.
SIZE(SPBasicSuite, 56);
AT(SPBasicSuite, AcquireSuite, 0);
AT(SPBasicSuite, ReleaseSuite, 8);
TYPE(decltype(SPBasicSuite::AcquireSuite), SPErr (*)(const char*, int, const void**));
TYPE(decltype(SPBasicSuite::ReleaseSuite), SPErr (*)(const char*, int));
// One eight-byte slot shorter than the PF_ANSICallbacks table inside the utility callbacks, though
// sprintf is at 120 in both.
SIZE(PF_ANSICallbacksSuite1, 152);
AT(PF_ANSICallbacksSuite1, sprintf, 120);
TYPE(decltype(PF_ANSICallbacksSuite1::sprintf), int (*)(A_char*, const A_char*, ...));
SIZE(PF_WorldSuite2, 24);
AT(PF_WorldSuite2, PF_GetPixelFormat, 16);
TYPE(decltype(PF_WorldSuite2::PF_GetPixelFormat), PF_Err (*)(const PF_EffectWorld*, PF_PixelFormat*));
SIZE(PF_Iterate8Suite1, 40);
AT(PF_Iterate8Suite1, iterate_generic, 32);
SIZE(PF_Iterate8Suite2, 40);
AT(PF_Iterate8Suite2, iterate_generic, 32);
// Both versions must offer the same signature, because renderOnHostThreads hands either one's
// pointer to renderBatches as a single IterateGeneric type.
TYPE(decltype(PF_Iterate8Suite1::iterate_generic),
     PF_Err (*)(A_long, void*, PF_Err (*)(void*, A_long, A_long, A_long)));
TYPE(decltype(PF_Iterate8Suite2::iterate_generic),
     PF_Err (*)(A_long, void*, PF_Err (*)(void*, A_long, A_long, A_long)));
static_assert(sameText(kPFANSISuite, "PF ANSI Suite"));
VALUE(kPFANSISuiteVersion1, 1);
static_assert(sameText(kPFWorldSuite, "PF World Suite"));
VALUE(kPFWorldSuiteVersion2, 2);
static_assert(sameText(kPFIterate8Suite, "PF Iterate8 Suite"));
VALUE(kPFIterate8SuiteVersion1, 1);
VALUE(kPFIterate8SuiteVersion2, 2);

// Constants.
VALUE(PF_Cmd_ABOUT, 0);
VALUE(PF_Cmd_GLOBAL_SETUP, 1);
// EffectMain has no case for this command; it falls to the default, which answers PF_Err_NONE.
VALUE(PF_Cmd_GLOBAL_SETDOWN, 3);
VALUE(PF_Cmd_PARAMS_SETUP, 4);
VALUE(PF_Cmd_SEQUENCE_SETUP, 5);
VALUE(PF_Cmd_SEQUENCE_SETDOWN, 8);
VALUE(PF_Cmd_FRAME_SETUP, 10);
VALUE(PF_Cmd_RENDER, 11);
VALUE(PF_Cmd_UPDATE_PARAMS_UI, 14);
VALUE(PF_Cmd_SMART_PRE_RENDER, 23);
VALUE(PF_Cmd_SMART_RENDER, 24);
VALUE(PF_Err_NONE, 0);
VALUE(PF_Err_OUT_OF_MEMORY, 4);
// What EffectMain returns when a handler throws anything other than a PF_Err.
VALUE(PF_Err_INTERNAL_STRUCT_DAMAGED, 512);
VALUE(PF_Err_INVALID_INDEX, 513);
VALUE(PF_Err_UNRECOGNIZED_PARAM_TYPE, 514);
VALUE(PF_Err_INVALID_CALLBACK, 515);
VALUE(PF_Err_BAD_CALLBACK_PARAM, 516);
// Follows directly after the error codes and shares their type, so renderBatches can return the
// host's answer to abort unchanged as the command's result.
VALUE(PF_Interrupt_CANCEL, 517);
VALUE(PF_Param_LAYER, 0);
VALUE(PF_Param_ANGLE, 3);
VALUE(PF_Param_COLOR, 5);
VALUE(PF_Param_POINT, 6);
VALUE(PF_Param_POPUP, 7);
VALUE(PF_Param_FLOAT_SLIDER, 10);
VALUE(PF_ValueDisplayFlag_PERCENT, 1);
// Bit 25, and the next line is bit 26; together they make 0x06000000, the value of
// kGlobalOutFlags.
VALUE(PF_OutFlag_DEEP_COLOR_AWARE, 0x02000000);
VALUE(PF_OutFlag_SEND_UPDATE_PARAMS_UI, 0x04000000);
// Bits 10, 12 and 27 in this and the next two lines combine to 0x08001400, the value of
// kGlobalOutFlags2.
VALUE(PF_OutFlag2_SUPPORTS_SMART_RENDER, 0x00000400);
VALUE(PF_OutFlag2_FLOAT_COLOR_AWARE, 0x00001000);
VALUE(PF_OutFlag2_SUPPORTS_THREADED_RENDERING, 0x08000000);
VALUE(PF_ChannelMask_ARGB, 0xF);
VALUE(PF_GPU_Framework_NONE, 0);
VALUE(PF_Stage_DEVELOP, 0);
// Major 1 shifted left by 19 is 0x80000, and build 1 adds the lowest bit; minor, fix and stage are
// zero. The literal pins the packing itself, where global set-up only compares two computed
// values.
VALUE(PF_VERSION(1, 0, 0, PF_Stage_DEVELOP, 1), 0x80001u);
// Byte order matters here: with the first character highest, the same text would be 0x61726762,
// which would not match the host's format.
VALUE(PF_PixelFormat_ARGB32, 0x62677261);   // "argb", first character lowest
VALUE(PF_PixelFormat_ARGB64, 0x36316561);   // "ae16"
VALUE(PF_PixelFormat_ARGB128, 0x32336561);  // "ae32"
VALUE(PF_PixelFormat_INVALID, 0x66646162);  // "badf"
VALUE(PF_MAX_EFFECT_PARAM_NAME_LEN, 31);
VALUE(PF_MAX_EFFECT_MSG_LEN, 255);

}  // namespace
