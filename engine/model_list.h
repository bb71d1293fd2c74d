// The colour models, in the order of the Model popup. A model's GradientModel
// value is its place in this list counted from 1, as the host delivers popup
// values; its plan is the alternative of that place in ModelPlan
// (engine/models/models.h), and every choice of model follows from the two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brimvale {

// The fixed 32-bit underlying type makes every int32 a valid value of the
// type, so a value outside the choices is well defined and falls back as
// effectiveModel says.
enum class GradientModel : std::int32_t { Atmosphere = 1, Organic = 2, Mineral = 3 };

// The popup's choices, in popup order.
inline constexpr std::array<std::string_view, 3> kModelNames{"Atmosphere", "Organic", "Mineral"};
inline constexpr std::size_t kModelCount = kModelNames.size();
static_assert(static_cast<std::size_t>(GradientModel::Mineral) == kModelCount, "one name per model");

// The model that renders: a value outside the list is the first model.
constexpr GradientModel effectiveModel(GradientModel model) {
    const auto value = static_cast<std::int32_t>(model);
    return value >= 1 && value <= static_cast<std::int32_t>(kModelCount) ? model : GradientModel::Atmosphere;
}

// The model's place in the list, from 0, of an effective model.
constexpr std::size_t modelIndex(GradientModel model) { return static_cast<std::size_t>(model) - 1; }

}  // namespace brimvale
