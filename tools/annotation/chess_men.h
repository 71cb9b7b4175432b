// The pictures of a diagram's squares: a light or a dark square, empty or
// with one of the twelve men drawn on it as a figure (white men white with a
// black outline, black men black with light inner lines).
#pragma once

#include <string>
#include <vector>

#include "tools/annotation/gif_writer.h"

// The side length of a square's picture in pixels.
constexpr int kSquarePixels = 40;

// The shades' colours: light and dark squares must stay apart at a glance.
constexpr uint32_t kLightSquare = 0xf0d9b5;
constexpr uint32_t kDarkSquare = 0xb58863;

// One picture of the set and the file name a page refers to it by.
struct SquarePicture {
  std::string name;  // as "wsq.gif" or "bwk.gif": shade, then "sq" or man colour and type
  PalettePicture picture;
};

// The 26 pictures: for each shade ("w" light, "b" dark) the empty square
// ("sq") and each man ("w" or "b", then one of "pnbrqk").
std::vector<SquarePicture> DrawSquarePictures();

// One square: dark or light; man_colour 'w' or 'b' with man_type one of
// "pnbrqk", or man_colour 0 for an empty square.
PalettePicture DrawSquare(bool dark, char man_colour, char man_type);
