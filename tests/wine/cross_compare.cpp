// Compares the frames Brimvale.aex rendered under Wine (a dump written by
// `wine_host dump`) with the same cases rendered here by Brimvale.so, each
// through the render command and through the smart pair, which must agree.
// The engine takes no function from the C library whose result could differ
// between platforms, so every frame must be identical byte for byte; where
// one is not, the largest colour difference and the share of pixels show how
// far apart they are.
// Usage: cross_compare WINE_DUMP (Brimvale.so is the one this build made)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render_cases.h"

using namespace brimvale::testhost;

namespace {

struct Tally {
    double maxDiff = 0;
    std::size_t pixels = 0;
    std::size_t differing = 0;   // pixels with any colour channel not equal
    std::size_t alphaDiffers = 0;
};

// Reads channel `i` (0 alpha, 1-3 colour) of the pixel at `p` as a number in code values.
double channel(const unsigned char* p, PF_PixelFormat format, int i) {
    if (format == PF_PixelFormat_ARGB64) {
        A_u_short v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    }
    if (format == PF_PixelFormat_ARGB128) {
        float v;
        std::memcpy(&v, p + 4 * i, 4);
        return v;
    }
    return p[i];
}

void compare(const unsigned char* native, const unsigned char* wine, std::size_t size, PF_PixelFormat format,
             Tally& t) {
    const std::size_t bytes = pixelBytes(format);
    for (std::size_t p = 0; p < size; p += bytes) {
        ++t.pixels;
        t.alphaDiffers += std::memcmp(native + p, wine + p, bytes / 4) != 0;
        bool differs = false;
        for (int i = 1; i < 4; ++i) {
            const double a = channel(native + p, format, i), b = channel(wine + p, format, i);
            const double d = std::isnan(a) || std::isnan(b) ? INFINITY : std::fabs(a - b);
            t.maxDiff = std::max(t.maxDiff, d);
            differs = differs || d != 0;
        }
        t.differing += differs;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cross_compare WINE_DUMP\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> wine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    const char* formatNames[] = {"8-bit", "16-bit", "float"};
    Tally tallies[2][3];
    std::size_t offset = 0;
    int failures = 0;
    for (const RenderCase& c : renderCases()) {
        for (int f = 0; f < 3; ++f) {
            const PF_PixelFormat format = kCaseFormats[f];
            std::vector<std::uint8_t> classic;
            for (const HostMode mode : kHostModes) {
                const char* how = mode == HostMode::Smart ? "smart" : "render";
                const std::vector<std::uint8_t> frame = renderCase(c, format, mode);
                if (frame.empty() || offset + frame.size() > wine.size()) {
                    std::fprintf(stderr, "cross_compare: no %s frame for %s %s\n", how, c.name, formatNames[f]);
                    return 1;
                }
                // The smart pair gives the render command's bytes.
                if (mode == HostMode::Classic) {
                    classic = frame;
                } else if (frame != classic) {
                    ++failures;
                    std::printf("FAILED: %s %s: the smart frame differs from the render command's\n", c.name,
                                formatNames[f]);
                }
                Tally one;
                compare(frame.data(), wine.data() + offset, frame.size(), format, one);
                offset += frame.size();
                if (std::memcmp(frame.data(), wine.data() + offset - frame.size(), frame.size()) != 0) {
                    ++failures;
                    std::printf("FAILED: %s %s %s: frames differ in %zu pixels, max colour difference %g, alpha in %zu\n",
                                c.name, formatNames[f], how, one.differing, one.maxDiff, one.alphaDiffers);
                }
                Tally& t = tallies[c.scatterOn][f];
                t.maxDiff = std::max(t.maxDiff, one.maxDiff);
                t.pixels += one.pixels, t.differing += one.differing, t.alphaDiffers += one.alphaDiffers;
            }
        }
    }
    if (offset != wine.size()) {
        std::fprintf(stderr, "cross_compare: dump has %zu bytes, expected %zu\n", wine.size(), offset);
        return 1;
    }

    std::printf("Linux .so against Windows .aex under Wine, all models, render command and smart pair, %dx%d:\n",
                kCaseWidth, kCaseHeight);
    std::printf("%-8s %-8s %-16s %-18s %s\n", "scatter", "depth", "max colour diff", "pixels differing", "alpha");
    for (int s = 0; s < 2; ++s)
        for (int f = 0; f < 3; ++f) {
            const Tally& t = tallies[s][f];
            std::printf("%-8s %-8s %-16.3g %6.3f %% %-9s %s\n", s ? "on" : "off", formatNames[f], t.maxDiff,
                        100.0 * static_cast<double>(t.differing) / static_cast<double>(t.pixels), "",
                        t.alphaDiffers == 0 ? "identical" : "DIFFERS");
        }
    return failures == 0 ? 0 : 1;
}
