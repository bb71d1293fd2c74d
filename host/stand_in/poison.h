// Members a host record holds that the effect must not read are filled with
// this byte: as a pointer it is not a canonical x86-64 address (a call or
// read through it faults), as a number it is large and negative, as a float
// it is a tiny negative value, so a read of the wrong member shows in a test.
#pragma once

#include <cstring>
#include <type_traits>

namespace brimvale::hostsim {

inline constexpr unsigned char kPoisonByte = 0xA5;

template <class Record>
void poison(Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memset(static_cast<void*>(&record), kPoisonByte, sizeof record);
}

template <class Record>
Record poisoned() {
    Record record;
    poison(record);
    return record;
}

}  // namespace brimvale::hostsim
