// ICC display profiles that state a file's colour encoding where the format
// has no other way to say it (TIFF): sRGB primaries with either the sRGB
// tone curve or a straight line (linear light).
#pragma once

#include <cstddef>
#include <vector>

namespace brimvale::cli {

std::vector<unsigned char> iccProfile(bool linear);

// Whether a profile's red tone curve is the identity (linear light).
bool iccIsLinear(const unsigned char* profile, std::size_t size);

}  // namespace brimvale::cli
