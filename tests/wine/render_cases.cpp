#include "render_cases.h"

#include <cstring>

namespace brimvale::standin {

const std::vector<RenderCase>& renderCases() {
    static const std::vector<RenderCase> cases = [] {
        std::vector<RenderCase> list;
        const char* names[2][3] = {{"atmosphere", "organic", "mineral"},
                                   {"atmosphere+scatter", "organic+scatter", "mineral+scatter"}};
        for (int scatter = 0; scatter < 2; ++scatter) {
            for (A_long model = 1; model <= 3; ++model) {
                HostValues v;
                v.model = model;
                if (scatter == 0) {
                    // Diagonal linear ramp, cooler mood, a different blend per model.
                    v.startX = 0.1, v.startY = 0.2, v.endX = 0.9, v.endY = 0.85;
                    v.midpoint = 40, v.curve = 65, v.infiltration = 55;
                    v.colorMood = -30;
                    v.blendMode = model;
                    v.opacity = 90;
                } else {
                    // Radial ramp with strong, animated scatter and a warmer mood.
                    v.rampShape = 2;
                    v.startX = 0.45, v.startY = 0.55, v.endX = 1.0, v.endY = 0.0;
                    v.midpoint = 60, v.curve = 35, v.infiltration = 45;
                    v.scatter = 80, v.scatterScale = 30;
                    v.evolutionDegrees = 137.5, v.seed = 1234;
                    v.colorMood = 40;
                    v.blendMode = 4 - model;
                    v.opacity = 100;
                }
                list.push_back({names[scatter][model - 1], scatter == 1, v});
            }
        }
        return list;
    }();
    return cases;
}

std::vector<unsigned char> inputPattern(PF_PixelFormat format, A_long width, A_long height) {
    const std::size_t bytes = pixelBytes(format);
    std::vector<unsigned char> frame(bytes * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (A_long r = 0; r < height; ++r) {
        for (A_long c = 0; c < width; ++c) {
            const unsigned v[4] = {(c * 7u + r * 3u) % 256u < 32u ? 0u : (c * 7u + r * 3u) % 256u,
                                   (c * 255u) / static_cast<unsigned>(width), (r * 255u) / static_cast<unsigned>(height),
                                   (c * 13u + r * 29u) % 256u};
            unsigned char* p = frame.data() + (static_cast<std::size_t>(r) * width + c) * bytes;
            if (format == PF_PixelFormat_ARGB64) {
                PF_Pixel16 px{};
                A_u_short* ch[4] = {&px.alpha, &px.red, &px.green, &px.blue};
                for (int i = 0; i < 4; ++i) *ch[i] = static_cast<A_u_short>((v[i] * 32768u + 127u) / 255u);
                std::memcpy(p, &px, bytes);
            } else if (format == PF_PixelFormat_ARGB128) {
                PF_PixelFloat px{};
                PF_FpShort* ch[4] = {&px.alpha, &px.red, &px.green, &px.blue};
                for (int i = 0; i < 4; ++i) *ch[i] = static_cast<float>(v[i]) / 255.0f;
                std::memcpy(p, &px, bytes);
            } else {
                const PF_Pixel8 px{static_cast<A_u_char>(v[0]), static_cast<A_u_char>(v[1]),
                                   static_cast<A_u_char>(v[2]), static_cast<A_u_char>(v[3])};
                std::memcpy(p, &px, bytes);
            }
        }
    }
    return frame;
}

std::vector<unsigned char> renderCase(EffectMainFn effectMain, const RenderCase& c, PF_PixelFormat format) {
    std::vector<unsigned char> in = inputPattern(format, kCaseWidth, kCaseHeight);
    std::vector<unsigned char> out(in.size(), 0);
    const auto rowBytes = static_cast<A_long>(pixelBytes(format)) * kCaseWidth;
    const HostWorld input{format, {reinterpret_cast<PF_PixelPtr>(in.data()), rowBytes, kCaseWidth, kCaseHeight}};
    const HostWorld output{format, {reinterpret_cast<PF_PixelPtr>(out.data()), rowBytes, kCaseWidth, kCaseHeight}};
    if (render(effectMain, c.values, input, output) != PF_Err_NONE) return {};
    return out;
}

}  // namespace brimvale::standin
