// Renders the effect's default frame straight through the engine and writes it
// as a binary PPM. Usage: engine_demo OUT.ppm [WIDTH HEIGHT]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/render_frame.h"

using namespace brimvale;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: engine_demo OUT.ppm [WIDTH HEIGHT]\n");
        return 2;
    }
    // atoi gives 0 for text that holds no number, so a size such as "abc" is refused by the range
    // check below.
    const int width = argc == 4 ? std::atoi(argv[2]) : 1920;
    const int height = argc == 4 ? std::atoi(argv[3]) : 1080;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        std::fprintf(stderr, "engine_demo: size must be 1 to 16384 pixels a side\n");
        return 2;
    }

    RenderSettings s{};
    s.model = 1;
    s.rampShape = 1;
    s.startX = 0.5f;
    s.startY = 0.0f;
    s.endX = 0.5f;
    s.endY = 1.0f;
    // The factor is 1/255, taking 8-bit colour values to the range 0 to 1: 25 becomes about 0.098
    // and 255 becomes 1.
    s.colorA = {25 * 0.003921569f, 35 * 0.003921569f, 80 * 0.003921569f};
    s.colorB = {255 * 0.003921569f, 140 * 0.003921569f, 50 * 0.003921569f};
    s.midpoint = s.curve = s.infiltration = 0.5f;
    s.scatterScale = 0.75f;
    s.blendMode = 1;
    s.opacity = 1.0f;
    s.width = width;
    s.height = height;

    std::vector<Pixel8> in(static_cast<size_t>(width) * height, Pixel8{255, 0, 0, 0});
    std::vector<Pixel8> out(in.size());
    // Both buffers point into the vectors, so neither vector may be resized before the render
    // returns.
    const PixelBuffer inBuf{in.data(), width * 4, width, height};
    const PixelBuffer outBuf{out.data(), width * 4, width, height};
    renderFrame<Pixel8>(inBuf, outBuf, s);

    FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (const Pixel8& p : out) {
        // PPM has no alpha, and its samples go red, green, blue whatever order Pixel8 stores them
        // in.
        const unsigned char rgb[3] = {p.red, p.green, p.blue};
        std::fwrite(rgb, 1, 3, f);
    }
    // Closing flushes what stdio still buffers, so a full disk may show only here; it then gives
    // exit code 1.
    return std::fclose(f) == 0 ? 0 : 1;
}
