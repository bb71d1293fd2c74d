// A popup's names as the host reads them: one string, the names separated by
// '|', built at compile time from a list so that the list stays the one
// place the names are written.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brimvale {

template <std::size_t N>
constexpr std::size_t joinedSize(const std::array<std::string_view, N>& names) {
    std::size_t size = 0;
    for (std::string_view name : names) size += name.size() + 1;  // a separator or the terminator
    return size;
}

template <const auto& names>
constexpr auto joinPopupNames() {
    std::array<char, joinedSize(names)> joined{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) joined[at++] = '|';
        for (char c : names[i]) joined[at++] = c;
    }
    joined[at] = '\0';
    return joined;
}

}  // namespace brimvale
