// What a file written by the tool records about how it was made, and how
// the record is laid into a header.
#pragma once

#include <string>
#include <vector>

namespace brimvale::cli {

struct FileStamp {
    std::string software;  // e.g. "brimvale 1.1.0 (plug-in 1.0 build 1)"
    std::string settings;  // the settings record (JSON, valid UTF-8)
};

inline constexpr const char* kSettingsKey = "brimvale:settings";

// OpenEXR readers that keep a header attribute in a fixed buffer of 256
// bytes (Debian 12's ffmpeg) lose their place after a longer one and then
// miss the channel list. The settings go into attributes of at most this
// many bytes, named kSettingsKey + ".00", ".01", ..., joined in name order.
inline constexpr std::size_t kSettingsPiece = 250;
inline constexpr std::size_t kSettingsPieces = 100;

// The pieces of `text`, cut at UTF-8 character boundaries.
inline std::vector<std::string> settingsPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at + kSettingsPiece < text.size() ? at + kSettingsPiece : text.size();
        // Back off to the first byte of a character (continuation bytes are 10xxxxxx).
        while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// The name of piece `i`: "brimvale:settings.07".
inline std::string settingsPieceKey(std::size_t i) {
    return std::string(kSettingsKey) + "." + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10);
}

}  // namespace brimvale::cli
