// File names as text: a name is any bytes but JSON holds only UTF-8, so a
// record keeps a readable form and, when the two differ, the exact bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimvale::cli {

bool isValidUtf8(std::string_view bytes);

// The bytes with every byte that is not part of a valid UTF-8 character
// replaced by U+FFFD, for people to read.
std::string readableText(std::string_view bytes);

std::string base64Encode(std::string_view bytes);
// Null for text that is not base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace brimvale::cli
