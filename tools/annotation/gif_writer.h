// A GIF writer for small palette pictures: one image, a global colour table,
// no extensions, LZW-coded pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PalettePicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB, at most 256 colours
  std::vector<uint8_t> pixels;    // width * height indexes into palette, row by row
};

// The GIF file of picture. Expects at least one colour and every index
// within the palette.
std::string EncodeGif(const PalettePicture& picture);
