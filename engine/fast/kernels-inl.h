// Every span kernel, in the order they build on each other, for one
// instruction set. The pieces mirror engine/: noise, colour, one file per
// model, the ramp, compositing and the frame loop.
//
// The span arrays are written for the first n elements and read for the same
// n; GCC cannot follow that through the calls and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "engine/fast/span_arrays-inl.h"
#include "engine/fast/cells-inl.h"
#include "engine/fast/math-inl.h"
#include "engine/fast/noise_span-inl.h"
#include "engine/fast/color_span-inl.h"
#include "engine/fast/atmosphere_span-inl.h"
#include "engine/fast/organic_span-inl.h"
#include "engine/fast/mineral_span-inl.h"
#include "engine/fast/ramp_span-inl.h"
#include "engine/fast/composite_span-inl.h"
#include "engine/fast/frame_loop-inl.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
