#include "tools/annotation/gif_writer.h"

#include <array>

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

// Codes packed least significant bit first, cut into the length-prefixed
// sub-blocks of at most 255 bytes that GIF wants.
class CodeStream {
 public:
  void Put(int code, int bits) {
    pending_ |= static_cast<uint32_t>(code) << pending_bits_;
    pending_bits_ += bits;
    while (pending_bits_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(pending_ & 0xff));
      pending_ >>= 8;
      pending_bits_ -= 8;
    }
  }
  void AppendBlocks(std::string& out) {
    if (pending_bits_ > 0) bytes_.push_back(static_cast<uint8_t>(pending_ & 0xff));
    pending_ = 0;
    pending_bits_ = 0;
    for (size_t at = 0; at < bytes_.size(); at += 255) {
      const size_t n = bytes_.size() - at < 255 ? bytes_.size() - at : 255;
      out += static_cast<char>(n);
      out.append(reinterpret_cast<const char*>(bytes_.data() + at), n);
    }
    out += '\0';
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t pending_ = 0;
  int pending_bits_ = 0;
};

void PutWord(std::string& out, int value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

}  // namespace

std::string EncodeGif(const PalettePicture& picture) {
  // The colour table holds a power of two entries, at least two; LZW's
  // smallest code size is 2 even for a two-colour table.
  int table_bits = 1;
  while ((1u << table_bits) < picture.palette.size()) table_bits++;
  const int min_code_bits = table_bits < 2 ? 2 : table_bits;

  std::string out = "GIF89a";
  PutWord(out, picture.width);
  PutWord(out, picture.height);
  out += static_cast<char>(0x80 | ((table_bits - 1) << 4) | (table_bits - 1));
  out += '\0';  // background colour index
  out += '\0';  // square pixels
  for (int i = 0; i < (1 << table_bits); i++) {
    const uint32_t rgb = i < static_cast<int>(picture.palette.size()) ? picture.palette[i] : 0;
    out += static_cast<char>((rgb >> 16) & 0xff);
    out += static_cast<char>((rgb >> 8) & 0xff);
    out += static_cast<char>(rgb & 0xff);
  }
  out += ',';
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, picture.width);
  PutWord(out, picture.height);
  out += '\0';  // no local table, not interlaced
  out += static_cast<char>(min_code_bits);

  const int clear = 1 << min_code_bits;
  const int end = clear + 1;
  // next[code][pixel]: the code of the string `code` followed by `pixel`,
  // 0 when there is none yet (0 is never a string's code past the roots).
  std::vector<std::array<uint16_t, 256>> next(kTableSize);
  int next_code = 0;
  int code_bits = 0;
  auto reset = [&] {
    for (auto& row : next) row.fill(0);
    next_code = end + 1;
    code_bits = min_code_bits + 1;
  };
  CodeStream stream;
  reset();
  stream.Put(clear, code_bits);
  int prefix = -1;
  for (const uint8_t pixel : picture.pixels) {
    if (prefix < 0) {
      prefix = pixel;
      continue;
    }
    if (const int known = next[prefix][pixel]) {
      prefix = known;
      continue;
    }
    stream.Put(prefix, code_bits);
    next[prefix][pixel] = static_cast<uint16_t>(next_code++);
    // The reader adds each string one code later than the writer, so it
    // widens its codes when the writer's table is one past the width.
    if (next_code > (1 << code_bits) && code_bits < kMaxCodeBits) code_bits++;
    if (next_code == kTableSize) {
      stream.Put(clear, code_bits);
      reset();
    }
    prefix = pixel;
  }
  if (prefix >= 0) {
    stream.Put(prefix, code_bits);
    // Reading that last code the reader adds one more string, and may widen
    // its codes for the end code.
    if (next_code == (1 << code_bits) && code_bits < kMaxCodeBits) code_bits++;
  }
  stream.Put(end, code_bits);
  stream.AppendBlocks(out);
  out += ';';
  return out;
}
