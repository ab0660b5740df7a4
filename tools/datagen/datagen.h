// The data set generator's two halves: the 24 pictures and the music track.
#pragma once
#include <string>

namespace datagen {

// Writes the 24 PNG pictures into dir (which must exist).
void writePictures(const std::string& dir);

// Renders and encodes the music track (141 s, 44100 Hz, stereo) into path.
void writeMusic(const std::string& path);

}  // namespace datagen
