/*
 * Builds a small ICC profile in memory, and reads a given one to tell which tone curve its values
 * follow. Writing assembles tag payloads with the byte helpers, then lays out header, tag table
 * and data, filling in offsets and sizes once they are known. Reading goes the other way: it finds
 * tags through the table, checks the primaries, and classifies the curves, leaving the kind at
 * Other when a check fails. Both directions hold their own copy of the primaries and use
 * fileSrgbToLinear, so a change to one side must be matched on the other.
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
// Signed 16.16 fixed point, which s15 reads back: 1.0 becomes 0x00010000 and 0.9642 becomes 63190.
// Going through a signed integer gives negative values their two's complement form.
void putFixed(std::vector<unsigned char>& b, double v) {
    put32(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0))));
}
// Overwrites four bytes that must already exist; it never grows the vector.
void set32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Four signature bytes, four reserved zeros and three numbers make 20 bytes, the least
// srgbPrimaries accepts.
std::vector<unsigned char> xyz(double x, double y, double z) {
    std::vector<unsigned char> t;
    putSig(t, "XYZ ");
    put32(t, 0);
    putFixed(t, x);
    putFixed(t, y);
    putFixed(t, z);
    return t;
}

// The stored count includes the closing zero. "sRGB" is counted as 5 and the whole tag takes 95
// bytes, since the empty Unicode and ScriptCode fields must still be present.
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

std::vector<unsigned char> curve(bool linear) {
    std::vector<unsigned char> t;
    putSig(t, "curv");
    put32(t, 0);
    if (linear) {
        put32(t, 0);  // no entries: the identity
        return t;
    }
    // Entry i stands for input i / 1023, so the first and last entries fall exactly on 0 and 1.
    // With its 12 leading bytes the table takes 2060 bytes.
    constexpr int kEntries = 1024;
    put32(t, kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const float v = fileSrgbToLinear(static_cast<float>(i) / (kEntries - 1));
        put16(t, static_cast<std::uint16_t>(std::lround(static_cast<double>(v) * 65535.0)));
    }
    return t;
}

}  // namespace

// The result is a 128-byte header, the tag count, nine table entries of 12 bytes, and the tag data
// from byte 240 on.
std::vector<unsigned char> iccProfile(bool linear) {
    struct Tag {
        const char* sig;
        std::vector<unsigned char> data;
    };
    // sRGB primaries adapted to the D50 connection space (Bradford), as the
    // common sRGB profiles give them.
    const std::vector<unsigned char> trc = curve(linear);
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
    // The fields so far take 80 bytes. The header must be exactly 128 long, because the tag count
    // follows it at a fixed place.
    p.resize(128, 0);  // creator, id, reserved
    put32(p, kTags);
    const std::size_t table = p.size();
    // The table is reserved before any data is appended, so that data offsets are final as soon as
    // they are taken.
    p.resize(table + 12 * kTags, 0);
    for (std::uint32_t i = 0; i < kTags; ++i) {
        std::memcpy(&p[table + 12 * i], tags[i].sig, 4);
        // The three tone curves share one copy.
        std::uint32_t offset = 0;
        // Zero can mean "not found" because data never starts before byte 240. Earlier entries
        // already hold their offsets, so gTRC and bTRC both pick up the one written for rTRC.
        for (std::uint32_t j = 0; j < i && offset == 0; ++j)
            if (tags[j].data == tags[i].data) offset = get32(&p[table + 12 * j + 4]);
        if (offset == 0) {
            while (p.size() % 4 != 0) p.push_back(0);
            // Offsets are multiples of four, but the size recorded below leaves the padding out:
            // after a 95-byte description at 240 the next tag starts at 336.
            offset = static_cast<std::uint32_t>(p.size());
            p.insert(p.end(), tags[i].data.begin(), tags[i].data.end());
        }
        set32(p, table + 12 * i + 4, offset);
        set32(p, table + 12 * i + 8, static_cast<std::uint32_t>(tags[i].data.size()));
    }
    while (p.size() % 4 != 0) p.push_back(0);
    set32(p, 0, static_cast<std::uint32_t>(p.size()));
    return p;
}

namespace {

// A view into the caller's profile, valid only as long as those bytes are. Size 0 means the tag is
// absent or unusable, so check the size before touching data.
struct Tag {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

Tag findTag(const unsigned char* profile, std::size_t size, const char* sig) {
    if (size < 132) return {};
    const std::uint32_t count = get32(profile + 128);
    // Dividing the room left, rather than multiplying the count, keeps a huge count from
    // overflowing.
    if (count > (size - 132) / 12) return {};
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = profile + 132 + 12 * i;
        if (std::memcmp(entry, sig, 4) != 0) continue;
        const std::uint32_t offset = get32(entry + 4);
        const std::uint32_t length = get32(entry + 8);
        // The offset is tested first so that the subtraction cannot wrap. Under 8 bytes there is
        // no room for the type signature and reserved field.
        if (offset > size || length > size - offset || length < 8) return {};
        return {profile + offset, length};
    }
    return {};
}

double s15(const unsigned char* p) { return static_cast<std::int32_t>(get32(p)) / 65536.0; }

bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// The sRGB primaries adapted to D50, as iccProfile writes them; profiles
// round them differently in the fourth decimal.
bool srgbPrimaries(const unsigned char* profile, std::size_t size) {
    const struct {
        const char* sig;
        double xyz[3];
    } primaries[] = {{"rXYZ", {0.4360747, 0.2225045, 0.0139322}},
                     {"gXYZ", {0.3850649, 0.7168786, 0.0971045}},
                     {"bXYZ", {0.1430804, 0.0606169, 0.7141733}}};
    for (const auto& p : primaries) {
        const Tag t = findTag(profile, size, p.sig);
        // The size test also keeps memcmp away from the null data of a missing tag.
        if (t.size < 20 || std::memcmp(t.data, "XYZ ", 4) != 0) return false;
        for (int k = 0; k < 3; ++k)
            if (!near(s15(t.data + 8 + 4 * k), p.xyz[k], 0.002)) return false;
    }
    return true;
}

// One tone curve, as an IccEncoding kind (and gamma).
IccEncoding curveEncoding(Tag t) {
    // Starts as Other, which is what the plain returns of e below hand back for a curve that is
    // cut short or not recognised.
    IccEncoding e;
    if (t.size >= 12 && std::memcmp(t.data, "curv", 4) == 0) {
        const std::uint32_t n = get32(t.data + 8);
        if (n > (t.size - 12) / 2) return e;
        if (n == 0) return {IccEncoding::Linear, 1.0, {}};
        if (n == 1) {
            // A single entry is an exponent in 8.8 fixed point, not a sample: bytes 2 and 51 give
            // 2.19921875.
            const double g = t.data[12] + t.data[13] / 256.0;
            return g == 1.0 ? IccEncoding{IccEncoding::Linear, 1.0, {}} : IccEncoding{IccEncoding::Gamma, g, {}};
        }
        bool srgb = true;
        bool linear = true;
        // At least two entries remain here, so n - 1 is not zero. One entry off by more than 0.002
        // rules a curve out for good.
        for (std::uint32_t i = 0; i < n; ++i) {
            const double v = (t.data[12 + 2 * i] << 8 | t.data[13 + 2 * i]) / 65535.0;
            const double x = static_cast<double>(i) / (n - 1);
            srgb = srgb && near(v, fileSrgbToLinear(static_cast<float>(x)), 0.002);
            linear = linear && near(v, x, 0.002);
        }
        if (srgb) e.kind = IccEncoding::Srgb;
        else if (linear) e.kind = IccEncoding::Linear;
        return e;
    }
    if (t.size >= 16 && std::memcmp(t.data, "para", 4) == 0) {
        const int type = t.data[8] << 8 | t.data[9];
        const std::size_t count[] = {1, 3, 4, 5, 7};
        // The type is checked before it indexes count. Type 3, with five parameters, needs 32
        // bytes.
        if (type > 4 || t.size < 12 + 4 * count[type]) return e;
        double p[7] = {};
        for (std::size_t k = 0; k < count[type]; ++k) p[k] = s15(t.data + 12 + 4 * k);
        if (type == 0) return near(p[0], 1.0, 1e-4) ? IccEncoding{IccEncoding::Linear, 1.0, {}}
                                                    : IccEncoding{IccEncoding::Gamma, p[0], {}};
        // Parameters in order: exponent, scale and offset of the power part, slope of the straight
        // part, and the input where they meet.
        if (type == 3 && near(p[0], 2.4, 1e-3) && near(p[1], 1 / 1.055, 1e-3) && near(p[2], 0.055 / 1.055, 1e-3) &&
            near(p[3], 1 / 12.92, 1e-3) && near(p[4], 0.04045, 1e-3))
            e.kind = IccEncoding::Srgb;
    }
    return e;
}

// The profile's name: a version 2 'desc' or a version 4 'mluc' (its first
// record, the ASCII characters of its UTF-16).
std::string descriptionOf(const unsigned char* profile, std::size_t size) {
    const Tag t = findTag(profile, size, "desc");
    std::string text;
    if (t.size >= 12 && std::memcmp(t.data, "desc", 4) == 0) {
        const std::uint32_t n = get32(t.data + 8);
        for (std::uint32_t i = 0; i < n && 12 + i < t.size && t.data[12 + i] != 0; ++i) text += static_cast<char>(t.data[12 + i]);
    } else if (t.size >= 28 && std::memcmp(t.data, "mluc", 4) == 0 && get32(t.data + 8) >= 1) {
        // Length and offset of the first record; the offset counts from the start of the tag, not
        // of the profile.
        const std::uint32_t length = get32(t.data + 20);
        const std::uint32_t offset = get32(t.data + 24);
        for (std::uint32_t i = 0; offset <= t.size && i + 1 < length && offset + i + 1 < t.size; i += 2)
            if (t.data[offset + i] == 0 && t.data[offset + i + 1] >= 0x20 && t.data[offset + i + 1] < 0x7f)
                text += static_cast<char>(t.data[offset + i + 1]);
    }
    // Control characters, line breaks among them, and non-ASCII bytes become question marks, so
    // the name stays on one line.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return text.empty() ? "unnamed" : text.substr(0, 80);
}

}  // namespace

// The description is filled in first, so a caller can name the profile even when its encoding
// comes out as Other.
IccEncoding iccEncoding(const unsigned char* profile, std::size_t size) {
    IccEncoding e;
    e.description = descriptionOf(profile, size);
    if (size < 132) return e;
    // A grey profile has no primaries: its one tone curve says it all.
    if (std::memcmp(profile + 16, "GRAY", 4) == 0) {
        // Without a kTRC tag the view is empty and the kind stays Other.
        const IccEncoding k = curveEncoding(findTag(profile, size, "kTRC"));
        e.kind = k.kind;
        e.gamma = k.gamma;
        return e;
    }
    if (std::memcmp(profile + 16, "RGB ", 4) != 0 || !srgbPrimaries(profile, size)) return e;
    const IccEncoding r = curveEncoding(findTag(profile, size, "rTRC"));
    for (const char* sig : {"gTRC", "bTRC"}) {
        const IccEncoding c = curveEncoding(findTag(profile, size, sig));
        // All three channels must share one curve, as the result has room for only one kind and
        // gamma.
        if (c.kind != r.kind || (r.kind == IccEncoding::Gamma && !near(c.gamma, r.gamma, 1e-4))) return e;
    }
    e.kind = r.kind;
    e.gamma = r.gamma;
    return e;
}

}  // namespace brimvale::cli
