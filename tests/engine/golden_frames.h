// Small fixed frames of every model in every depth, with scatter, evolution,
// seed and mood all in play, and each model at float depth over an input of
// special values (the three models composite with the three blend modes).
// Their output bytes are pinned by the golden test; any other path that
// claims to render the same frames can be checked against the same cases.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render_settings.h"

namespace brimvale::test {

enum class Depth { Eight, Sixteen, Float };

// What the input layer holds: ordinary values, or (float only) infinities,
// NaNs of every kind, zeros of both signs and subnormals among ordinary values.
enum class Input { Pattern, SpecialValues };

struct GoldenCase {
    std::string name;  // "<model>-<depth>", e.g. "organic-16", or "<model>-float-specials"
    Depth depth;
    RenderSettings settings;
    Input input = Input::Pattern;
    // The pin: FNV-1a of the output bytes, row 0 first, which the literal
    // path and the fast one on every kernel target write alike.
    std::uint64_t checksum = 0;
};

inline constexpr std::int32_t goldenWidth = 63;
inline constexpr std::int32_t goldenHeight = 37;

std::size_t pixelSize(Depth depth);

const std::vector<GoldenCase>& goldenCases();
const GoldenCase& goldenCase(std::string_view name);

// The case's input frame: tight rows, row 0 first.
std::vector<unsigned char> goldenInputBytes(const GoldenCase& goldenCase);

// Which renderer draws a golden case: renderFrame (the fast path) or
// renderFrameLiteral (the per-pixel reference).
enum class RenderPath { Fast, Literal };

// The case rendered through renderFrame or renderFrameLiteral: tight rows,
// row 0 first. The first form takes a case whose settings a test changed.
std::vector<unsigned char> renderGoldenCase(const GoldenCase& goldenCase, RenderPath path);
std::vector<unsigned char> renderGoldenCase(std::string_view name, RenderPath path = RenderPath::Fast);

}  // namespace brimvale::test
