#include "book/book_files.h"

#include <cmath>
#include <cstring>

#include "frontend/output.h"
#include "frontend/startup.h"
#include "platform/files.h"

FILE* book_file = nullptr;
FILE* books_file = nullptr;
FILE* bookc_file = nullptr;
FILE* start_book_file = nullptr;

int book_width = 5;
int book_learning = 1;

// Each cluster read overwrites the one before, so changed records must go through
// RewriteBookCluster before another cluster is read.
BookRecord book_buffer[kBookBufferRecords];

namespace {

unsigned char pack_scratch[8];

// The file's length, -1 when it cannot be found; the position is left at
// the end.
long BookLength(FILE* file) {
  if (fseek(file, 0, SEEK_END) != 0) return -1;
  return ftell(file);
}

// Reads bytes at offset; 1 when all of them came.
int ReadAt(FILE* file, long offset, unsigned char* bytes, size_t size) {
  return fseek(file, offset, SEEK_SET) == 0 && fread(bytes, 1, size, file) == size;
}

void RefuseCluster(const char* what, long value) {
  PrintMasked(4095, "ERROR!  book file is corrupt (%s %ld), position ignored\n", what, value);
}

}  // namespace

// Bytes 01 02 00 00 give 1 + 2 * 256 = 513, and four FF bytes give -1.
int32_t UnpackInt32(const unsigned char* bytes) {
  // Assembled unsigned: shifting a byte into the sign bit of an int is
  // undefined, the conversion at the end is not.
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 |
                         static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

uint64_t UnpackInt64(const unsigned char* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; i--) value = value << 8 | bytes[i];
  return value;
}

float UnpackFloat(const unsigned char* bytes) {
  const uint32_t bits = static_cast<uint32_t>(UnpackInt32(bytes));
  float value;
  // Copying the bits keeps the stored pattern whatever it is; a pointer cast would break the
  // language's aliasing rules.
  memcpy(&value, &bits, sizeof value);
  return value;
}

const unsigned char* PackInt32LE(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; i++) pack_scratch[i] = static_cast<unsigned char>(bits >> (8 * i));
  return pack_scratch;
}

const unsigned char* PackInt64LE(uint64_t value) {
  for (int i = 0; i < 8; i++) pack_scratch[i] = static_cast<unsigned char>(value >> (8 * i));
  return pack_scratch;
}

const unsigned char* PackFloatLE(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return PackInt32LE(static_cast<int32_t>(bits));
}

int ReadBookRecords(FILE* file, int n, BookRecord* records) {
  // Tested before the conversion to size_t, which would turn a negative count into a huge one.
  if (n < 0 || n > kBookBufferRecords) return 0;
  static unsigned char bytes[kBookBufferRecords * kBookRecordBytes];
  const size_t size = static_cast<size_t>(n) * kBookRecordBytes;
  // All or nothing: after a short read no entry of records has been touched.
  if (fread(bytes, 1, size, file) != size) return 0;
  for (int i = 0; i < n; i++) {
    // The key takes bytes 0-7, status 8-11 and learn 12-15; WriteBookRecords uses the same
    // offsets, so the two must change together.
    const unsigned char* disk = bytes + i * kBookRecordBytes;
    records[i].key = UnpackInt64(disk);
    records[i].status = static_cast<uint32_t>(UnpackInt32(disk + 8));
    const float learn = UnpackFloat(disk + 12);
    // A damaged value must not spread into the sort values or be averaged
    // into the book again.
    records[i].learn = std::isfinite(learn) ? learn : 0.0f;
  }
  return 1;
}

int WriteBookRecords(FILE* file, int n, const BookRecord* records) {
  if (n < 0 || n > kBookBufferRecords) return 0;
  static unsigned char bytes[kBookBufferRecords * kBookRecordBytes];
  for (int i = 0; i < n; i++) {
    unsigned char* disk = bytes + i * kBookRecordBytes;
    memcpy(disk, PackInt64LE(records[i].key), 8);
    memcpy(disk + 8, PackInt32LE(static_cast<int32_t>(records[i].status)), 4);
    memcpy(disk + 12, PackFloatLE(records[i].learn), 4);
  }
  const size_t size = static_cast<size_t>(n) * kBookRecordBytes;
  return fwrite(bytes, 1, size, file) == size;
}

int ReadBookClusterAt(FILE* file, int32_t offset, BookCluster* cluster) {
  cluster->offset = 0;
  cluster->count = 0;
  const long length = BookLength(file);
  // A cluster lies between the index and the trailer.
  const long clusters_end = length - kBookTrailerBytes;
  if (offset < kBookIndexBytes || offset > clusters_end - 4) {
    RefuseCluster("cluster offset", offset);
    return 0;
  }
  unsigned char word[4];
  if (!ReadAt(file, offset, word, 4)) {
    RefuseCluster("count read at", offset);
    return 0;
  }
  const int32_t count = UnpackInt32(word);
  if (count < 0 || count > kBookBufferRecords ||
      offset + 4L + count * static_cast<long>(kBookRecordBytes) > clusters_end) {
    RefuseCluster("record count", count);
    return 0;
  }
  if (!ReadBookRecords(file, count, book_buffer)) {
    RefuseCluster("records read at", offset + 4L);
    return 0;
  }
  cluster->offset = offset;
  cluster->count = count;
  return 1;
}

int ReadBookCluster(FILE* file, uint64_t position_key, BookCluster* cluster) {
  cluster->offset = 0;
  cluster->count = 0;
  unsigned char word[4];
  const long at = BookSlot(position_key) * 4L;
  if (!ReadAt(file, at, word, 4)) {
    RefuseCluster("index read at", at);
    return 0;
  }
  const int32_t offset = UnpackInt32(word);
  // An empty slot is a success with count 0, unlike damage, which returns 0. BookWriter stores -1
  // for such a slot, so negative entries belong here too.
  if (offset <= 0) return 1;
  return ReadBookClusterAt(file, offset, cluster);
}

int RewriteBookCluster(FILE* file, const BookCluster& cluster) {
  if (cluster.offset <= 0) return 0;
  // Skips the stored count, which stays as it is. The cluster must be the one last read into
  // book_buffer, or other records would be overwritten.
  if (fseek(file, cluster.offset + 4L, SEEK_SET) != 0) return 0;
  const int written = WriteBookRecords(file, cluster.count, book_buffer);
  // The flush runs even after a failed write; the C library also requires a flush or a seek before
  // this stream is read again.
  return fflush(file) == 0 && written;
}

int BookFileLongEnough(FILE* file, const char* name) {
  const long length = BookLength(file);
  if (length >= kBookIndexBytes + kBookTrailerBytes) return 1;
  PrintMasked(4095, "ERROR!  book file %s is too short to be a book (%ld bytes), not used\n", name,
              length);
  return 0;
}

int BookMajorVersion(FILE* file) {
  unsigned char trailer[4];
  if (fseek(file, -4, SEEK_END) != 0 || fread(trailer, 1, 4, file) != 4) return 0;
  return UnpackInt32(trailer) >> 16;
}

namespace {

// The opened file, or null (closed, after a message) when it is too short
// to be a book.
FILE* LongEnoughOrClosed(FILE* file, const char* name) {
  // A null file passes through without a message, so the result of fopen can be handed over
  // untested.
  if (!file || BookFileLongEnough(file, name)) return file;
  fclose(file);
  return nullptr;
}

void OpenMainBook(const char* name) {
  // This mode needs write permission and creates nothing; read-only is the fallback, which still
  // allows probing.
  book_file = fopen(name, "rb+");
  if (!book_file) {
    book_file = fopen(name, "rb");
    if (book_file) {
      PrintMasked(128, "unable to open book file [%s/book.bin] for \"write\".\n", book_path);
      PrintMasked(128, "learning is disabled\n");
    } else {
      PrintMasked(128, "unable to open book file [%s/book.bin].\n", book_path);
      PrintMasked(128, "book is disabled\n");
      return;
    }
  }
  book_file = LongEnoughOrClosed(book_file, name);
  if (!book_file) PrintMasked(128, "book is disabled\n");
}

void OpenPeopleStartBook(const char* name) {
  books_file = fopen(name, "rb");
  if (!books_file) PrintMasked(128, "unable to open book file [%s/books.bin].\n", book_path);
  books_file = LongEnoughOrClosed(books_file, name);
}

void OpenComputerStartBook(const char* name) {
  bookc_file = LongEnoughOrClosed(fopen(name, "rb"), name);
  if (bookc_file) PrintMasked(128, "found computer opening book file [%s/bookc.bin].\n", book_path);
}

// 1 when the open book has a layout this program reads; else the message
// naming it (label) and 0.
int BookVersionAccepted(FILE* file, const char* label) {
  if (BookMajorVersion(file) >= kOldestBookMajorVersion) return 1;
  PrintMasked(4095, "\nERROR!  %s not made by version 23.0 or later\n", label);
  return 0;
}

// A book.bin of an older layout is not read, and the start book goes with
// it: books_file too, since a new game resets the start book from it.
void CheckMainBookVersion() {
  if (!book_file || BookVersionAccepted(book_file, "book.bin")) return;
  fclose(book_file);
  if (books_file) fclose(books_file);
  book_file = books_file = start_book_file = nullptr;
}

// The engine's three books by the name each has in book_path.
struct BookRole {
  const char* file;
  FILE** handle;
  void (*open)(const char* name);
};
const BookRole kBookRoles[] = {
    {"book.bin", &book_file, OpenMainBook},
    {"books.bin", &books_file, OpenPeopleStartBook},
    {"bookc.bin", &bookc_file, OpenComputerStartBook},
};

}  // namespace

void CloseBookFiles() {
  for (FILE** file : {&book_file, &books_file, &bookc_file}) {
    if (*file) fclose(*file);
    *file = nullptr;
  }
  // Only an alias of one of the handles above, so it is cleared without a second fclose.
  start_book_file = nullptr;
}

void OpenBookFiles() {
  CloseBookFiles();
  char name[kFileNameSize];
  for (const BookRole& role : kBookRoles) {
    snprintf(name, sizeof name, "%s/%s", book_path, role.file);
    role.open(name);
  }
  start_book_file = books_file;
  CheckMainBookVersion();
}

int ReopenRebuiltBook(const char* name) {
  char path[kFileNameSize];
  for (const BookRole& role : kBookRoles) {
    snprintf(path, sizeof path, "%s/%s", book_path, role.file);
    if (!SameExistingFile(name, path)) continue;
    FILE* old = *role.handle;
    if (old) fclose(old);
    *role.handle = nullptr;
    role.open(path);
    const bool main_book = role.handle == &book_file;
    if (!main_book && *role.handle && !BookVersionAccepted(*role.handle, role.file)) {
      fclose(*role.handle);
      *role.handle = nullptr;
    }
    // The start book the probe consults follows the book it was; when there
    // was no people's start book, the new one is what start-up would have
    // made the start book.
    if (start_book_file == old && (old || role.handle == &books_file))
      start_book_file = *role.handle;
    if (main_book) CheckMainBookVersion();
    return main_book;
  }
  // A book that is none of the engine's own is probed as the main book
  // until the handle changes.
  if (book_file) fclose(book_file);
  book_file = LongEnoughOrClosed(fopen(name, "rb+"), name);
  if (book_file && !BookVersionAccepted(book_file, name)) {
    fclose(book_file);
    book_file = nullptr;
  }
  return 1;
}
