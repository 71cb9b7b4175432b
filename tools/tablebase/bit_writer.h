// Bits out in the order the compressed table format reads them: most
// significant bit first, whole bytes, the last padded with zero bits.
#pragma once

#include <cstdint>
#include <vector>

class BitWriter {
 public:
  explicit BitWriter(std::vector<unsigned char>* out) : out_(out) {}

  // Appends the low `bits` bits of value (0 to 32).
  void Put(uint32_t value, int bits) {
    if (bits == 0) return;
    if (bits > 16) {
      Put(value >> 16, bits - 16);
      Put(value & 0xFFFF, 16);
      return;
    }
    pending_ = pending_ << bits | (value & ((1u << bits) - 1));
    pending_bits_ += bits;
    while (pending_bits_ >= 8) {
      pending_bits_ -= 8;
      out_->push_back(static_cast<unsigned char>(pending_ >> pending_bits_));
    }
  }

  // Pads the last byte with zero bits.
  void Flush() {
    if (pending_bits_) Put(0, 8 - pending_bits_);
  }

 private:
  std::vector<unsigned char>* out_;
  uint64_t pending_ = 0;
  int pending_bits_ = 0;
};
