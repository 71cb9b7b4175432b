// The book file layout byte by byte, the little-endian numbers whatever the
// host, and the reader's refusal of offsets and counts outside the file.
#include <cmath>
#include <limits>

#include "book/book_fixture.h"

namespace {

using book_test::BookTest;
using book_test::Game;

// Little-endian bytes of a value, written out by hand.
std::string Bytes(uint64_t value, int size) {
  // Takes the low size bytes, lowest first, and drops the rest. A negative argument converts to a
  // value with its high bits set, so Bytes(-1, 4) gives four 0xff bytes.
  std::string bytes;
  for (int i = 0; i < size; i++) bytes += static_cast<char>(value >> (8 * i) & 0xff);
  return bytes;
}

// Copies the bit pattern rather than converting the number: 1.0f is 0x3f800000 and comes out as 00
// 00 80 3f.
std::string FloatBytes(float value) {
  uint32_t bits;
  memcpy(&bits, &value, 4);
  return Bytes(bits, 4);
}

// The inverse of Bytes, starting from the highest byte. The cast to unsigned char matters where
// char is signed, because a byte such as 0xff would otherwise extend its sign over the whole
// value. The caller must keep at + size within the string, which is not checked here.
uint64_t Number(const std::string& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; i--) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(BookNumbersTest, PackAndUnpackAreLittleEndian) {
  // Lengths are given explicitly because packed numbers may contain zero bytes, which would end a
  // plain C string early.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(PackInt32LE(0x01020304)), 4),
            std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(PackInt32LE(-2)), 4),
            std::string("\xfe\xff\xff\xff", 4));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(PackInt64LE(0x0102030405060708ull)), 8),
            std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(PackFloatLE(1.0f)), 4),
            std::string("\x00\x00\x80\x3f", 4));
  // The top byte 0xf1 has its high bit set, so a sign extended from any byte while the value is
  // put together would show.
  const unsigned char int64_bytes[8] = {0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0xf1};
  EXPECT_EQ(UnpackInt64(int64_bytes), 0xf123456789abcdefull);
  const unsigned char float_bytes[4] = {0x00, 0x00, 0x40, 0xc0};
  EXPECT_EQ(UnpackFloat(float_bytes), -3.0f);
  // The version keeps the major number in the upper 16 bits and the minor in the lower: 23 * 65536
  // + 8 = 1507336.
  const unsigned char version[4] = {0x08, 0x00, 0x17, 0x00};
  EXPECT_EQ(UnpackInt32(version), 1507336);
}

// The top 16 bits of a key come from the position before the move and the low 48 from the position
// after it, inverted for black: 222233334444 becomes ddddccccbbbb. The slot is the top 15 bits, so
// all moves from one position fall into the same cluster and a single read finds them. It also
// means the hash of the position alone is enough to locate that cluster.
TEST(BookKeyTest, SlotFromThePositionBeforeAndColourInTheLowBits) {
  const uint64_t before = 0xabcd123456789abcull, after = 0x1111222233334444ull;
  EXPECT_EQ(BookKey(before, after, white), 0xabcd222233334444ull);
  EXPECT_EQ(BookKey(before, after, black), 0xabcdddddccccbbbbull);
  EXPECT_EQ(BookSlot(before), 0xabcd >> 1);
}

// A book the builder wrote, read back byte by byte: the index points at the
// clusters in ascending slot order, each a count and records in ascending
// key order, and the last four bytes are the version 23.8.
TEST_F(BookTest, BuiltBookHasTheDocumentedLayout) {
  Build("book.bin", Game("1-0", "1. e4 e5 2. Nf3") + Game("0-1", "1. d4 Nf6"), "40");
  const std::string bytes = scratch_.Read("book.bin");
  // An index of 32768 entries of 4 bytes is 131072 bytes, and the version adds 4. The assertion
  // keeps the reads below within the string.
  ASSERT_GE(bytes.size(), 131076u);
  EXPECT_EQ(Number(bytes, bytes.size() - 4, 4), 1507336u);
  struct Expected {
    uint64_t key;
    uint32_t status;
  };
  // In a status the top byte holds the result, 0x80 for a white win and 0x20 for a black one, and
  // the low part counts games. Every count is 1 because the two games differ from the first move.
  std::vector<Expected> expected;
  const struct {
    std::initializer_list<const char*> moves;
    uint32_t status;
  } games[] = {{{"e4"}, 0x80u << 24 | 1}, {{"e4", "e5"}, 0x80u << 24 | 1},
               {{"e4", "e5", "Nf3"}, 0x80u << 24 | 1}, {{"d4"}, 0x20u << 24 | 1},
               {{"d4", "Nf6"}, 0x20u << 24 | 1}};
  for (const auto& g : games) {
    // PlayMoves continues from the current position, so each line must start again from the
    // standard one.
    SetPosition("");
    expected.push_back({PlayMoves(g.moves), g.status});
  }
  int clusters = 0, records = 0;
  // Clusters begin right after the index and follow each other without gaps, so the expected
  // offset of the next one is known in advance.
  long next_offset = 131072;
  uint64_t last_key = 0;
  for (int slot = 0; slot < 32768; slot++) {
    // The cast to a signed number turns four 0xff bytes into -1, the mark of an empty slot.
    const int32_t offset = static_cast<int32_t>(Number(bytes, slot * 4, 4));
    if (offset == -1) continue;
    ASSERT_EQ(offset, next_offset) << "slot " << slot;
    const uint32_t count = static_cast<uint32_t>(Number(bytes, offset, 4));
    clusters++;
    for (uint32_t i = 0; i < count; i++) {
      const size_t at = offset + 4 + 16 * i;
      const uint64_t key = Number(bytes, at, 8);
      EXPECT_EQ(BookSlot(key), slot);
      // last_key is carried from one cluster to the next. Since the slot is the top bits of the
      // key, ascending slots and ascending records make the keys ascend over the whole file, and a
      // duplicate fails as well.
      EXPECT_GT(key, last_key) << "keys ascend";
      last_key = key;
      bool found = false;
      for (const Expected& e : expected) {
        if (e.key != key) continue;
        found = true;
        EXPECT_EQ(Number(bytes, at + 8, 4), e.status);
      }
      EXPECT_TRUE(found) << std::hex << key;
      EXPECT_EQ(bytes.substr(at + 12, 4), std::string(4, '\0')) << "learn 0.0";
      records++;
    }
    // A cluster is a 4-byte count and 16 bytes for each record: key 8, status 4, learned value 4.
    next_offset = offset + 4 + 16 * count;
  }
  // Five distinct keys that were each found in the expected list mean that none is missing. The
  // number of clusters has only a lower bound because different positions may share a slot.
  EXPECT_EQ(records, 5);
  EXPECT_EQ(next_offset, static_cast<long>(bytes.size()) - 4);
  EXPECT_GE(clusters, 1);
}

// A book whose bytes were laid out by hand, as another machine would write
// them, reads back with the values they stand for.
TEST_F(BookTest, HandWrittenBookReadsOnAnyHost) {
  const uint64_t key = 0x8001020304050607ull;
  std::string index;
  // The key starts with 0x8001, so its slot is 0x8001 >> 1 = 16384. That entry points just past
  // the index, and the others are -1.
  for (int slot = 0; slot < 32768; slot++) index += Bytes(slot == BookSlot(key) ? 131072 : -1, 4);
  const std::string cluster = Bytes(2, 4) + Bytes(key - 1, 8) + Bytes(0x80000005u, 4) +
                              FloatBytes(0.5f) + Bytes(key, 8) + Bytes(0x2000ffffu, 4) +
                              FloatBytes(-1.25f);
  scratch_.Write("hand.bin", index + cluster + Bytes(1507336, 4));
  FILE* file = fopen(scratch_.File("hand.bin").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  BookCluster found;
  // The whole cluster is read into the global book_buffer, not just the record with this key, and
  // found receives its place and size.
  ASSERT_TRUE(ReadBookCluster(file, key, &found));
  EXPECT_EQ(found.offset, 131072);
  ASSERT_EQ(found.count, 2);
  EXPECT_EQ(book_buffer[0].key, key - 1);
  EXPECT_EQ(book_buffer[0].status, 0x80000005u);
  EXPECT_EQ(book_buffer[0].learn, 0.5f);
  EXPECT_EQ(book_buffer[1].key, key);
  EXPECT_EQ(book_buffer[1].status, 0x2000ffffu);
  EXPECT_EQ(book_buffer[1].learn, -1.25f);
  EXPECT_EQ(BookMajorVersion(file), 23);
  // Another slot has no cluster.
  ASSERT_TRUE(ReadBookCluster(file, key ^ (1ull << 60), &found));
  // An empty slot is a normal result: the read succeeds with a count of 0. Flipping bit 60 changes
  // the slot, because it is one of the top 15 bits.
  EXPECT_EQ(found.count, 0);
  fclose(file);
}

// Offsets and counts that point outside the file or the buffer are refused
// with a message, and nothing is read; a damaged learned value reads as 0.
TEST_F(BookTest, DamagedClustersAreRefused) {
  const uint64_t key = 0x0001000000000001ull;  // slot 0
  const std::string record = Bytes(key, 8) + Bytes(0x80000001u, 4) + FloatBytes(0.25f);
  const std::string trailer = Bytes(1507336, 4);
  // Writes the entry of slot 0 and fills the other 32767 with 0xff bytes, so 4 + 131068 = 131072
  // bytes come before the clusters. The offset is a parameter so that it can disagree with where
  // the cluster really lies.
  auto book = [&](int32_t offset, const std::string& clusters) {
    return Bytes(static_cast<uint32_t>(offset), 4) + std::string(131068, '\xff') + clusters +
           trailer;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // read is the expected return value and count the cluster size afterwards. An index entry of 0
  // counts as an empty slot, not as damage. One cluster of one record is 20 bytes, so offset
  // 131072 + 20 is where the version starts, and a count of 2 would need 36 bytes where there are
  // 20.
  const struct {
    const char* name;
    std::string bytes;
    int read;
    int count;
    float learn;
  } cases[] = {
      {"a sound cluster", book(131072, Bytes(1, 4) + record), 1, 1, 0.25f},
      {"an empty cluster", book(131072, Bytes(0, 4)), 1, 0, 0},
      {"an index entry of 0", book(0, Bytes(1, 4) + record), 1, 0, 0},
      {"an offset inside the index", book(64, Bytes(1, 4) + record), 0, 0, 0},
      {"an offset past the end", book(900000, Bytes(1, 4) + record), 0, 0, 0},
      {"an offset into the trailer", book(131072 + 20, Bytes(1, 4) + record), 0, 0, 0},
      {"a negative count", book(131072, Bytes(static_cast<uint32_t>(-3), 4) + record), 0, 0, 0},
      {"more records than the file holds", book(131072, Bytes(2, 4) + record), 0, 0, 0},
      {"more records than the buffer holds", book(131072, Bytes(8001, 4) + record), 0, 0, 0},
      {"a learned value that is no number",
       book(131072, Bytes(1, 4) + Bytes(key, 8) + Bytes(0x80000001u, 4) + FloatBytes(nan)), 1, 1,
       0},
      {"an infinite learned value",
       book(131072, Bytes(1, 4) + Bytes(key, 8) + Bytes(0x80000001u, 4) + FloatBytes(inf)), 1, 1,
       0},
  };
  for (const auto& c : cases) {
    scratch_.Write("damaged.bin", c.bytes);
    FILE* file = fopen(scratch_.File("damaged.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    BookCluster cluster;
    // The fixture sets the display options to 0, so output is turned on here for the message to be
    // captured.
    display_options = 4095;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadBookCluster(file, key, &cluster), c.read) << c.name;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cluster.count, c.count) << c.name;
    EXPECT_EQ(out.find("ERROR!  book file is corrupt") != std::string::npos, c.read == 0)
        << c.name << ": " << out;
    // With a count of 0 the buffer may still hold a record from an earlier case, so the learned
    // value is compared only when something was read.
    if (c.count) {
      EXPECT_EQ(book_buffer[0].learn, c.learn) << c.name;
    }
    fclose(file);
  }
}

TEST_F(BookTest, RecordsWriteBackInPlace) {
  Build("book.bin", Game("1-0", "1. e4 e5"), "40");
  OpenAsMainBook("book.bin");
  const std::string before = scratch_.Read("book.bin");
  BookCluster cluster;
  // The hash of the standard position finds the cluster of its replies, and the one game gives it
  // a single record, e4.
  ASSERT_TRUE(ReadBookCluster(book_file, block()->position.hash_key, &cluster));
  ASSERT_EQ(cluster.count, 1);
  book_buffer[0].learn = 2.5f;
  // The new contents come from book_buffer, and cluster says where they go, so no other cluster
  // may be read between the change and this call.
  ASSERT_TRUE(RewriteBookCluster(book_file, cluster));
  // The file is read by name while book_file is still open, so the rewrite must have left the
  // stream's buffer by now.
  const std::string after = scratch_.Read("book.bin");
  ASSERT_EQ(after.size(), before.size());
  // The learned value follows the count (4), key (8) and status (4), so it occupies bytes 16 to 19
  // of the cluster. The bytes on both sides must be unchanged.
  EXPECT_EQ(after.substr(cluster.offset + 16, 4), FloatBytes(2.5f));
  EXPECT_EQ(after.substr(0, cluster.offset + 16), before.substr(0, cluster.offset + 16));
  EXPECT_EQ(after.substr(cluster.offset + 20), before.substr(cluster.offset + 20));
}

}  // namespace
