// Trigonometry in degrees.
#pragma once
#include <cmath>

namespace plat {

// Multiplying degrees by this factor gives radians: 180 degrees gives pi.
inline constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

inline double sinDeg(double degrees) { return std::sin(degrees * kDegToRad); }
inline double cosDeg(double degrees) { return std::cos(degrees * kDegToRad); }
// Dividing by the factor maps atan2's radian range onto -180 to 180 degrees.
inline double atan2Deg(double y, double x) { return std::atan2(y, x) / kDegToRad; }

}  // namespace plat
