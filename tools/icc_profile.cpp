/*
 * Builds a small ICC profile in memory and tells whether a given one is linear. iccProfile first
 * makes each tag's data with the helpers, which append big-endian bytes, then lays out a 128-byte
 * header, the tag count, a table of 12-byte entries and the data. Offsets and the total size are
 * known only once the data is placed, so they are written back into reserved bytes. iccIsLinear
 * walks the same layout, checking sizes before it reads.
 */
#include "icc_profile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "color_encoding.h"

namespace brimvale::cli {

namespace {

// ICC data is big-endian.
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}
void put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
void putSig(std::vector<unsigned char>& b, const char* sig) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(sig[i]));
}
// Signed 16.16 fixed point, rounded to nearest: 0.9642 * 65536 = 63189.8 is stored as 63190.
void putFixed(std::vector<unsigned char>& b, double v) {
    put32(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0))));
}
void set32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::vector<unsigned char> xyz(double x, double y, double z) {
    std::vector<unsigned char> t;
    putSig(t, "XYZ ");
    put32(t, 0);
    putFixed(t, x);
    putFixed(t, y);
    putFixed(t, z);
    return t;
}

// The length counts the closing zero, so "sRGB" is stored as 5. The empty Unicode and ScriptCode
// fields must still be present; with them that tag takes 95 bytes.
std::vector<unsigned char> description(const std::string& text) {
    std::vector<unsigned char> t;
    putSig(t, "desc");
    put32(t, 0);
    put32(t, static_cast<std::uint32_t>(text.size() + 1));
    t.insert(t.end(), text.begin(), text.end());
    t.push_back(0);
    put32(t, 0);                   // Unicode language
    put32(t, 0);                   // Unicode count
    put16(t, 0);                   // ScriptCode code
    t.push_back(0);                // ScriptCode count
    t.insert(t.end(), 67, 0);      // ScriptCode string
    return t;
}

std::vector<unsigned char> text(const std::string& s) {
    std::vector<unsigned char> t;
    putSig(t, "text");
    put32(t, 0);
    t.insert(t.end(), s.begin(), s.end());
    t.push_back(0);
    return t;
}

// The sRGB table samples the curve at 1024 even steps, the first entry 0 and the last 65535, and
// takes 2060 bytes with its 12-byte head.
std::vector<unsigned char> curve(bool linear) {
    std::vector<unsigned char> t;
    putSig(t, "curv");
    put32(t, 0);
    if (linear) {
        put32(t, 0);  // no entries: the identity
        return t;
    }
    constexpr int kEntries = 1024;
    put32(t, kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const float v = fileSrgbToLinear(static_cast<float>(i) / (kEntries - 1));
        put16(t, static_cast<std::uint16_t>(std::lround(static_cast<double>(v) * 65535.0)));
    }
    return t;
}

}  // namespace

std::vector<unsigned char> iccProfile(bool linear) {
    struct Tag {
        const char* sig;
        std::vector<unsigned char> data;
    };
    // sRGB primaries adapted to the D50 connection space (Bradford), as the
    // common sRGB profiles give them.
    const std::vector<unsigned char> trc = curve(linear);
    // The three tone curves are copies of the same bytes, which lets the loop below store them
    // once.
    const Tag tags[] = {
        {"desc", description(linear ? "sRGB primaries, linear light" : "sRGB")},
        {"cprt", text("No copyright, use freely")},
        {"wtpt", xyz(0.9642, 1.0, 0.8249)},
        {"rXYZ", xyz(0.4360747, 0.2225045, 0.0139322)},
        {"gXYZ", xyz(0.3850649, 0.7168786, 0.0971045)},
        {"bXYZ", xyz(0.1430804, 0.0606169, 0.7141733)},
        {"rTRC", trc},
        {"gTRC", trc},
        {"bTRC", trc},
    };
    constexpr std::uint32_t kTags = sizeof tags / sizeof tags[0];

    std::vector<unsigned char> p;
    put32(p, 0);  // size, set below
    put32(p, 0);  // preferred CMM
    put32(p, 0x02100000);
    putSig(p, "mntr");
    putSig(p, "RGB ");
    putSig(p, "XYZ ");
    p.insert(p.end(), 12, 0);  // date
    putSig(p, "acsp");
    p.insert(p.end(), 4 + 4 + 4 + 4 + 8 + 4, 0);  // platform, flags, maker, model, attributes, intent
    putFixed(p, 0.9642);
    putFixed(p, 1.0);
    putFixed(p, 0.8249);
    // The fields above end at byte 80; the zeros fill the header to its fixed 128 bytes, where the
    // tag count must start.
    p.resize(128, 0);  // creator, id, reserved
    put32(p, kTags);
    const std::size_t table = p.size();
    p.resize(table + 12 * kTags, 0);
    for (std::uint32_t i = 0; i < kTags; ++i) {
        std::memcpy(&p[table + 12 * i], tags[i].sig, 4);
        // The three tone curves share one copy.
        std::uint32_t offset = 0;
        // Zero can stand for "not found" because no data lies that low: with nine tags the table
        // ends at 132 + 108 = 240, the first data offset.
        for (std::uint32_t j = 0; j < i && offset == 0; ++j)
            if (tags[j].data == tags[i].data) offset = get32(&p[table + 12 * j + 4]);
        if (offset == 0) {
            while (p.size() % 4 != 0) p.push_back(0);
            offset = static_cast<std::uint32_t>(p.size());
            p.insert(p.end(), tags[i].data.begin(), tags[i].data.end());
        }
        set32(p, table + 12 * i + 4, offset);
        // The entry records the data's own length, without the padding that aligns the next tag to
        // 4 bytes.
        set32(p, table + 12 * i + 8, static_cast<std::uint32_t>(tags[i].data.size()));
    }
    while (p.size() % 4 != 0) p.push_back(0);
    set32(p, 0, static_cast<std::uint32_t>(p.size()));
    return p;
}

// Only the first rTRC entry decides. A profile without one, a curve of another type or a table of
// several entries gives false, even if its points lie on a straight line.
bool iccIsLinear(const unsigned char* profile, std::size_t size) {
    if (size < 132) return false;
    const std::uint32_t count = get32(profile + 128);
    // Dividing the room left, rather than multiplying the count by 12, keeps a huge count from
    // wrapping past the check.
    if (count > (size - 132) / 12) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = profile + 132 + 12 * i;
        if (std::memcmp(entry, "rTRC", 4) != 0) continue;
        const std::uint32_t offset = get32(entry + 4);
        // The offset is compared with the size first, so the subtraction cannot wrap; 12 bytes
        // cover the signature, the reserved word and the entry count read next.
        if (offset > size || size - offset < 12 || std::memcmp(profile + offset, "curv", 4) != 0) return false;
        const std::uint32_t entries = get32(profile + offset + 8);
        if (entries == 0) return true;
        // One entry is a gamma in 8.8 fixed point: 1.0 is linear.
        return entries == 1 && size - offset >= 14 && profile[offset + 12] == 1 && profile[offset + 13] == 0;
    }
    return false;
}

}  // namespace brimvale::cli
