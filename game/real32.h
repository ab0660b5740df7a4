// The game's 32-bit reals: the rounding rule (evaluate in double, store back at once) and the fade step.
#pragma once

namespace orvane {

// field + amount, the sum taken in double and stored back at the field's 32-bit width.
inline void addTo(float& field, double amount) { field = static_cast<float>(static_cast<double>(field) + amount); }

// Every fade adds or takes this much a frame.
constexpr double kFadeStep = 0.01;

}  // namespace orvane
