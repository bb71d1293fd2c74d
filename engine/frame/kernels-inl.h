// Every span kernel for one instruction set: the frame loop and what it
// builds on (the ramp, each model's kernel, the noise, the colour conversion
// and the compositing; each file includes what it uses).
//
// The span arrays are written for the first n elements and read for the same
// n; GCC cannot follow that through the calls and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "engine/frame/frame_loop-inl.h"
#include "engine/kernels/noise_span-inl.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
