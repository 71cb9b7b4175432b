#include "tools/tablebase/emd_writer.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "tablebase/compressed_index.h"
#include "tablebase/crc32.h"
#include "tablebase/huffman.h"
#include "tools/tablebase/bit_writer.h"

namespace {

constexpr int kLiteralSymbols = 256;
constexpr int kLengthCodes = 32;
constexpr int kLongestBlockCode = 24;  // well inside the decoder's 31
constexpr int kLongestSmallCode = 15;
constexpr int kDistanceCandidates = kTableBlockSize;  // distances 1 to 8191
constexpr int kRunSymbols = 32;

// A canonical code as the decoder builds it from the lengths. With fewer
// than two symbols the decoder takes no bits, so none are written.
struct Code {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> codes;
  bool takes_bits = false;

  void Put(BitWriter* writer, int symbol) const {
    if (takes_bits) writer->Put(codes[symbol], lengths[symbol]);
  }
};

// Huffman code lengths of at most `longest` bits for the given counts:
// counts are halved until the code fits, which costs little and happens
// only for very skewed counts. A lone symbol gets length 1, which the
// decoder reads as a code of no bits.
std::vector<uint8_t> CodeLengths(std::vector<uint64_t> counts, int longest) {
  const int symbols = static_cast<int>(counts.size());
  std::vector<uint8_t> lengths(symbols, 0);
  std::vector<int> used;
  for (int s = 0; s < symbols; s++) {
    if (counts[s]) used.push_back(s);
  }
  if (used.size() == 1) lengths[used[0]] = 1;
  if (used.size() <= 1) return lengths;
  for (;;) {
    // Nodes 0..symbols-1 are the leaves; merged nodes follow.
    std::vector<int> parent(2 * symbols, -1);
    using Entry = std::pair<uint64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (int s : used) queue.push({counts[s], s});
    int next = symbols;
    while (queue.size() > 1) {
      const Entry a = queue.top();
      queue.pop();
      const Entry b = queue.top();
      queue.pop();
      parent[a.second] = next;
      parent[b.second] = next;
      queue.push({a.first + b.first, next++});
    }
    int deepest = 0;
    for (int s : used) {
      int depth = 0;
      for (int node = s; parent[node] >= 0; node = parent[node]) depth++;
      lengths[s] = static_cast<uint8_t>(std::min(depth, 255));
      deepest = std::max(deepest, depth);
    }
    if (deepest <= longest) return lengths;
    for (int s : used) counts[s] = (counts[s] + 1) / 2;
  }
}

Code MakeCode(const std::vector<uint64_t>& counts, int longest) {
  Code code;
  code.lengths = CodeLengths(counts, longest);
  code.codes.resize(counts.size());
  AssignCanonicalCodes(code.lengths.data(), static_cast<int>(counts.size()), code.codes.data());
  code.takes_bits =
      std::count_if(code.lengths.begin(), code.lengths.end(), [](uint8_t l) { return l != 0; }) > 1;
  return code;
}

// Length code and extra bits of a match length (1 to 262157).
struct LengthCode {
  int code;
  int extra_bits;
  uint32_t extra;
};

LengthCode CodeForLength(uint32_t length) {
  if (length <= 15) return {static_cast<int>(length) - 1, 0, 0};
  const uint32_t above = length - 14;
  const int k = 31 - __builtin_clz(above);
  return {k + 14, k, above - (1u << k)};
}

// The 24 distances the data repeats at most: positions are matched against
// earlier positions of their block with the same next four bytes, and each
// distance scores the bytes its matches would cover. Inside a long match
// the search skips ahead (every position still joins the chains), so long
// runs cost little.
std::vector<int32_t> ChooseDistances(const unsigned char* data, uint64_t size) {
  std::vector<uint64_t> score(kDistanceCandidates, 0);
  constexpr int kHashBits = 15;
  constexpr int kChainDepth = 12;
  constexpr uint32_t kLongestCounted = 256;
  std::vector<int32_t> head(1 << kHashBits);
  std::vector<int32_t> previous(kTableBlockSize);
  const uint64_t blocks = (size + kTableBlockSize - 1) / kTableBlockSize;
  // Large tables are sampled: their data repeats the same way throughout.
  const uint64_t step = std::max<uint64_t>(1, blocks / 512);
  for (uint64_t block = 0; block < blocks; block += step) {
    const unsigned char* b = data + block * kTableBlockSize;
    const int32_t n =
        static_cast<int32_t>(std::min<uint64_t>(kTableBlockSize, size - block * kTableBlockSize));
    std::fill(head.begin(), head.end(), -1);
    int32_t next_search = 0;
    for (int32_t p = 0; p + 4 <= n; p++) {
      uint32_t word;
      memcpy(&word, b + p, 4);
      const uint32_t hash = (word * 2654435761u) >> (32 - kHashBits);
      if (p >= next_search) {
        uint32_t best = 0;
        int depth = 0;
        for (int32_t q = head[hash]; q >= 0 && depth < kChainDepth; q = previous[q], depth++) {
          uint32_t length = 0;
          const uint32_t most = std::min<uint32_t>(kLongestCounted, n - p);
          while (length < most && b[p + length] == b[q + length]) length++;
          if (length >= 3) score[p - q] += length;
          best = std::max(best, length);
        }
        next_search = p + std::max<int32_t>(1, static_cast<int32_t>(best / 2));
      }
      previous[p] = head[hash];
      head[hash] = p;
    }
  }
  std::vector<int32_t> order;
  for (int32_t d = 1; d < kDistanceCandidates; d++) order.push_back(d);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return score[a] > score[b]; });
  // Slots that nothing scored for stay usable; they hold the nearest
  // distances, which cost nothing when no symbol names them.
  order.resize(kMatchDistanceSlots);
  return order;
}

// One symbol of a block's parse.
struct Step {
  int symbol;
  LengthCode length;  // of a match
};

// Bits each symbol costs under the current code estimate.
struct CostModel {
  std::vector<int32_t> symbol_bits;  // 1024 entries

  static CostModel Initial() {
    CostModel model;
    model.symbol_bits.assign(kSymbolCodeSymbols, 12);
    for (int s = 0; s < kLiteralSymbols; s++) model.symbol_bits[s] = 8;
    return model;
  }
  static CostModel FromLengths(const std::vector<uint8_t>& lengths) {
    CostModel model;
    model.symbol_bits.resize(kSymbolCodeSymbols);
    for (int s = 0; s < kSymbolCodeSymbols; s++) {
      model.symbol_bits[s] = lengths[s] ? lengths[s] : kLongestBlockCode + 1;
    }
    return model;
  }
};

int MatchSymbol(int slot, int length_code) {
  return kLiteralSymbols + slot * kLengthCodes + length_code;
}

// The cheapest parse of one block under the model: from the block's end
// back, each position keeps the cheaper of a literal and the longest match
// of each slot that matches there. (Shorter matches, cut so that the rest
// can start a better one, gained under 1% on the generated tables and took
// about twice the time.) The match lengths of every slot are found first,
// one backward scan per slot.
std::vector<Step> ParseBlock(const unsigned char* b, int32_t n,
                             const std::vector<int32_t>& distances, const CostModel& model) {
  // runs[p * slots + slot]: how far the bytes from p repeat those
  // distances[slot] back.
  constexpr int kSlots = kMatchDistanceSlots;
  std::vector<uint16_t> runs(kSlots * (n + 1), 0);
  for (int slot = 0; slot < kSlots; slot++) {
    const int32_t d = distances[slot];
    for (int32_t p = n - 1; p >= d; p--) {
      runs[p * kSlots + slot] = b[p] == b[p - d] ? runs[(p + 1) * kSlots + slot] + 1 : 0;
    }
  }
  std::vector<int32_t> cost(n + 1, 0);
  std::vector<int32_t> choice_length(n, 1);
  std::vector<int16_t> choice_slot(n, -1);
  const int32_t* symbol_bits = model.symbol_bits.data();
  for (int32_t p = n - 1; p >= 0; p--) {
    int32_t best = symbol_bits[b[p]] + cost[p + 1];
    int32_t best_length = 1;
    int best_slot = -1;
    const uint16_t* run = &runs[p * kSlots];
    uint32_t matching = 0;  // one bit per slot that matches here
    for (int slot = 0; slot < kSlots; slot++)
      matching |= static_cast<uint32_t>(run[slot] != 0) << slot;
    for (; matching; matching &= matching - 1) {
      const int slot = __builtin_ctz(matching);
      const uint32_t longest = run[slot];
      const LengthCode code = CodeForLength(longest);
      const int32_t total =
          symbol_bits[MatchSymbol(slot, code.code)] + code.extra_bits + cost[p + longest];
      if (total < best) {
        best = total;
        best_length = static_cast<int32_t>(longest);
        best_slot = slot;
      }
    }
    cost[p] = best;
    choice_length[p] = best_length;
    choice_slot[p] = static_cast<int16_t>(best_slot);
  }
  std::vector<Step> steps;
  for (int32_t p = 0; p < n; p += choice_length[p]) {
    if (choice_slot[p] < 0) {
      steps.push_back({b[p], {}});
    } else {
      const LengthCode code = CodeForLength(choice_length[p]);
      steps.push_back({MatchSymbol(choice_slot[p], code.code), code});
    }
  }
  return steps;
}

std::vector<std::vector<Step>> ParseAll(const unsigned char* data, uint64_t size,
                                        const std::vector<int32_t>& distances,
                                        const CostModel& model, std::vector<uint64_t>* counts) {
  const uint64_t blocks = (size + kTableBlockSize - 1) / kTableBlockSize;
  std::vector<std::vector<Step>> parses(blocks);
  counts->assign(kSymbolCodeSymbols, 0);
  for (uint64_t i = 0; i < blocks; i++) {
    const uint64_t at = i * kTableBlockSize;
    const int32_t n = static_cast<int32_t>(std::min<uint64_t>(kTableBlockSize, size - at));
    parses[i] = ParseBlock(data + at, n, distances, model);
    for (const Step& step : parses[i]) (*counts)[step.symbol]++;
  }
  return parses;
}

}  // namespace

void PutCodeLengths(BitWriter* writer, const std::vector<uint8_t>& lengths) {
  struct Token {
    int symbol;    // 0-31 a length, 32-63 a run of length symbol - 32
    uint32_t run;  // the run's count (2 or more)
  };
  std::vector<Token> tokens;
  for (size_t i = 0; i < lengths.size();) {
    size_t j = i;
    while (j < lengths.size() && lengths[j] == lengths[i]) j++;
    const uint32_t count = static_cast<uint32_t>(j - i);
    if (count == 1) {
      tokens.push_back({lengths[i], 0});
    } else {
      tokens.push_back({kRunSymbols + lengths[i], count});
    }
    i = j;
  }
  auto count_symbol = [](uint32_t run) {
    if (run <= 33) return std::pair<int, int>{static_cast<int>(run - 2), 0};
    const int k = 31 - __builtin_clz(run - 33);
    return std::pair<int, int>{kRunSymbols + k, k};
  };
  std::vector<uint64_t> length_counts(kSmallCodeSymbols, 0);
  std::vector<uint64_t> run_counts(kSmallCodeSymbols, 0);
  for (const Token& token : tokens) {
    length_counts[token.symbol]++;
    if (token.symbol >= kRunSymbols) run_counts[count_symbol(token.run).first]++;
  }
  const Code length_code = MakeCode(length_counts, kLongestSmallCode);
  const Code run_code = MakeCode(run_counts, kLongestSmallCode);

  std::vector<uint8_t> small(length_code.lengths);
  small.insert(small.end(), run_code.lengths.begin(), run_code.lengths.end());
  const int width = 32 - __builtin_clz(*std::max_element(small.begin(), small.end()) | 1);
  writer->Put(0, 1);  // the block code's lengths are not all zero
  writer->Put(0, 1);  // nor are the small codes' lengths
  writer->Put(width, 5);
  for (size_t i = 0; i < small.size();) {
    if (small[i]) {
      writer->Put(small[i++], width);
      continue;
    }
    size_t zeros = 1;
    while (zeros < 16 && i + zeros < small.size() && !small[i + zeros]) zeros++;
    writer->Put(0, width);
    writer->Put(static_cast<uint32_t>(zeros - 1), 4);
    i += zeros;
  }
  for (const Token& token : tokens) {
    length_code.Put(writer, token.symbol);
    if (token.symbol < kRunSymbols) continue;
    const auto [symbol, extra_bits] = count_symbol(token.run);
    run_code.Put(writer, symbol);
    if (extra_bits) writer->Put(token.run - 33 - (1u << extra_bits), extra_bits);
  }
}

namespace {

void PutBigEndian32(std::vector<unsigned char>* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) (*out)[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

}  // namespace

bool CompressTable(const unsigned char* data, uint64_t size, std::vector<unsigned char>* file,
                   CompressedTableStats* stats, std::string* error) {
  InitCrc32Table();
  *stats = CompressedTableStats{};
  file->clear();
  if (size == 0) {
    *error = "an empty table cannot be compressed";
    return false;
  }
  const uint64_t blocks = (size + kTableBlockSize - 1) / kTableBlockSize;
  if (blocks > UINT32_MAX / 8) {
    *error = "the table is too large for one compressed file";
    return false;
  }
  const std::vector<int32_t> distances = ChooseDistances(data, size);

  // Two rounds: a first parse under a flat estimate gives the counts of a
  // first code, whose lengths price the second parse.
  std::vector<uint64_t> counts;
  ParseAll(data, size, distances, CostModel::Initial(), &counts);
  const CostModel model = CostModel::FromLengths(CodeLengths(counts, kLongestBlockCode));
  const std::vector<std::vector<Step>> parses = ParseAll(data, size, distances, model, &counts);
  const Code code = MakeCode(counts, kLongestBlockCode);

  std::vector<std::vector<unsigned char>> coded(blocks);
  std::vector<uint32_t> lengths(blocks);
  for (uint64_t i = 0; i < blocks; i++) {
    const uint64_t at = i * kTableBlockSize;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kTableBlockSize, size - at));
    BitWriter writer(&coded[i]);
    for (const Step& step : parses[i]) {
      code.Put(&writer, step.symbol);
      if (step.symbol >= kLiteralSymbols) writer.Put(step.length.extra, step.length.extra_bits);
    }
    writer.Flush();
    // A coded block of no bits still takes a byte: a length of 0 would read
    // as a whole block.
    if (coded[i].empty()) coded[i].push_back(0);
    if (coded[i].size() >= n) {
      coded[i].assign(data + at, data + at + n);
      stats->stored_blocks++;
    }
    lengths[i] = static_cast<uint32_t>(coded[i].size());
  }
  // A block index delta spans blocks 8 to 15 of a group of sixteen; eight
  // whole stored blocks there would span 65536 bytes.
  for (uint64_t group = 8; group + 8 <= blocks; group += 16) {
    bool all_whole = true;
    for (uint64_t i = group; i < group + 8; i++) all_whole &= lengths[i] == kTableBlockSize;
    if (all_whole) {
      *error = "blocks " + std::to_string(group) + " to " + std::to_string(group + 7) +
               " do not shrink, and eight such blocks in a row cannot be indexed";
      return false;
    }
  }

  // The header: fixed part, a reserved record per block, the packed block
  // lengths and distances, the block code's lengths, the checksum.
  std::vector<unsigned char>& out = *file;
  out.assign(kHeaderFixedBytes + 8 * blocks, 0);
  memcpy(out.data(), kCompressedFileBanner, sizeof kCompressedFileBanner);
  out[70] = kTableBlockLog2;
  out[71] = kMatchDistanceSlots;
  PutBigEndian32(&out, 72, static_cast<uint32_t>(blocks));
  memcpy(out.data() + 76, kHeaderFixedTail, 4);
  BitWriter writer(&out);
  for (uint64_t i = 0; i < blocks; i++)
    writer.Put(lengths[i] & (kTableBlockSize - 1), kTableBlockLog2);
  const uint64_t last = size - (blocks - 1) * kTableBlockSize;
  writer.Put(static_cast<uint32_t>(last & (kTableBlockSize - 1)), kTableBlockLog2);
  for (int32_t d : distances) writer.Put(static_cast<uint32_t>(d), kTableBlockLog2);
  writer.Flush();
  PutCodeLengths(&writer, code.lengths);
  writer.Flush();
  const uint64_t header_length = out.size() + 4;
  uint64_t file_length = header_length;
  for (uint32_t length : lengths) file_length += length;
  if (file_length > UINT32_MAX) {
    *error = "the compressed table would pass 4 GB";
    return false;
  }
  PutBigEndian32(&out, 64, static_cast<uint32_t>(header_length));
  const uint32_t checksum = ComputeCrc32(out.data(), static_cast<int64_t>(out.size()));
  out.resize(header_length);
  PutBigEndian32(&out, header_length - 4, checksum);
  for (const std::vector<unsigned char>& block : coded)
    out.insert(out.end(), block.begin(), block.end());

  stats->data_bytes = size;
  stats->file_bytes = out.size();
  stats->header_bytes = static_cast<uint32_t>(header_length);
  stats->blocks = static_cast<int32_t>(blocks);
  return true;
}
