// Colour tags of inputs honoured (converted exactly, or through the
// OpenColorIO config in $OCIO) or refused in one line naming the tag and the
// ways out; --input-colorspace and --colorspace through the config. The
// config is the tests' own (tests/cli/ocio/config.ocio): linear sRGB and a
// space of ACEScg's primaries one matrix away.
#include <gtest/gtest.h>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "icc_profile.h"

namespace brimvale::test {
namespace {

using OIIO::ImageSpec;
using OIIO::TypeDesc;

// Entries for RunSetup::env. The first points $OCIO at the tests' config. The second sets the
// variable with nothing after the equals sign, which the cases below expect to be reported as
// naming no config.
const std::string kConfig = std::string("OCIO=") + TEST_OCIO_CONFIG;
const std::string kNoConfig = "OCIO=";


// AP1 primaries to sRGB's, as the config's matrix: the first column is where pure red goes.
const double kAcesRedInSrgb[3] = {1.7050509926, -0.1302564175, -0.0240033568};

// A 1x1 float OpenEXR of red (1, 0, 0), with a colour space name and
// chromaticities when given.
void writeRed(const std::string& path, const char* space, const Imf::Chromaticities* primaries = nullptr) {
    // The header must declare each channel under the same name and type as the slice added for it
    // below. With a null `space` and null `primaries` it carries no colour tag at all, which is
    // what the untagged cases need.
    Imf::Header header(1, 1);
    for (const char* c : {"R", "G", "B"}) header.channels().insert(c, Imf::Channel(Imf::FLOAT));
    if (space) header.insert("oiio:ColorSpace", Imf::StringAttribute(space));
    if (primaries) Imf::addChromaticities(header, *primaries);
    // The slices hold pointers into this array, so it has to stay alive until writePixels has run.
    // With a single pixel at (0, 0) the strides are multiplied by zero, and only the base address
    // of each slice matters.
    float rgb[3] = {1.0f, 0.0f, 0.0f};
    Imf::FrameBuffer fb;
    for (int c = 0; c < 3; ++c)
        fb.insert(c == 0 ? "R" : c == 1 ? "G" : "B",
                  Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(&rgb[c]), sizeof rgb, sizeof rgb));
    // The file is completed when this object is destroyed at the end of the function, so a caller
    // can hand the path to the tool as soon as writeRed returns.
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(fb);
    file.writePixels(1);
}

// A 1x1 TIFF whose ICC profile has ROMM RGB's primaries and name.
void writeRommTiff(const std::string& path) {
    // Starts from a profile the tool builds itself and overwrites bytes in place. Nothing is
    // inserted or removed, so the sizes and offsets stored in the profile stay valid.
    std::vector<unsigned char> icc = cli::iccProfile(false);
    // Replaces the XYZ value of the tag with signature `sig`. An ICC profile has a 128-byte header
    // and a 4-byte tag count, so the entries start at 132. Each takes 12 bytes: signature, offset,
    // size. A signature that is not found leaves the profile as it was.
    const auto put = [&](const char* sig, const double xyz[3]) {
        for (std::size_t at = 132; at + 12 <= icc.size(); at += 12)
            if (std::memcmp(&icc[at], sig, 4) == 0) {
                // The entry's offset is big-endian. The 8 added bytes step over the data's type
                // signature and its reserved field, to the first of the three numbers.
                const std::size_t data = (std::size_t{icc[at + 4]} << 24 | icc[at + 5] << 16 | icc[at + 6] << 8 | icc[at + 7]) + 8;
                for (int k = 0; k < 3; ++k) {
                    // XYZ numbers are signed 16.16 fixed point, written high byte first. Red's X
                    // of 0.7977 times 65536 rounds to 52278, stored as 00 00 CC 36.
                    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(xyz[k] * 65536)));
                    for (int b = 0; b < 4; ++b) icc[data + 4 * k + b] = static_cast<unsigned char>(v >> (24 - 8 * b));
                }
                return;
            }
    };
    // The three colorants add up to 0.9642, 1.0, 0.8249, the D50 white that ICC profiles connect
    // through. The profile therefore keeps a valid white, and only its primaries differ from
    // sRGB's. Change one colorant and another must make up for it.
    const double red[3] = {0.7977, 0.2880, 0.0}, green[3] = {0.1352, 0.7119, 0.0}, blue[3] = {0.0313, 0.0001, 0.8249};
    put("rXYZ", red);
    put("gXYZ", green);
    put("bXYZ", blue);
    const auto name = std::search(icc.begin(), icc.end(), std::begin("sRGB"), std::end("sRGB"));
    // The new name has the same four-byte length, so the text around it does not move. The refusal
    // expected for romm.tif quotes this name.
    std::memcpy(&*name, "ROMM", 4);
    ImageSpec spec(1, 1, 3, TypeDesc::UINT8);
    spec.attribute("ICCProfile", TypeDesc(TypeDesc::UINT8, static_cast<int>(icc.size())), icc.data());
    writeTestImage(path, spec, {0.5f, 0.5f, 0.5f});
}

// A 1x1 grey TIFF whose ICC profile is grey with the sRGB curve.
void writeGreyTiff(const std::string& path) {
    std::vector<unsigned char> icc = cli::iccProfile(false);
    // Bytes 16 to 19 of the header give the profile's data colour space. A grey profile keeps its
    // curve under kTRC, so the loop renames the red curve's table entry and leaves the curve data
    // where it is.
    std::memcpy(&icc[16], "GRAY", 4);
    for (std::size_t at = 132; at + 12 <= icc.size(); at += 12)
        if (std::memcmp(&icc[at], "rTRC", 4) == 0) std::memcpy(&icc[at], "kTRC", 4);
    ImageSpec spec(1, 1, 1, TypeDesc::UINT8);
    spec.attribute("ICCProfile", TypeDesc(TypeDesc::UINT8, static_cast<int>(icc.size())), icc.data());
    writeTestImage(path, spec, {0.5f});
}

// Each case renders one of these 1x1 files as the input with opacity 0, then compares the output
// with the layer's expected values or checks the refusal. The files are written once and shared:
// acescg.exr is converted, refused and taken as linear depending on $OCIO and the options.
TEST(ColorTags, HonouredThroughTheConfigOrRefused) {
    const std::string dir = freshDir("color-tags");
    writeRed(dir + "/acescg.exr", "ACEScg");
    writeRed(dir + "/unknown.exr", "Weird Space");
    writeRed(dir + "/untagged.exr", nullptr);
    // The file gets these primaries but no colour space name, so the refusal it meets can only
    // come from the chromaticities. The message prints them to four significant digits: 0.32168
    // appears as 0.3217.
    const Imf::Chromaticities ap1({0.713f, 0.293f}, {0.165f, 0.830f}, {0.128f, 0.044f}, {0.32168f, 0.33767f});
    writeRed(dir + "/ap1.exr", nullptr, &ap1);
    ImageSpec dpx(1, 1, 3, TypeDesc::UINT16);
    dpx.attribute("oiio:ColorSpace", "KodakLog");  // written as the logarithmic transfer
    writeTestImage(dir + "/log.dpx", dpx, {0.5f, 0.5f, 0.5f});
    ImageSpec png(1, 1, 3, TypeDesc::UINT8);
    png.attribute("oiio:ColorSpace", "Gamma1.8");  // a gAMA chunk of 1/1.8
    png.attribute("oiio:Gamma", 1.8f);
    writeTestImage(dir + "/gamma.png", png, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f});
    writeRommTiff(dir + "/romm.tif");
    writeGreyTiff(dir + "/grey.tif");

    // Pure red picks out the matrix's first column, which is then encoded because the output is
    // asked for in sRGB. Its values lie outside 0 to 1 (1.705 and -0.130 before encoding), so
    // these cases also show that nothing is clipped on the way.
    const double acesRed[3] = {srgbEncode(kAcesRedInSrgb[0]), srgbEncode(kAcesRedInSrgb[1]), srgbEncode(kAcesRedInSrgb[2])};
    // The stored code 128 is 0.502. Raised to 1.8 it is 0.289 in linear light, and the sRGB curve
    // takes that to about 0.574, clearly apart from the 0.502 an ignored gamma tag would give.
    const double grey18 = srgbEncode(std::pow(128 / 255.0, 1.8));
    const char* const kWays = "give --input-color-encoding srgb|linear to take its values as they are, or ";
    // An empty `rgb` is what marks a case as a refusal, and only then is `message` looked at. It
    // is matched as a part of the error text, so a row may give just its start, as log.dpx does.
    const struct {
        const char* file;
        std::string env;
        std::vector<std::string> options;
        std::vector<double> rgb;  // the layer's sRGB-encoded values; empty: refused
        std::string message;
    } cases[] = {
        {"acescg.exr", kConfig, {}, {acesRed[0], acesRed[1], acesRed[2]}, ""},
        {"acescg.exr", kNoConfig, {}, {},
         std::string("its colour space \"ACEScg\" (oiio:ColorSpace) needs a conversion and $OCIO names no OpenColorIO "
                     "config; ") + kWays + "set $OCIO to a config that has it\n"},
        {"acescg.exr", kNoConfig, {"--input-color-encoding", "linear"}, {1, 0, 0}, ""},
        {"unknown.exr", kConfig, {}, {},
         std::string("its colour space \"Weird Space\" (oiio:ColorSpace) cannot be converted: \"Weird Space\" is not a "
                     "colour space of the OpenColorIO config \"") + TEST_OCIO_CONFIG + "\"; " + kWays +
             "--input-colorspace with a name the config has\n"},
        {"untagged.exr", kConfig, {"--input-colorspace", "ACEScg"}, {acesRed[0], acesRed[1], acesRed[2]}, ""},
        {"untagged.exr", kNoConfig, {"--input-colorspace", "ACEScg"}, {},
         "--input-colorspace: $OCIO names no OpenColorIO config\n"},
        {"ap1.exr", kNoConfig, {}, {},
         std::string("its chromaticities (red 0.713 0.293, green 0.165 0.83, blue 0.128 0.044, white 0.3217 0.3377) "
                     "are not sRGB's; ") + kWays + "--input-colorspace NAME with an OpenColorIO config ($OCIO)\n"},
        {"log.dpx", kNoConfig, {}, {},
         "its colour space \"KodakLog\" (oiio:ColorSpace, DPX transfer \"Logarithmic\") needs a conversion"},
        {"gamma.png", kNoConfig, {}, {grey18, grey18, grey18}, ""},
        {"grey.tif", kNoConfig, {}, {128 / 255.0, 128 / 255.0, 128 / 255.0}, ""},
        {"romm.tif", kNoConfig, {}, {},
         std::string("its ICC profile \"ROMM\" is not sRGB primaries with the sRGB curve, a straight line or a power; ") +
             kWays + "--input-colorspace NAME with an OpenColorIO config ($OCIO)\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The number gives each case an output of its own. The check that a refused case wrote
        // nothing could otherwise trip over the result of an earlier one.
        const std::string out = dir + "/layer" + std::to_string(++n) + ".tif";
        // Depth 32 stores floats, which hold values outside 0 to 1 and avoid rounding to integer
        // codes. The case's own options go last, after the input they apply to.
        std::vector<std::string> args = {"render",  "-o",    out,         "--depth", "32", "--color-encoding", "srgb",
                                         "--input", dir + "/" + c.file, "--set", "opacity=0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunSetup setup;
        setup.env = {c.env};
        const RunResult r = runTool(args, setup);
        const std::string label = std::string(c.file) + " case " + std::to_string(n);
        if (c.rgb.empty()) {
            EXPECT_EQ(r.status, 2) << label;
            EXPECT_EQ(r.err.find("brimvale: cannot read input image \"" + dir + "/" + c.file + "\": "), 0u) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << label << ": " << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_FALSE(fileExists(out)) << label;
            continue;
        }
        // Stops the whole test here, since the pixels of a failed run cannot be read.
        ASSERT_EQ(r.status, 0) << label << ": " << r.err;
        const FilePixels p = readPixels(out);
        // The tolerance leaves room for float rounding only. One 8-bit step is about 0.0039, so a
        // curve or matrix that is slightly off still fails.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.values[k], c.rgb[k], 2e-6) << label << " channel " << k;
    }
}

// Renders a scene to ACEScg, feeds that file back as an input, and compares it with the same scene
// rendered straight to sRGB.
TEST(ColorTags, OutputInAConfigSpaceIsNamedAndReadBack) {
    const std::string dir = freshDir("colorspace-out");
    RunSetup setup;
    setup.env = {kConfig};
    // Both first renders get exactly these options, so a difference between the final images can
    // come only from the trip through the config space.
    const std::vector<std::string> scene = {"--size", "24x12", "--set", "scatter=70", "--fill", "40,90,200,200"};
    std::vector<std::string> args = {"render", "-o", dir + "/aces.exr", "--colorspace", "ACEScg"};
    args.insert(args.end(), scene.begin(), scene.end());
    RunResult r = runTool(args, setup);
    ASSERT_EQ(r.status, 0) << r.err;
    auto in = OIIO::ImageInput::open(dir + "/aces.exr");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().get_string_attribute("oiio:ColorSpace"), "ACEScg");
    // Closes the file before the tool opens it below.
    in.reset();
    // Read back through the config, it is the render's own frame.
    args = {"render", "-o", dir + "/direct.tif", "--depth", "32", "--color-encoding", "srgb"};
    args.insert(args.end(), scene.begin(), scene.end());
    ASSERT_EQ(runTool(args, setup).status, 0);
    // No --input-colorspace is given, so the tool has to find the space from the tag it wrote
    // itself. No --size is given either, and the size check below shows the frame takes the
    // input's dimensions.
    r = runTool({"render", "-o", dir + "/back.tif", "--depth", "32", "--color-encoding", "srgb", "--input",
                 dir + "/aces.exr", "--set", "opacity=0"},
                setup);
    ASSERT_EQ(r.status, 0) << r.err;
    const FilePixels direct = readPixels(dir + "/direct.tif");
    const FilePixels back = readPixels(dir + "/back.tif");
    // Must hold before the loop, which indexes both arrays by the same counter.
    ASSERT_EQ(back.values.size(), direct.values.size());
    for (std::size_t i = 0; i < back.values.size(); ++i) ASSERT_NEAR(back.values[i], direct.values[i], 2e-6) << i;
    // A name the config lacks fails before any render.
    r = runTool({"render", "-o", dir + "/nosuch.exr", "--colorspace", "nosuch", "--size", "4x4"}, setup);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--colorspace: \"nosuch\" is not a colour space of the OpenColorIO config"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fileExists(dir + "/nosuch.exr"));
}

}  // namespace
}  // namespace brimvale::test
