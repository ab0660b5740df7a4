// Stroked letters drawn from lines and arcs, for the title and the stage numbers (no font files).
#pragma once
#include <string>
#include <vector>

#include "raster.h"

namespace datagen {

// Lays out text in the stroked letters ("Orvane" and the digits 1 to 5 are known) so that
// its ink box, pen included, is centred on `centre` and as large as fits in maxWidth by
// maxHeight; returns one stroke per pen line, in picture pixels.
std::vector<Stroke> layoutText(const std::string& text, Vec centre, double maxWidth, double maxHeight,
                               double penRadius);

// Ink box of a laid-out text, pen included: minX, minY, maxX, maxY.
struct Box {
    double minX, minY, maxX, maxY;
};
Box inkBox(const std::vector<Stroke>& strokes);

}  // namespace datagen
