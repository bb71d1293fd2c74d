// verify_math: checks the float functions of engine/math against MPFR.
//
//   sin, cos (and sinCos), exp, cbrt  every one of the 2^32 float inputs
//   pow   every float base with the sRGB exponents 2.4 and 0.41666666; exact
//         and halfway cases; 10^9 random pairs of the powers the models take
//         from Curve (a third each: Organic u^(1.5c+1), Mineral u^(0.8c+1)
//         and its terrace w^(1-0.5c)); random pairs of any floats
//   atan2 10^9 random pairs (half any floats, half Oklab-sized a and b)
//   srgbpow  the encoding's table-driven power on every float of [0, 1],
//         with the largest relative error of its table estimate
//   srgbcodes  the 8-bit direct-to-code encoding: its float
//         estimate's error bound and bracket on every float of [2^-9, 1];
//         then the codes against the per-pixel chain for samples of linear
//         values, every input code, opacities 0, 0.5 and 1, every blend mode
//
// Each result is compared with a fast reference: the C library's double
// function, whose error is below 2^-50 relative; where that reference lies
// too close to a float rounding boundary to decide, MPFR decides. The span
// (vector) forms are checked against the scalar forms on the same inputs.
// The inputs nearest a rounding boundary are printed as hard cases.
//
// Usage: verify_math [--pairs N] [--stride S] [PART...]
//   PART: sin (with cos and sinCos), exp, cbrt, pow (powbases and powpairs),
//   atan2, srgbpow, srgbcodes; all by default. --pairs N sets the 10^9 of the random pair tests.
//   --mutate: the check of srgbpow with the estimate's error bound shrunk
//   1024 times, and the bracket check of srgbcodes with its bound and width
//   shrunk 8 times; each must find mismatches (exit status 1 if one finds
//   none), which shows that the exhaustive checks would catch a bound that
//   is wrong.
//   --stride S checks every S-th block of 65536 inputs only (a partial run).
#include <mpfr.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math/atan2.h"
#include "engine/math/cbrt.h"
#include "engine/math/exp.h"
#include "engine/math/pow.h"
#include "engine/math/sin_cos.h"
#include "engine/math/rounding.h"
#include "engine/math/srgb_pow.h"
#include "engine/math/srgb_pow_bracket.h"
#include "engine/math/srgb_pow_table.h"
#include "engine/color.h"
#include "engine/composite.h"
#include "support/spans/codes_spans.h"
#include "support/spans/math_spans.h"

namespace {

using namespace brimvale;

std::uint32_t bitsOf(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, 4);
    return b;
}
float fromBits(std::uint32_t b) {
    float x;
    std::memcpy(&x, &b, 4);
    return x;
}
bool same(float a, float b) { return bitsOf(a) == bitsOf(b) || (a != a && b != b); }

std::uint64_t splitmix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// A float in [0, 1]: half uniform in value, half uniform in bit pattern (tiny values too).
float unitFloat(std::uint64_t& s) {
    const std::uint64_t r = splitmix(s);
    if (r & 1) return static_cast<float>((r >> 40) & 0xffffff) * 0x1p-24f + ((r >> 39) & 1 ? 0.0f : 0x1p-24f);
    const std::uint32_t b = static_cast<std::uint32_t>(r >> 32) % 0x3f800001u;
    return fromBits(b);
}

// ---- MPFR, one context per thread ----
struct Mpfr {
    mpfr_t a, b, r;
    Mpfr() {
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        mpfr_inits2(24, a, b, r, static_cast<mpfr_ptr>(nullptr));
    }
    ~Mpfr() { mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr)); }
    float finish(int t) {
        t = mpfr_check_range(r, t, MPFR_RNDN);
        t = mpfr_subnormalize(r, t, MPFR_RNDN);
        return mpfr_get_flt(r, MPFR_RNDN);
    }
    float one(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), float x) {
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        mpfr_set_flt(a, x, MPFR_RNDN);
        return finish(f(r, a, MPFR_RNDN));
    }
    float two(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), float x, float y) {
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        mpfr_set_flt(a, x, MPFR_RNDN);
        mpfr_set_flt(b, y, MPFR_RNDN);
        return finish(f(r, a, b, MPFR_RNDN));
    }
};
thread_local Mpfr* tlsMpfr = nullptr;
Mpfr& mpfr() {
    if (!tlsMpfr) tlsMpfr = new Mpfr();
    return *tlsMpfr;
}

// ---- the reference decision ----
// Distance of the reference r from the nearest float rounding boundary, in ulps of float.
double boundaryDistance(long double r) {
    const float f = static_cast<float>(r);
    if (!std::isfinite(f) || r == static_cast<long double>(f)) return 0.5;
    const float g = std::nextafter(f, r > f ? INFINITY : -INFINITY);
    const long double mid = 0.5L * (static_cast<long double>(f) + static_cast<long double>(g));
    return static_cast<double>(fabsl(r - mid) / fabsl(static_cast<long double>(g) - static_cast<long double>(f)));
}

// The float nearest to the exact value, from a reference r within err of it,
// when every value within err rounds alike. The C library's double functions
// are within 2^-50 relative (a few ulps of double); long double carries the
// sum 1 + expm1(x) that keeps e^x near 1 accurate.
bool decides(long double r, long double err, float* out) {
    if (std::isnan(r) || std::isinf(r)) {  // an overflowing double overflows float too
        *out = static_cast<float>(r);
        return true;
    }
    const float a = static_cast<float>(r - err);
    const float b = static_cast<float>(r + err);
    if (a != b) return false;  // equal values: (float)r carries the sign of a zero result
    *out = static_cast<float>(r);
    return true;
}
bool decides(double r, float* out) { return decides(r, fabsl(r) * 0x1p-50L + 0x1p-1074L, out); }

struct HardCase {
    double distance;
    float x, y;
};

struct Tally {
    std::string name;
    std::atomic<std::uint64_t> checked{0}, mismatches{0}, spanMismatches{0}, mpfrCalls{0};
    std::mutex lock;
    std::vector<HardCase> hardest;  // smallest boundary distance first
    std::vector<std::string> examples;

    void hard(double d, float x, float y) {
        if (d > 1e-6) return;
        std::lock_guard<std::mutex> g(lock);
        hardest.push_back({d, x, y});
        std::sort(hardest.begin(), hardest.end(), [](auto& p, auto& q) { return p.distance < q.distance; });
        if (hardest.size() > 8) hardest.resize(8);
    }
    void mismatch(const char* what, float x, float y, float got, float want) {
        mismatches++;
        std::lock_guard<std::mutex> g(lock);
        if (examples.size() < 10) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "  %s(%a, %a): got %a, correct %a", what, x, y, got, want);
            examples.push_back(buf);
        }
    }
};

// ---- progress ----
struct Progress {
    const char* label;
    std::uint64_t total;
    std::atomic<std::uint64_t> done{0};
    bool tty = isatty(2);
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int lastShown = -1;
    void add(std::uint64_t n) {
        const std::uint64_t d = done += n;
        if (!tty || omp_get_thread_num() != 0) return;
        const int pct = static_cast<int>(d * 1000 / total);
        if (pct == lastShown) return;
        lastShown = pct;
        const int w = 40 * pct / 1000;
        std::fprintf(stderr, "\r%-10s [%.*s%*s] %5.1f%%", label, w, "========================================",
                     40 - w, "", pct / 10.0);
    }
    double finish() {
        if (tty) std::fprintf(stderr, "\r%*s\r", 70, "");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void report(Tally& t, double seconds) {
    std::printf("%-34s %14llu inputs  %llu mismatches  %llu span mismatches  (%llu MPFR calls, %.0f s)\n",
                t.name.c_str(), static_cast<unsigned long long>(t.checked.load()),
                static_cast<unsigned long long>(t.mismatches.load()),
                static_cast<unsigned long long>(t.spanMismatches.load()),
                static_cast<unsigned long long>(t.mpfrCalls.load()), seconds);
    for (auto& e : t.examples) std::printf("%s\n", e.c_str());
    for (auto& h : t.hardest) std::printf("  hard case: (%a, %a), %.3g ulp from a boundary\n", h.x, h.y, h.distance);
    std::fflush(stdout);
}

constexpr std::uint64_t kBlock = 1 << 16;
// --stride S: only every S-th block of the exhaustive loops (a quick partial run).
std::int64_t gStride = 1;

// ---- every float input of the one-argument functions ----
void checkSinCos() {
    Tally ts, tc;
    ts.name = "sin, sinCos (all 2^32 floats)";
    tc.name = "cos, sinCos (all 2^32 floats)";
    Progress p{"sin/cos", (1ULL << 32) / gStride};
#pragma omp parallel
    {
        std::vector<float> x(kBlock), s(kBlock), c(kBlock), vs(kBlock), vc(kBlock), ws(kBlock), wc(kBlock);
#pragma omp for schedule(dynamic)
        for (std::int64_t blk = 0; blk < static_cast<std::int64_t>((1ULL << 32) / kBlock); blk += gStride) {
            for (std::uint64_t i = 0; i < kBlock; ++i) x[i] = fromBits(static_cast<std::uint32_t>(blk * kBlock + i));
            // Beyond 2^20 the spans hand every lane to the scalar functions: checked below 2^20.
            const bool vectorRange = (bitsOf(x[0]) & 0x7fffffffu) < 0x49800000u;
            if (vectorRange) {
                math::sinSpan(x.data(), vs.data(), kBlock);
                math::cosSpan(x.data(), vc.data(), kBlock);
                math::sinCosSpan(x.data(), ws.data(), wc.data(), kBlock);
            }
            for (std::uint64_t i = 0; i < kBlock; ++i) {
                const float v = x[i];
                const float sv = math::sin(v), cv = math::cos(v);
                float s2, c2;
                math::sinCos(v, &s2, &c2);
                if (!same(sv, s2) || (vectorRange && (!same(sv, vs[i]) || !same(sv, ws[i])))) ts.spanMismatches++;
                if (!same(cv, c2) || (vectorRange && (!same(cv, vc[i]) || !same(cv, wc[i])))) tc.spanMismatches++;
                double rs, rc;
                sincos(static_cast<double>(v), &rs, &rc);
                float want;
                if (!decides(rs, &want)) {
                    ts.mpfrCalls++;
                    ts.hard(boundaryDistance(rs), v, 0.0f);
                    want = mpfr().one(mpfr_sin, v);
                }
                if (!same(sv, want)) ts.mismatch("sin", v, 0.0f, sv, want);
                if (!decides(rc, &want)) {
                    tc.mpfrCalls++;
                    tc.hard(boundaryDistance(rc), v, 0.0f);
                    want = mpfr().one(mpfr_cos, v);
                }
                if (!same(cv, want)) tc.mismatch("cos", v, 0.0f, cv, want);
            }
            ts.checked += kBlock;
            tc.checked += kBlock;
            p.add(kBlock);
        }
    }
    const double sec = p.finish();
    report(ts, sec);
    report(tc, sec);
}

// ref(x, &err): the reference and its error bound.
void checkOneArg(const char* name, float (*f)(float), void (*span)(const float*, float*, std::size_t),
                 long double (*ref)(double, long double*), int (*mf)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    Tally t;
    t.name = std::string(name) + " (all 2^32 floats)";
    Progress p{name, (1ULL << 32) / gStride};
#pragma omp parallel
    {
        std::vector<float> x(kBlock), v(kBlock);
#pragma omp for schedule(dynamic)
        for (std::int64_t blk = 0; blk < static_cast<std::int64_t>((1ULL << 32) / kBlock); blk += gStride) {
            for (std::uint64_t i = 0; i < kBlock; ++i) x[i] = fromBits(static_cast<std::uint32_t>(blk * kBlock + i));
            span(x.data(), v.data(), kBlock);
            for (std::uint64_t i = 0; i < kBlock; ++i) {
                const float got = f(x[i]);
                if (!same(got, v[i])) t.spanMismatches++;
                long double err;
                const long double r = ref(static_cast<double>(x[i]), &err);
                float want;
                if (!decides(r, err, &want)) {
                    t.mpfrCalls++;
                    t.hard(boundaryDistance(r), x[i], 0.0f);
                    want = mpfr().one(mf, x[i]);
                }
                if (!same(got, want)) t.mismatch(name, x[i], 0.0f, got, want);
            }
            t.checked += kBlock;
            p.add(kBlock);
        }
    }
    report(t, p.finish());
}

// ---- two-argument functions ----
float powRef(float x, float y, Tally& t) {
    const double r = std::pow(static_cast<double>(x), static_cast<double>(y));
    float want;
    if (decides(r, &want)) return want;
    t.mpfrCalls++;
    t.hard(boundaryDistance(r), x, y);
    return mpfr().two(mpfr_pow, x, y);
}

float atan2Ref(float y, float x, Tally& t) {
    const double r = std::atan2(static_cast<double>(y), static_cast<double>(x));
    float want;
    if (decides(r, &want)) return want;
    t.mpfrCalls++;
    t.hard(boundaryDistance(r), y, x);
    return mpfr().two(mpfr_atan2, y, x);
}

void checkPowAllBases(float y) {
    Tally t;
    char name[64];
    std::snprintf(name, sizeof name, "pow(x, %a) (all 2^32 floats x)", static_cast<double>(y));
    t.name = name;
    Progress p{"pow", (1ULL << 32) / gStride};
#pragma omp parallel
    {
        std::vector<float> x(kBlock), v(kBlock);
#pragma omp for schedule(dynamic)
        for (std::int64_t blk = 0; blk < static_cast<std::int64_t>((1ULL << 32) / kBlock); blk += gStride) {
            for (std::uint64_t i = 0; i < kBlock; ++i) x[i] = fromBits(static_cast<std::uint32_t>(blk * kBlock + i));
            math::powSpan(x.data(), y, v.data(), kBlock);
            for (std::uint64_t i = 0; i < kBlock; ++i) {
                const float got = math::pow(x[i], y);
                if (!same(got, v[i])) t.spanMismatches++;
                const float want = powRef(x[i], y, t);
                if (!same(got, want)) t.mismatch("pow", x[i], y, got, want);
            }
            t.checked += kBlock;
            p.add(kBlock);
        }
    }
    report(t, p.finish());
}

// Random pairs: make(seed) -> (x, y).
template <class Make>
void checkPowPairs(const char* name, std::uint64_t pairs, Make make) {
    Tally t;
    t.name = name;
    Progress p{"pow", pairs};
    const std::int64_t blocks = static_cast<std::int64_t>((pairs + kBlock - 1) / kBlock);
#pragma omp parallel
    {
        std::vector<float> x(kBlock), v(kBlock);
#pragma omp for schedule(dynamic)
        for (std::int64_t blk = 0; blk < blocks; ++blk) {
            std::uint64_t seed = 0x5eed0000ULL + static_cast<std::uint64_t>(blk);
            // One exponent per run of 256 bases, so the span form is exercised too.
            for (std::uint64_t run = 0; run < kBlock; run += 256) {
                float y = 0.0f;
                for (std::uint64_t i = 0; i < 256; ++i) make(seed, &x[run + i], &y, i == 0);
                math::powSpan(x.data() + run, y, v.data() + run, 256);
                for (std::uint64_t i = run; i < run + 256; ++i) {
                    const float got = math::pow(x[i], y);
                    if (!same(got, v[i])) t.spanMismatches++;
                    const float want = powRef(x[i], y, t);
                    if (!same(got, want)) t.mismatch("pow", x[i], y, got, want);
                }
            }
            t.checked += kBlock;
            p.add(kBlock);
        }
    }
    report(t, p.finish());
}

// Exact and halfway powers: x = s^(2^k) for s of few bits, y = n/2^k.
void checkPowExactCases() {
    Tally t;
    t.name = "pow exact and halfway cases";
    Progress p{"pow", 3};
    for (int k = 0; k <= 2; ++k) {
        const int bits = k == 0 ? 13 : (k == 1 ? 12 : 6);
#pragma omp parallel for schedule(dynamic)
        for (int s = 1; s < (1 << bits); s += 2) {
            for (int shift = -2; shift <= 2; ++shift) {
                double base = std::ldexp(static_cast<double>(s), -bits + shift);
                for (int i = 0; i < k; ++i) base *= base;
                const float x = static_cast<float>(base);
                if (static_cast<double>(x) != base) continue;
                for (int n = 1; n <= 12; ++n) {
                    for (int sign = 1; sign >= -1; sign -= 2) {
                        const float y = static_cast<float>(sign * std::ldexp(static_cast<double>(n), -k));
                        const float got = math::pow(x, y);
                        const float want = mpfr().two(mpfr_pow, x, y);
                        t.mpfrCalls++;
                        t.checked++;
                        if (!same(got, want)) t.mismatch("pow", x, y, got, want);
                    }
                }
            }
        }
        p.add(1);
    }
    report(t, p.finish());
}

void checkAtan2(const char* name, std::uint64_t pairs, bool oklab) {
    Tally t;
    t.name = name;
    Progress p{"atan2", pairs};
    const std::int64_t blocks = static_cast<std::int64_t>((pairs + kBlock - 1) / kBlock);
#pragma omp parallel
    {
        std::vector<float> y(kBlock), x(kBlock), v(kBlock);
#pragma omp for schedule(dynamic)
        for (std::int64_t blk = 0; blk < blocks; ++blk) {
            std::uint64_t seed = 0xa7a20000ULL + static_cast<std::uint64_t>(blk) + (oklab ? 1ULL << 40 : 0);
            for (std::uint64_t i = 0; i < kBlock; ++i) {
                const std::uint64_t r = splitmix(seed);
                if (oklab) {
                    y[i] = (unitFloat(seed) - 0.5f) * ((r & 1) ? 1.0f : 0.01f);
                    x[i] = (unitFloat(seed) - 0.5f) * ((r & 2) ? 1.0f : 0.01f);
                } else {
                    y[i] = fromBits(static_cast<std::uint32_t>(r));
                    x[i] = fromBits(static_cast<std::uint32_t>(r >> 32));
                }
            }
            math::atan2Span(y.data(), x.data(), v.data(), kBlock);
            for (std::uint64_t i = 0; i < kBlock; ++i) {
                const float got = math::atan2(y[i], x[i]);
                if (!same(got, v[i])) t.spanMismatches++;
                const float want = atan2Ref(y[i], x[i], t);
                if (!same(got, want)) t.mismatch("atan2", y[i], x[i], got, want);
            }
            t.checked += kBlock;
            p.add(kBlock);
        }
    }
    report(t, p.finish());
}

// Every float of [0, 1] through srgbPow and its span form, against the
// correctly rounded power. boundScale < 1 checks instead the same decision
// made with the estimate's bound shrunk (the mutation check). Returns the
// mismatches.
std::uint64_t checkSrgbPow(double boundScale) {
    Tally t;
    t.name = boundScale < 1.0 ? "srgbPow, bound shrunk (mutation)" : "srgbPow (every float of [0, 1])";
    const float y = math::kSrgbPowExponent;
    constexpr std::uint64_t kCount = 0x3f800001ULL;  // +0 up to 1.0
    Progress p{"srgbpow", kCount / gStride};
    double worst = 0.0;  // the estimate's largest relative error
    std::mutex worstLock;
#pragma omp parallel
    {
        std::vector<float> x(kBlock), v(kBlock);
        double myWorst = 0.0;
#pragma omp for schedule(dynamic)
        for (std::int64_t blk = 0; blk < static_cast<std::int64_t>((kCount + kBlock - 1) / kBlock); blk += gStride) {
            const std::uint64_t first = static_cast<std::uint64_t>(blk) * kBlock;
            const std::uint64_t count = std::min<std::uint64_t>(kBlock, kCount - first);
            for (std::uint64_t i = 0; i < count; ++i) x[i] = fromBits(static_cast<std::uint32_t>(first + i));
            math::srgbPowSpan(x.data(), v.data(), count);
            for (std::uint64_t i = 0; i < count; ++i) {
                float got = math::srgbPow(x[i]);
                if (!same(got, v[i])) t.spanMismatches++;
                if (x[i] >= math::kernel::kSrgbPowLowest) {
                    const double e = math::kernel::srgbPowEstimate(x[i]);
                    const double r = std::pow(static_cast<double>(x[i]), static_cast<double>(y));
                    myWorst = std::max(myWorst, std::fabs(e - r) / r);
                    if (boundScale < 1.0) {
                        float decided;
                        got = math::roundIfSafe(e, e * math::kernel::kSrgbPowError * boundScale, &decided)
                                  ? decided
                                  : math::pow(x[i], y);
                    }
                }
                const float want = powRef(x[i], y, t);
                if (!same(got, want)) t.mismatch("srgbPow", x[i], y, got, want);
            }
            t.checked += count;
            p.add(count);
        }
        std::lock_guard<std::mutex> g(worstLock);
        worst = std::max(worst, myWorst);
    }
    report(t, p.finish());
    std::printf("  largest relative error of the table estimate: 2^%.2f (bound 2^%.0f)\n", std::log2(worst),
                std::log2(math::kernel::kSrgbPowError * boundScale));
    std::fflush(stdout);
    return t.mismatches.load();
}

// Every float of [2^-9, 1] through the direct-to-code path's estimate: its
// error relative to the estimate within kSrgbBracketError, and the
// correctly rounded power between the bracket's ends (scalar and span form,
// same bits). scale < 1 shrinks the bound and the bracket's width (the
// mutation check). Returns the failures.
std::uint64_t checkSrgbBracket(float scale) {
    using namespace math::kernel;
    Tally t;
    t.name = scale < 1.0f ? "srgbBracket, shrunk (mutation)" : "srgbBracket (every float of [2^-9, 1])";
    const float y = math::kSrgbPowExponent;
    const std::uint32_t first = bitsOf(kSrgbBracketLowest), last = bitsOf(1.0f);
    const std::uint64_t count = last - first + 1;
    const std::int64_t blocks = static_cast<std::int64_t>((count + kBlock - 1) / kBlock);
    Progress p{"bracket", count / gStride};
    double worst = 0.0;
    std::atomic<std::uint64_t> overBound{0};
    std::mutex worstLock;
    const float down = 1.0f - kSrgbBracketWidth * scale, up = 1.0f + kSrgbBracketWidth * scale;
#pragma omp parallel
    {
        std::vector<float> x(kBlock), lo(kBlock), hi(kBlock);
        double myWorst = 0.0;
#pragma omp for schedule(dynamic)
        for (std::int64_t blk = 0; blk < blocks; blk += gStride) {
            const std::uint64_t begin = first + static_cast<std::uint64_t>(blk) * kBlock;
            const std::uint64_t n = std::min<std::uint64_t>(kBlock, last + 1 - begin);
            for (std::uint64_t i = 0; i < n; ++i) x[i] = fromBits(static_cast<std::uint32_t>(begin + i));
            math::srgbBracketSpan(x.data(), kSrgbBracketLowest, lo.data(), hi.data(), n);
            for (std::uint64_t i = 0; i < n; ++i) {
                const float e = srgbBracketEstimate(x[i]);
                const SrgbBracket b = srgbBracket(x[i]);
                if (x[i] > kSrgbBracketLowest && (!same(b.lo, lo[i]) || !same(b.hi, hi[i]))) t.spanMismatches++;
                // The reference is within 2^-50 of x^y: the bound must hold with that much to spare.
                const double r = std::pow(static_cast<double>(x[i]), static_cast<double>(y));
                const double err = std::fabs(e - r) / e;
                myWorst = std::max(myWorst, err);
                if (err + 0x1p-49 > static_cast<double>(kSrgbBracketError) * scale) overBound++;
                const float want = powRef(x[i], y, t);
                const float l = scale < 1.0f ? e * down : b.lo, h = scale < 1.0f ? e * up : b.hi;
                if (!(l <= want && want <= h)) t.mismatch("srgbBracket", x[i], y, want < l ? l : h, want);
            }
            t.checked += n;
            p.add(n);
        }
        std::lock_guard<std::mutex> g(worstLock);
        worst = std::max(worst, myWorst);
    }
    report(t, p.finish());
    std::printf("  largest relative error of the float estimate: 2^%.2f (bound 2^%.2f); %llu above the bound\n",
                std::log2(worst), std::log2(static_cast<double>(kSrgbBracketError) * scale),
                static_cast<unsigned long long>(overBound.load()));
    std::fflush(stdout);
    return t.mismatches.load() + overBound.load();
}

// The direct-to-code compositing against the per-pixel chain
// (blendChannel of clamp01(linearToSrgb(c))). Exhaustiveness is argued, not
// enumerated: for a fixed linear value, input code and opacity the stored
// value is a monotone function of the power (srgbEncode and clamp01 do not
// decrease with it; blendCode is monotone in g, the Overlay branch being
// chosen by the input alone; float rounding and truncation keep the order),
// and checkSrgbBracket shows for every float that the correctly rounded
// power lies between the ends. So where both ends give the same value, so
// does the correct power; elsewhere the kernel computes the chain itself.
// These samples check the implementation of that argument: every stride-th
// float of [2^-9, 1] and every 4099th below, every input code, opacities 0,
// 0.5 and 1, every blend mode. The channels the bracket leaves undecided are
// counted.
void checkSrgbCodes(std::uint32_t stride) {
    Tally t;
    t.name = "srgb codes (samples)";
    std::vector<float> linear;
    const std::uint32_t powered = bitsOf(math::kernel::kSrgbBracketLowest);
    for (std::uint32_t b = 0; b < powered; b += 4099) linear.push_back(fromBits(b));
    for (std::uint32_t b = powered; b <= bitsOf(1.0f); b += stride) linear.push_back(fromBits(b));
    linear.push_back(1.0f);
    constexpr std::size_t kSpanN = 255;  // three channels of 85 linear values
    const std::int64_t spans = static_cast<std::int64_t>((linear.size() + kSpanN - 1) / kSpanN);
    const float opacities[] = {0.0f, 0.5f, 1.0f};
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Overlay};
    std::atomic<std::uint64_t> undecided{0}, poweredChannels{0};
    Progress p{"codes", static_cast<std::uint64_t>(spans)};
#pragma omp parallel
    {
        float r[kSpanN / 3], g[kSpanN / 3], b[kSpanN / 3], exact[kSpanN];
        Pixel8 in8[kSpanN / 3], out8[kSpanN / 3];
        std::uint64_t myUndecided = 0, myPowered = 0;
        // One depth, mode and opacity over the span: every input code given.
        const auto run = [&](auto mode, auto* in, auto* out, float opacity, auto code, std::size_t n) {
            using Pixel = std::remove_pointer_t<decltype(in)>;
            using Channel = decltype(Pixel::red);
            for (std::size_t k = 0; k < n; ++k) in[k] = Pixel{static_cast<Channel>(code ^ 1), code, code, code};
            fast::compositeCodesSpan(mode.value, in, n, out, r, g, b, opacity, n);
            for (std::size_t k = 0; k < n; ++k) {
                const Channel got[3] = {out[k].red, out[k].green, out[k].blue};
                const float c[3] = {r[k], g[k], b[k]};
                if (out[k].alpha != in[k].alpha) t.mismatches++;
                for (int ch = 0; ch < 3; ++ch) {
                    const Channel want = blendChannel<mode.value>(code, exact[3 * k + ch], opacity);
                    if (got[ch] != want) t.mismatch("code", c[ch], opacity, got[ch], want);
                    if (srgbEncodeTakesPower(c[ch])) {
                        const math::kernel::SrgbBracket e = math::kernel::srgbBracket(c[ch]);
                        const float raw = static_cast<float>(code);
                        myPowered++;
                        if (blendCode<mode.value, Channel>(raw, clamp01(srgbEncode(c[ch], e.lo)), opacity) !=
                            blendCode<mode.value, Channel>(raw, clamp01(srgbEncode(c[ch], e.hi)), opacity))
                            myUndecided++;
                    }
                }
            }
        };
#pragma omp for schedule(dynamic)
        for (std::int64_t s = 0; s < spans; ++s) {
            const std::size_t begin = static_cast<std::size_t>(s) * kSpanN;
            const std::size_t count = std::min(kSpanN, linear.size() - begin);
            const std::size_t n = (count + 2) / 3;
            for (std::size_t k = 0; k < n; ++k) {
                r[k] = linear[begin + std::min(3 * k, count - 1)];
                g[k] = linear[begin + std::min(3 * k + 1, count - 1)];
                b[k] = linear[begin + std::min(3 * k + 2, count - 1)];
                exact[3 * k] = clamp01(linearToSrgb(r[k]));
                exact[3 * k + 1] = clamp01(linearToSrgb(g[k]));
                exact[3 * k + 2] = clamp01(linearToSrgb(b[k]));
            }
            for (BlendMode m : modes) {
                withBlendMode(m, [&](auto mode) {
                    for (float opacity : opacities) {
                        for (std::uint32_t code = 0; code < 256; ++code)
                            run(mode, in8, out8, opacity, static_cast<std::uint8_t>(code), n);
                    }
                });
            }
            t.checked += 3 * n * 9 * 256;
            p.add(1);
        }
        undecided += myUndecided;
        poweredChannels += myPowered;
    }
    report(t, p.finish());
    std::printf("  %zu linear values, 256 input codes; the bracket left %llu of %llu powered channels "
                "(%.2e) to the exact chain\n",
                linear.size(), static_cast<unsigned long long>(undecided.load()),
                static_cast<unsigned long long>(poweredChannels.load()),
                static_cast<double>(undecided.load()) / static_cast<double>(poweredChannels.load()));
    std::fflush(stdout);
}

bool wanted(const std::vector<std::string>& list, const char* name) {
    return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t pairs = 1000000000ULL;
    std::vector<std::string> only;
    bool mutate = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc) {
            pairs = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--mutate") == 0) {
            mutate = true;
        } else if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc) {
            gStride = std::max<std::int64_t>(1, std::strtoll(argv[++i], nullptr, 10));
        } else {
            only.push_back(argv[i]);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::printf("verify_math: %d threads, span target %s, %llu random pairs for pow and for atan2%s\n", omp_get_max_threads(),
                math::spanTarget(), static_cast<unsigned long long>(pairs),
                gStride > 1 ? " (partial: --stride)" : "");
    std::fflush(stdout);

    if (mutate) {
        const std::uint64_t found = checkSrgbPow(1.0 / 1024.0);
        std::printf("verify_math: the mutation of srgbPow %s\n", found > 0 ? "was caught" : "was NOT caught");
        const std::uint64_t foundBracket = checkSrgbBracket(1.0f / 8.0f);
        std::printf("verify_math: the mutation of the bracket %s\n", foundBracket > 0 ? "was caught" : "was NOT caught");
        return found > 0 && foundBracket > 0 ? 0 : 1;
    }
    if (wanted(only, "sin")) checkSinCos();
    if (wanted(only, "exp")) {
        checkOneArg("exp", math::exp, math::expSpan, [](double v, long double* err) {
            if (std::fabs(v) < 1.0) {
                const double e = std::expm1(v);
                *err = std::fabs(e) * 0x1p-50L + 0x1p-63L;
                return 1.0L + e;
            }
            const double r = std::exp(v);
            *err = std::fabs(r) * 0x1p-50L + 0x1p-1074L;
            return static_cast<long double>(r);
        }, mpfr_exp);
    }
    if (wanted(only, "cbrt")) {
        checkOneArg("cbrt", math::cbrt, math::cbrtSpan, [](double v, long double* err) {
            const double r = std::cbrt(v);
            *err = std::fabs(r) * 0x1p-50L + 0x1p-1074L;
            return static_cast<long double>(r);
        }, mpfr_cbrt);
    }
    const bool allPow = wanted(only, "pow");
    if (allPow || wanted(only, "powbases")) {
        checkPowAllBases(2.4f);
        checkPowAllBases(0.41666666f);
        checkPowExactCases();
    }
    if (allPow || wanted(only, "powpairs")) {
        const std::uint64_t third = (pairs + 2) / 3;
        checkPowPairs("pow(u, 1.5c + 1), u, c in [0, 1]", third, [](std::uint64_t& s, float* x, float* y, bool first) {
            if (first) *y = 1.5f * unitFloat(s) + 1.0f;
            *x = unitFloat(s);
        });
        checkPowPairs("pow(u, 0.8c + 1), u in [0, 1.25]", third, [](std::uint64_t& s, float* x, float* y, bool first) {
            if (first) *y = 0.8f * unitFloat(s) + 1.0f;
            *x = unitFloat(s) * 1.25f;
        });
        checkPowPairs("pow(w, 1 - 0.5c), w, c in [0, 1]", third, [](std::uint64_t& s, float* x, float* y, bool first) {
            if (first) *y = 1.0f - 0.5f * unitFloat(s);
            *x = unitFloat(s);
        });
        checkPowPairs("pow(x, y), any floats", pairs / 20, [](std::uint64_t& s, float* x, float* y, bool) {
            const std::uint64_t r = splitmix(s);
            *x = fromBits(static_cast<std::uint32_t>(r));
            *y = fromBits(static_cast<std::uint32_t>(r >> 32));
        });
    }
    if (wanted(only, "atan2")) {
        checkAtan2("atan2(y, x), any floats", pairs / 2, false);
        checkAtan2("atan2(b, a), Oklab-sized", pairs / 2, true);
    }
    if (wanted(only, "srgbpow")) checkSrgbPow(1.0);
    if (wanted(only, "srgbcodes")) {
        checkSrgbBracket(1.0f);
        checkSrgbCodes(static_cast<std::uint32_t>(127 * gStride));
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("verify_math: done in %.0f s\n", total);
    return 0;
}
