// The data set's file names, listed here alone: the game loads them, the generator writes them, the build lists them.
#pragma once

// The build (tools/CMakeLists.txt) takes every quoted name ending in .png or .ogg in this file
// as a file the generator writes; keep such names out of comments.
namespace orvane::data {

inline constexpr const char* black3 = "black3.png";
inline constexpr const char* square = "square.png";
inline constexpr const char* triangle = "triangle.png";
inline constexpr const char* background = "background.png";
inline constexpr const char* title = "title.png";
inline constexpr const char* leaf2 = "leaf2.png";
inline constexpr const char* sun[5] = {"sun1.png", "sun2.png", "sun3.png", "sun4.png", "sun5.png"};
inline constexpr const char* wing = "wing.png";
inline constexpr const char* wisp = "wisp.png";
inline constexpr const char* pendant = "pendant.png";
inline constexpr const char* ring = "ring.png";
inline constexpr const char* body2 = "body2.png";
inline constexpr const char* body = "body.png";
inline constexpr const char* wing4 = "wing4.png";
inline constexpr const char* tail = "tail.png";
inline constexpr const char* banner[5] = {"1.png", "2.png", "3.png", "4.png", "5.png"};
inline constexpr const char* music = "Guitar+Violin.ogg";

// Every picture, in the order the game loads them.
inline constexpr const char* pictures[] = {
    black3, square, triangle, background, title, leaf2, sun[0], sun[1], sun[2], sun[3], sun[4], wing,
    wisp, pendant, ring, body2, body, wing4, tail, banner[0], banner[1], banner[2], banner[3], banner[4]};

}  // namespace orvane::data
