// ICC display profiles that state a file's colour encoding where the format
// has no other way to say it (TIFF): sRGB primaries with either the sRGB
// tone curve or a straight line (linear light).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brimvale::cli {

std::vector<unsigned char> iccProfile(bool linear);

// What a profile's values are, as far as the tool reads them exactly: RGB
// of sRGB primaries, or grey, with the sRGB curve, a straight line or a pure
// power; anything else (other primaries, other curves, a lookup table) is Other.
struct IccEncoding {
    enum Kind { Srgb, Linear, Gamma, Other } kind = Other;
    double gamma = 1.0;       // for Gamma: linear = value ^ gamma
    std::string description;  // the profile's own name, ASCII
};
IccEncoding iccEncoding(const unsigned char* profile, std::size_t size);

}  // namespace brimvale::cli
