// Which part (subimage) and channels of an input file make the layer: the
// plain R, G, B and A (or Y for grey) of the first part that has them, or
// a layer and a part the user names. Part of the image module.
#pragma once

#include <OpenImageIO/imageio.h>

#include <string>

namespace brimvale::cli {

// File channels of the chosen part, by index: colour (one grey channel three
// times) and alpha (-1: none, the layer is opaque); [first, end) is the range read.
struct ChannelMap {
    int part = 0;
    int colour[3] = {-1, -1, -1};
    int alpha = -1;
    int first = 0;
    int end = 0;
};

// Chooses the part and channels of the open file `in`, leaving it on that
// part. `layer` ("" for the plain channels) and `part` ("" for the first
// with colour channels, else its number from 0 or its name) are as typed.
// Returns "" or, when nothing fits, why, naming the channels and parts the
// file has.
std::string chooseChannels(OIIO::ImageInput& in, const std::string& layer, const std::string& part, ChannelMap* map);

}  // namespace brimvale::cli
