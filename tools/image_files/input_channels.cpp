#include "input_channels.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace brimvale::cli {

namespace {

using OIIO::ImageSpec;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Plain channel names are matched in any case, as before layers existed;
// a layer's prefix exactly, as OpenEXR names are.
int channelNamed(const ImageSpec& spec, const std::string& layer, const char* name) {
    for (int c = 0; c < spec.nchannels; ++c) {
        const std::string n(spec.channel_name(c));
        if (layer.empty() ? lower(n) == lower(name) : n == layer + "." + name) return c;
    }
    return -1;
}

// The colour and alpha channels of `layer` in `spec`; false when it has no colour.
bool mapChannels(const ImageSpec& spec, const std::string& layer, ChannelMap* map) {
    const int r = channelNamed(spec, layer, "R");
    const int g = channelNamed(spec, layer, "G");
    const int b = channelNamed(spec, layer, "B");
    if (r >= 0 && g >= 0 && b >= 0) {
        map->colour[0] = r;
        map->colour[1] = g;
        map->colour[2] = b;
    } else if (const int y = channelNamed(spec, layer, "Y"); y >= 0) {
        map->colour[0] = map->colour[1] = map->colour[2] = y;
    } else {
        return false;
    }
    // Alpha only from the layer's own A; among the plain channels also the
    // one the format declares as alpha (TIFF's extra sample, PNG's alpha).
    map->alpha = channelNamed(spec, layer, "A");
    if (map->alpha < 0 && layer.empty() && spec.alpha_channel >= 0 && spec.alpha_channel < spec.nchannels &&
        spec.channel_name(spec.alpha_channel).find('.') == std::string::npos)
        map->alpha = spec.alpha_channel;
    map->first = map->colour[0];
    map->end = map->colour[0] + 1;
    for (int c : {map->colour[1], map->colour[2], map->alpha}) {
        if (c < 0) continue;
        map->first = std::min(map->first, c);
        map->end = std::max(map->end, c + 1);
    }
    return true;
}

std::string partName(const ImageSpec& spec) { return spec.get_string_attribute("oiio:subimagename"); }

// "Z, diffuse.R, diffuse.G", at most a dozen.
std::string channelList(const ImageSpec& spec) {
    constexpr int kShown = 12;
    std::string text;
    for (int c = 0; c < spec.nchannels && c < kShown; ++c) text += (c ? ", " : "") + std::string(spec.channel_name(c));
    if (spec.nchannels > kShown) text += ", ... (" + std::to_string(spec.nchannels) + " in all)";
    return text;
}

// "0 "depth" (Z); 1 "beauty" (R, G, B, A)".
std::string describeParts(OIIO::ImageInput& in) {
    std::string text;
    for (int p = 0; in.seek_subimage(p, 0); ++p) {
        const ImageSpec& spec = in.spec();
        text += (p ? "; " : "") + std::to_string(p);
        if (const std::string name = partName(spec); !name.empty()) text += " \"" + name + "\"";
        text += " (" + channelList(spec) + ")";
        if (p >= 20) {
            text += "; ...";
            break;
        }
    }
    return text;
}

// The part `wanted` names: a number from 0, else a part's name; -1 when none.
int findPart(OIIO::ImageInput& in, const std::string& wanted) {
    const bool number = !wanted.empty() && wanted.size() <= 6 &&
                        std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) {
        const int n = std::stoi(wanted);
        return in.seek_subimage(n, 0) ? n : -1;
    }
    for (int p = 0; in.seek_subimage(p, 0); ++p)
        if (partName(in.spec()) == wanted) return p;
    return -1;
}

}  // namespace

std::string chooseChannels(OIIO::ImageInput& in, const std::string& layer, const std::string& part, ChannelMap* map) {
    const std::string colour = layer.empty() ? "colour channels (R, G, B or Y)"
                                             : "layer \"" + layer + "\" (" + layer + ".R, .G, .B or .Y)";
    const auto fail = [&](const std::string& what) {
        const bool several = in.seek_subimage(1, 0);
        in.seek_subimage(0, 0);
        const std::string parts = several ? describeParts(in) : channelList(in.spec());
        const std::string way = layer.empty() ? "choose a layer with --input-layer" : "choose another --input-layer";
        return what + "; its " + (several ? "parts are " : "channels are ") + parts + "; " + way +
               (several ? " or a part with --input-part" : "");
    };
    if (!part.empty()) {
        const int p = findPart(in, part);
        if (p < 0) return fail("it has no part \"" + part + "\"");
        map->part = p;
        if (!mapChannels(in.spec(), layer, map)) return fail("its part " + part + " has no " + colour);
        return {};
    }
    for (int p = 0; in.seek_subimage(p, 0); ++p) {
        map->part = p;
        if (mapChannels(in.spec(), layer, map)) return {};
    }
    return fail("it has no " + colour);
}

}  // namespace brimvale::cli
