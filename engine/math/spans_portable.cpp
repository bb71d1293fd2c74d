// The spans without Highway: the scalar functions one element at a time.
#include "atan2.h"
#include "cbrt.h"
#include "exp.h"
#include "pow.h"
#include "sin_cos.h"
#include "spans.h"

namespace brimvale::math {

// Each x[i] is read before out[i] is written, so out may be x itself; n == 0 touches neither
// pointer.
void sinSpan(const float* x, float* out, std::size_t n) {
    // Name lookup stops at this namespace's float sin, so the C library's double version is not
    // picked.
    for (std::size_t i = 0; i < n; ++i) out[i] = sin(x[i]);
}
void cosSpan(const float* x, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = cos(x[i]);
}
void sinCosSpan(const float* x, float* s, float* c, std::size_t n) {
    // x[i] is passed by value, so s or c may be x, but s and c must be distinct arrays.
    for (std::size_t i = 0; i < n; ++i) sinCos(x[i], &s[i], &c[i]);
}
void expSpan(const float* x, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = exp(x[i]);
}
void powSpan(const float* x, float y, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = pow(x[i], y);
}
void cbrtSpan(const float* x, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = cbrt(x[i]);
}
void atan2Span(const float* y, const float* x, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = atan2(y[i], x[i]);
}
// A string literal: callers must not free it.
const char* spanTarget() { return "scalar"; }

}  // namespace brimvale::math
