// Which channels make the layer: the plain R, G, B, A (or Y) of the first
// part that has colour, a layer or a part the user names, and one line
// naming what the file has when nothing fits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace brimvale::test {
namespace {

using OIIO::ImageSpec;
using OIIO::TypeDesc;

// A 2x1 float OpenEXR of one part per spec, every pixel of part k `pixels[k]`.
void writeParts(const std::string& path, std::vector<ImageSpec> specs, const std::vector<std::vector<float>>& pixels) {
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out && out->open(path, static_cast<int>(specs.size()), specs.data())) << OIIO::geterror();
    for (std::size_t k = 0; k < specs.size(); ++k) {
        if (k > 0) {
            ASSERT_TRUE(out->open(path, specs[k], OIIO::ImageOutput::AppendSubimage)) << out->geterror();
        }
        std::vector<float> values;
        for (int p = 0; p < 2; ++p) values.insert(values.end(), pixels[k].begin(), pixels[k].end());
        ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, values.data())) << out->geterror();
    }
    ASSERT_TRUE(out->close());
}

ImageSpec part(const char* name, std::vector<std::string> channels) {
    ImageSpec spec(2, 1, static_cast<int>(channels.size()), TypeDesc::FLOAT);
    spec.channelnames = channels;
    spec.alpha_channel = -1;
    spec.attribute("oiio:subimagename", name);
    return spec;
}

TEST(Layers, TheChosenPartAndLayerMakeTheLayer) {
    const std::string dir = freshDir("layers");
    // Colour only in a layer, with its own alpha, beside a plain A that is not its.
    writeParts(dir + "/layered.exr", {part("rgba", {"A", "diffuse.R", "diffuse.G", "diffuse.B", "diffuse.A", "Z"})},
               {{1.0f, 0.1f, 0.2f, 0.3f, 0.5f, 7.0f}});
    writeParts(dir + "/depth.exr", {part("depth", {"Z"})}, {{7.0f}});
    // Depth first, colour in the second part.
    writeParts(dir + "/two.exr", {part("depth", {"Z"}), part("beauty", {"R", "G", "B", "A"})},
               {{7.0f}, {0.4f, 0.2f, 0.1f, 0.5f}});
    const struct {
        const char* file;
        std::vector<std::string> options;
        std::vector<float> layer;  // straight linear red, green, blue and alpha; empty: refused
        const char* message;       // the end of the refusal
    } cases[] = {
        {"layered.exr", {}, {},
         "it has no colour channels (R, G, B or Y); its channels are A, Z, diffuse.R, diffuse.G, diffuse.B, diffuse.A; "
         "choose a layer with --input-layer\n"},
        {"layered.exr", {"--input-layer", "diffuse"}, {0.2f, 0.4f, 0.6f, 0.5f}, ""},
        {"layered.exr", {"--input-layer", "specular"}, {},
         "it has no layer \"specular\" (specular.R, .G, .B or .Y); its channels are A, Z, diffuse.R, diffuse.G, diffuse.B, "
         "diffuse.A; choose another --input-layer\n"},
        {"depth.exr", {}, {},
         "it has no colour channels (R, G, B or Y); its channels are Z; choose a layer with --input-layer\n"},
        {"two.exr", {}, {0.8f, 0.4f, 0.2f, 0.5f}, ""},
        {"two.exr", {"--input-part", "beauty"}, {0.8f, 0.4f, 0.2f, 0.5f}, ""},
        {"two.exr", {"--input-part", "0"}, {},
         "its part 0 has no colour channels (R, G, B or Y); its parts are 0 \"depth\" (Z); 1 \"beauty\" (R, G, B, A); "
         "choose a layer with --input-layer or a part with --input-part\n"},
        {"two.exr", {"--input-part", "2"}, {}, "it has no part \"2\"; its parts are 0 \"depth\" (Z); 1 \"beauty\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string out = dir + "/out" + std::to_string(++n) + ".exr";
        std::vector<std::string> args = {"render", "-o", out, "--input", dir + "/" + c.file, "--set", "opacity=0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = runTool(args);
        const std::string label = std::string(c.file) + " " + (c.options.empty() ? "" : c.options.back());
        if (c.layer.empty()) {
            EXPECT_EQ(r.status, 2) << label;
            EXPECT_EQ(r.err.find("brimvale: cannot read input image \"" + dir + "/" + c.file + "\": "), 0u) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_FALSE(fileExists(out)) << label;
            continue;
        }
        ASSERT_EQ(r.status, 0) << label << ": " << r.err;
        // The output EXR stores the layer as a file would: colour times alpha.
        const FilePixels p = readPixels(out);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.values[k], c.layer[k] * c.layer[3], 1e-6) << label << " channel " << k;
        EXPECT_EQ(p.values[3], c.layer[3]) << label;
    }
}

}  // namespace
}  // namespace brimvale::test
