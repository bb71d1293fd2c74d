// Who the effect is: the one definition read by the registration resource,
// PluginDataEntryFunction, global set-up and the about text. Kept free of the
// host API so the resource generator builds without it.
#pragma once

#include <cstdint>

#include "host/four_char_code.h"

namespace brimvale::identity {

inline constexpr char kDisplayName[] = "Brimvale";
inline constexpr char kMatchName[] = "Quill_Brimvale";
inline constexpr char kCategory[] = "Generate";
inline constexpr char kEntryPointName[] = "EffectMain";
inline constexpr char kDescription[] =
    "Generate natural-looking gradients inspired by atmosphere, plants, and minerals.";

inline constexpr std::uint32_t kEffectKind = fourCharCode("eFKT");

// The effect API version the effect was written against.
inline constexpr int kApiVersionMajor = 13;
inline constexpr int kApiVersionMinor = 28;
inline constexpr int kReservedInfo = 8;

// Layout version of the registration resource itself, and its info flags.
inline constexpr int kResourceVersionMajor = 2;
inline constexpr int kResourceVersionMinor = 0;
inline constexpr std::uint16_t kInfoFlags = 0;

// Effect version 1.0.0, development stage, build 1.
inline constexpr std::uint32_t kVersionMajor = 1;
inline constexpr std::uint32_t kVersionMinor = 0;
inline constexpr std::uint32_t kVersionFix = 0;
inline constexpr std::uint32_t kVersionStage = 0;  // develop
inline constexpr std::uint32_t kVersionBuild = 1;
// Packed as the host reads it: build bits 0-8, stage 9-10, fix 11-14,
// minor 15-18, major 19-21.
inline constexpr std::uint32_t kEffectVersion = (kVersionMajor << 19) | (kVersionMinor << 15) |
                                                (kVersionFix << 11) | (kVersionStage << 9) |
                                                kVersionBuild;

// Deep colour aware (bit 25) and send-update-params-UI (bit 26).
inline constexpr std::uint32_t kGlobalOutFlags = (1u << 25) | (1u << 26);
// Smart render (bit 10), float colour (bit 12) and threaded rendering
// (bit 27). The host hands float buffers only to an effect that declares
// the first two, and then sends the smart-render commands at every depth.
inline constexpr std::uint32_t kGlobalOutFlags2 = (1u << 10) | (1u << 12) | (1u << 27);

}  // namespace brimvale::identity
