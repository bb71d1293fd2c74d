// Google Benchmark cases for the float functions: the C library's float
// function, ours one call at a time and ours over spans of 256, on the
// inputs the engine gives them. Each case reports the time per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"
#include "engine/math/srgb_pow.h"
#include "support/spans/math_spans.h"

namespace brimvale::bench {
namespace {

// Measures scalar and span versions of the same functions over identical arrays, so that the cases
// of one group differ only in the function and how it is called. An initializer registers every
// case by name, and Google Benchmark later calls the case function with the stored arguments. That
// function builds its inputs and outputs before any timing, then hands timePasses() a lambda that
// walks the whole array once. Since the span loops have no tail handling, kCount must stay a
// multiple of kSpanLength: 65536 / 256 gives 256 full spans.
constexpr std::size_t kCount = std::size_t{1} << 16;
constexpr std::size_t kSpanLength = 256;

// The range a case draws from; inputs() maps a uniform u between 0 and 1 onto it. A new enumerator
// needs its own case in that switch, or the array stays at zero.
enum class Input { NoiseArgument, Unit, MinusFourUnit, Hue, Oklab };

std::vector<float> inputs(Input kind, std::uint32_t seed) {
    // A fixed seed gives every variant of a function the same values in the same order, which
    // keeps their times comparable.
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> v(kCount);
    for (float& x : v) {
        const float u = unit(g);
        switch (kind) {
            // Equal steps of u multiply x by equal factors, so small and large arguments are
            // equally represented: u = 0 gives 0.001, u = 0.5 about 11.4 and u = 1 gives 131072.
            case Input::NoiseArgument: x = 1e-3f * std::pow(131072e3f, u); break;  // log-uniform, 1e-3 to 131072
            case Input::Unit: x = u; break;
            case Input::MinusFourUnit: x = -4.0f * u; break;
            // Covers one full turn, from -pi to pi.
            case Input::Hue: x = 6.2831855f * u - 3.1415927f; break;
            case Input::Oklab: x = 0.8f * u - 0.4f; break;
        }
    }
    return v;
}

// Times pass(), which makes kCount calls, and reports the time per call.
template <class Pass>
void timePasses(benchmark::State& state, Pass pass) {
    for (auto _ : state) {
        pass();
        // Together with DoNotOptimize on the output pointer inside pass(), this makes the compiler
        // treat the results as read, so it cannot drop the stores or the calls behind them.
        benchmark::ClobberMemory();
    }
    // The invariant rate multiplies kCount by the iterations and divides by the elapsed time;
    // kInvert turns calls per second into seconds per call. A pass of 131.072 us thus shows as 2
    // ns.
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One function of one float, one call at a time.
template <class F>
void unary(benchmark::State& state, Input kind, F f) {
    const std::vector<float> x = inputs(kind, 1);
    // Sizing the vector writes zeros to it, so its pages are already touched when timing starts.
    std::vector<float> out(kCount);
    timePasses(state, [&] {
        for (std::size_t i = 0; i < kCount; ++i) out[i] = f(x[i]);
        benchmark::DoNotOptimize(out.data());
    });
}

// A span function of one float, over spans of kSpanLength.
template <class F>
void unarySpan(benchmark::State& state, Input kind, F f) {
    const std::vector<float> x = inputs(kind, 1);
    std::vector<float> out(kCount);
    timePasses(state, [&] {
        for (std::size_t k = 0; k < kCount; k += kSpanLength) f(x.data() + k, out.data() + k, kSpanLength);
        benchmark::DoNotOptimize(out.data());
    });
}

// atan2 of Oklab-sized pairs, one call at a time or over spans.
template <class F>
void atan2Case(benchmark::State& state, bool span, F f) {
    // Two seeds keep the coordinates independent. With one seed a would equal b, and every angle
    // would lie on a single diagonal.
    const std::vector<float> a = inputs(Input::Oklab, 1), b = inputs(Input::Oklab, 2);
    std::vector<float> out(kCount);
    timePasses(state, [&] {
        // The span branch calls atan2Span directly; f serves only the one-at-a-time branch.
        if (span) {
            for (std::size_t k = 0; k < kCount; k += kSpanLength)
                math::atan2Span(a.data() + k, b.data() + k, out.data() + k, kSpanLength);
        } else {
            for (std::size_t i = 0; i < kCount; ++i) out[i] = f(a[i], b[i]);
        }
        benchmark::DoNotOptimize(out.data());
    });
}

constexpr float kEncode = 0.41666666f;  // 1 / 2.4, the sRGB encoding's exponent

// Sine and cosine of hue angles at once.
void sinCosCase(benchmark::State& state, bool span) {
    // One call yields both sine and cosine, so the reported time is per angle, not per result.
    const std::vector<float> x = inputs(Input::Hue, 1);
    std::vector<float> s(kCount), c(kCount);
    timePasses(state, [&] {
        if (span) {
            for (std::size_t k = 0; k < kCount; k += kSpanLength)
                math::sinCosSpan(x.data() + k, s.data() + k, c.data() + k, kSpanLength);
        } else {
            for (std::size_t i = 0; i < kCount; ++i) math::sinCos(x[i], &s[i], &c[i]);
        }
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(c.data());
    });
}

// Runs during static initialization, so the cases exist before main() asks the library to run
// them. The returned true only gives the constant a value.
const bool registered = [] {
    using benchmark::RegisterBenchmark;
    // The template argument is spelled out because RegisterBenchmark cannot deduce it from a
    // template's name. The lambda picks the float overload of std::sin and converts to the plain
    // function pointer that unary expects.
    RegisterBenchmark("sin noise/libc", unary<float (*)(float)>, Input::NoiseArgument, [](float x) { return std::sin(x); });
    RegisterBenchmark("sin noise/ours", unary<float (*)(float)>, Input::NoiseArgument, math::sin);
    RegisterBenchmark("sin noise/span", unarySpan<decltype(&math::sinSpan)>, Input::NoiseArgument, math::sinSpan);
    RegisterBenchmark("sinCos hue/ours", sinCosCase, false);
    RegisterBenchmark("sinCos hue/span", sinCosCase, true);
    RegisterBenchmark("pow 2.4/libc", unary<float (*)(float)>, Input::Unit, [](float x) { return std::pow(x, 2.4f); });
    RegisterBenchmark("pow 2.4/ours", unary<float (*)(float)>, Input::Unit, [](float x) { return math::pow(x, 2.4f); });
    // powSpan takes its exponent between the two pointers, so a lambda without captures fixes it
    // and fits the three-argument shape unarySpan calls.
    RegisterBenchmark("pow 2.4/span", unarySpan<void (*)(const float*, float*, std::size_t)>, Input::Unit,
                      [](const float* x, float* out, std::size_t n) { math::powSpan(x, 2.4f, out, n); });
    RegisterBenchmark("pow 1/2.4/libc", unary<float (*)(float)>, Input::Unit, [](float x) { return std::pow(x, kEncode); });
    RegisterBenchmark("pow 1/2.4/ours", unary<float (*)(float)>, Input::Unit, [](float x) { return math::pow(x, kEncode); });
    RegisterBenchmark("pow 1/2.4/span", unarySpan<void (*)(const float*, float*, std::size_t)>, Input::Unit,
                      [](const float* x, float* out, std::size_t n) { math::powSpan(x, kEncode, out, n); });
    // srgbPow takes x alone, so it is passed directly, on the same inputs as the kEncode cases
    // above.
    RegisterBenchmark("pow 1/2.4/tables", unary<float (*)(float)>, Input::Unit, math::srgbPow);
    RegisterBenchmark("pow 1/2.4/tables span", unarySpan<decltype(&math::srgbPowSpan)>, Input::Unit, math::srgbPowSpan);
    RegisterBenchmark("exp -4u/libc", unary<float (*)(float)>, Input::MinusFourUnit, [](float x) { return std::exp(x); });
    RegisterBenchmark("exp -4u/ours", unary<float (*)(float)>, Input::MinusFourUnit, math::exp);
    RegisterBenchmark("exp -4u/span", unarySpan<decltype(&math::expSpan)>, Input::MinusFourUnit, math::expSpan);
    RegisterBenchmark("cbrt u/libc", unary<float (*)(float)>, Input::Unit, [](float x) { return std::cbrt(x); });
    RegisterBenchmark("cbrt u/ours", unary<float (*)(float)>, Input::Unit, math::cbrt);
    RegisterBenchmark("cbrt u/span", unarySpan<decltype(&math::cbrtSpan)>, Input::Unit, math::cbrtSpan);
    using Binary = float (*)(float, float);
    RegisterBenchmark("atan2 oklab/libc", atan2Case<Binary>, false, [](float y, float x) { return std::atan2(y, x); });
    RegisterBenchmark("atan2 oklab/ours", atan2Case<Binary>, false, math::atan2);
    RegisterBenchmark("atan2 oklab/span", atan2Case<Binary>, true, math::atan2);
    return true;
}();

}  // namespace
}  // namespace brimvale::bench
