#include "book/book_files.h"

FILE* book_file = nullptr;
FILE* books_file = nullptr;
FILE* bookc_file = nullptr;
FILE* start_book_file = nullptr;

int book_width = 5;
int book_learning = 1;

int32_t UnpackInt32(const unsigned char* bytes) {
  // Assembled unsigned: shifting a byte into the sign bit of an int is
  // undefined, the conversion at the end is not.
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 |
                         static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}
