/*
 * Builds the table of render options that the rest of the command line reads. Each row ties a name
 * and its help text to a pointer to a member of RenderOptions, so whoever walks the table can
 * store typed text without code for each option. Defaults and limits in the help are spliced in
 * from shared constants and functions, so a change there reaches the text too. Only --threads
 * carries its own parser; the other values stay as typed until the job is made.
 */
#include "render_options.h"

#include "output_format.h"
#include "render_job.h"
#include "values.h"

namespace brimvale::cli {

// The table is a local static, built once on the first call and shared by later ones. Its help
// strings call functions of other source files, so a global table could run before the data those
// functions use is initialised.
const std::vector<RenderOption>& renderOptions() {
    using O = RenderOptions;
    // A row's member pointer picks the variant's alternative and so how the option behaves: an
    // optional string holds one value, a vector (--set, --animate) collects repeats, a bool is a
    // flag and has an empty form. An int member needs the last argument, since that parser
    // defaults to null; --threads therefore spells out false and "" to reach it. Row order is the
    // order of the help, so a new option belongs beside its relatives.
    static const std::vector<RenderOption> options = {
        {"-o,--output", "FILE",
         "output file: " + formatsWithDepths() +
             ", named as it stands; with --frames a name with one frame-number pattern, such as loop.%04d.png or "
             "loop.####.png",
         &O::output, true},
        {"--like", "FILE",
         "take size, depth, input and every parameter value from a file this tool wrote; the other options override "
         "them",
         &O::like},
        {"--size", "WxH",
         "output size, each side 1 to " + std::to_string(kMaxSide) +
             " pixels (default: the --like file's, else the input's, else 1920x1080)",
         &O::size},
        {"--depth", "BITS", "bits per channel: 8, 16 or 32 (float) (default: " + defaultDepths() + ")", &O::depth},
        {"--set", "NAME=VALUE", "a parameter's value, once per parameter; see brimvale params", &O::sets},
        {"--input", "IMAGE",
         "input layer image, or a sequence such as plate.%04d.exr read frame by frame; cropped or padded to --size "
         "from its top-left corner",
         &O::input, false, "--fill"},
        {"--input-color-encoding", "srgb|linear",
         "how the input's colour values are read: srgb, or linear (default: as the file states; untagged float files "
         "linear, integer files srgb)",
         &O::inputColorEncoding},
        {"--input-colorspace", "NAME",
         "the input's colour space by its name in the OpenColorIO config ($OCIO), whatever the file states; converted "
         "to the render's sRGB values",
         &O::inputColorspace},
        {"--input-layer", "NAME",
         "read colour and alpha from a layer's channels: diffuse reads diffuse.R, .G, .B and .A (default: the plain "
         "R, G, B, A, or Y for grey)",
         &O::inputLayer},
        {"--input-part", "N|NAME",
         "read a part (subimage) of a multi-part file, by its number from 0 or its name (default: the first part "
         "with colour channels)",
         &O::inputPart},
        {"--fill", "R,G,B[,A]", "input layer colour (default: 0,0,0,255)", &O::fill},
        {"--frames", "N", "number of frames, 1 to " + std::to_string(kMaxCount) + " (default: 1)", &O::frames},
        {"--first-frame", "N", "number of the first frame, such as 1001 (default: 0)", &O::firstFrame},
        {"--animate", "NAME=FROM..TO",
         "animate a parameter over the --frames N: frame i takes FROM + (TO-FROM)*i/N", &O::animates},
        {"--range", "A[-B]", "render only frames A to B (or frame A) of the sequence, in its frame numbers",
         &O::range},
        {"--color-encoding", "srgb|linear",
         "values of a float file (TIFF 32, EXR): srgb, or linear (default: linear for EXR, else srgb)",
         &O::colorEncoding},
        {"--colorspace", "NAME",
         "EXR: convert the render's colour to this colour space of the OpenColorIO config ($OCIO) and name it in the "
         "file",
         &O::colorspace},
        {"--compression", "NAME", compressionsByFormat() + " (the first of each is the default)", &O::compression},
        {"--half", "", "EXR: 16-bit half float channels", &O::half},
        {"--skip-existing", "",
         "leave alone each output file that is already complete: it decodes whole and records what this command "
         "would write for its frame (same settings, same tool and plug-in version); render the rest",
         &O::skipExisting},
        {"--pixel-aspect", "RATIO",
         "the layer's pixel aspect ratio, a pixel's width over its height, such as 2 (anamorphic) or 10/11; the "
         "frame is rendered as it is displayed stretched by it (default: 1)",
         &O::pixelAspect},
        {"--threads", "N",
         "worker threads for rendering and writing, 1 to " + std::to_string(kMaxThreads) +
             " (default: one per processor, or $OMP_NUM_THREADS)",
         &O::threads, false, "", parseThreads},
    };
    return options;
}

}  // namespace brimvale::cli
