/*
 * Turns a PGN file into an opening book and carries out the "book" command. GameReader replays the
 * games and spills their moves as sorted runs, ChunkMerger joins the runs into one stream of
 * ascending keys, and BookWriter folds equal keys into records and writes them cluster by cluster.
 * BuildFiles holds the names of the runs and of the unfinished book, which replaces the target by
 * a rename once everything is written, so a failed build leaves the old book in place. The games
 * are replayed on the caller's own SearchBlock, so the position is reset afterwards and a build is
 * refused while a search runs.
 */
#include "book/builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/fen.h"
#include "board/moves.h"
#include "board/setup.h"
#include "book/book.h"
#include "book/book_files.h"
#include "frontend/commands.h"
#include "frontend/draw_resign.h"
#include "frontend/exit.h"
#include "frontend/game_state.h"
#include "frontend/named_files.h"
#include "frontend/output.h"
#include "frontend/pgn_reader.h"
#include "frontend/startup.h"
#include "search/time.h"

// How many moves go into one sorted run. AddMove clamps it to 1..kSortChunkRecords, the size of
// the buffer, so a smaller value gives more and shorter runs and a larger one changes nothing.
int book_chunk_records = kSortChunkRecords;

// For the main book the low 24 bits receive the number of times the move was played. For a start
// book they already hold the "play" weight that Group::Add put there, so the word passes through
// unchanged.
uint32_t GroupStatusWord(uint32_t status, int count, int main_book) {
  if (!main_book) return status;
  // The count stops at 0xffffff: one more, 0x1000000, would run into the status byte and read as
  // kMarkBlunder.
  const uint32_t saturated = count <= 0 ? 0 : std::min<uint32_t>(count, kBookCountMask);
  return status | saturated;
}

// Compares instead of subtracting, because a 64-bit difference does not fit an int. Records with
// equal keys may come out of the sort in any order; Group::Add only counts and ORs, so their order
// does not matter.
int CompareBookKeys(const SortRecord& a, const SortRecord& b) {
  return a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
}

int ParseMoveMarks(const char* text) {
  int marks = 0;
  for (const char* p = text; *p; p++) {
    if (*p == '?') {
      if (p[1] == '?') {
        marks |= kMarkBlunder;
        p++;
      } else {
        marks |= kMarkMistake;
      }
    } else if (*p == '=') {
      marks |= kMarkEqual;
    } else if (*p == '!') {
      if (p[1] == '!') {
        marks |= kMarkBrilliant;
        p++;
      } else {
        marks |= kMarkGood;
      }
    }
  }
  return marks;
}

// ---- the build's files ----

BuildFiles::~BuildFiles() {
  // After InstallBook both book_ and book_name_ are cleared, so only an unfinished book is closed
  // and deleted here. The sorted runs go in either case.
  if (book_) fclose(book_);
  if (!book_name_.empty()) remove(book_name_.c_str());
  for (const std::string& name : chunks_) remove(name.c_str());
}

FILE* BuildFiles::CreateUnique(const std::string& stem, const char* mode, std::string* name) {
  // Exclusive creation: a name that exists, whoever made it, is passed over.
  for (int n = 1; n < 100000; n++) {
    *name = stem + std::to_string(n);
    if (FILE* file = fopen(name->c_str(), mode)) return file;
  }
  // An empty name tells the destructor that there is no book file to delete.
  name->clear();
  return nullptr;
}

// The temporary name extends the target's own path, so the file lies in the same directory and
// InstallBook can rename it into place.
FILE* BuildFiles::CreateBook() {
  book_ = CreateUnique(target_ + ".new.", "wb+x", &book_name_);
  return book_;
}

int BuildFiles::WriteSortedRun(SortRecord* records, int n) {
  std::sort(records, records + n,
            [](const SortRecord& a, const SortRecord& b) { return CompareBookKeys(a, b) < 0; });
  std::string name;
  FILE* file = CreateUnique(target_ + ".sort.", "wbx", &name);
  if (!file) {
    printf("ERROR.  unable to open sort output file\n");
    return 0;
  }
  // Recorded before the write, so that a run cut short by a full disk is deleted too.
  chunks_.push_back(name);
  const size_t written = fwrite(records, sizeof(SortRecord), n, file);
  // fclose stands first in the test so that the file is closed even after a short write. It can
  // also be the call that reports the failure, since buffered bytes may reach the disk only then.
  if (fclose(file) != 0 || written != static_cast<size_t>(n)) {
    PrintMasked(4095, "ERROR!  write failed, disk probably full.\n");
    return 0;
  }
  return 1;
}

// Closes the finished book and renames it over the target. When either step fails book_name_ stays
// set, and the destructor deletes the new file.
int BuildFiles::InstallBook() {
  const int closed = fclose(book_) == 0;
  // The stream is gone even when fclose fails, so the destructor must not close it again.
  book_ = nullptr;
  if (!closed || rename(book_name_.c_str(), target_.c_str()) != 0) {
    PrintMasked(4095, "ERROR!  unable to write book file %s, book kept as it was\n",
                target_.c_str());
    return 0;
  }
  book_name_.clear();
  return 1;
}

// ---- merging the chunks ----

ChunkMerger::~ChunkMerger() {
  // A chunk enters the list before its file is opened, so the last one may have a null file after
  // a failed Open.
  for (Chunk* chunk : chunks_) {
    if (chunk->file) fclose(chunk->file);
    delete chunk;
  }
}

// Loads the next buffer of a run; 0 means a read error, not the end of the file. A count below
// kMergeBufferRecords marks the last buffer. A run whose length is an exact multiple of the buffer
// takes one more Fill, which leaves a count of 0, and Next then passes the chunk over.
int ChunkMerger::Fill(Chunk* chunk) {
  const size_t n = fread(chunk->buffer, sizeof(SortRecord), kMergeBufferRecords, chunk->file);
  if (n < static_cast<size_t>(kMergeBufferRecords) && ferror(chunk->file)) return 0;
  chunk->count = static_cast<int>(n);
  chunk->next = 0;
  return 1;
}

// Keeps all runs open at once, each with its first buffer loaded, because Next compares the heads
// of all of them.
int ChunkMerger::Open(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    Chunk* chunk = new Chunk;
    chunks_.push_back(chunk);
    chunk->file = fopen(name.c_str(), "rb");
    if (!chunk->file) {
      printf("unable to open %s file, may be too many files open.\n", name.c_str());
      return 0;
    }
    if (!Fill(chunk)) {
      PrintMasked(4095, "ERROR!  unable to read %s\n", name.c_str());
      return 0;
    }
  }
  return 1;
}

// Delivers the smallest remaining key: 1 with a record, 0 when all runs are used up, -1 on a read
// error. Callers must tell 0 from -1, or a damaged run would pass for the end of the input.
int ChunkMerger::Next(SortRecord* record) {
  // A linear scan of the chunk heads: there are few chunks, and a later one
  // wins only with a strictly smaller key.
  Chunk* best = nullptr;
  for (Chunk* chunk : chunks_) {
    if (chunk->next >= chunk->count) continue;
    if (!best || chunk->buffer[chunk->next].key < best->buffer[best->next].key) best = chunk;
  }
  if (!best) return 0;
  *record = best->buffer[best->next++];
  // The refill comes after the record has been copied out, since Fill overwrites the buffer. A
  // buffer that was not full was the last one and is not refilled.
  if (best->next == best->count && best->count == kMergeBufferRecords && !Fill(best)) {
    PrintMasked(4095, "ERROR!  unable to read a sort file\n");
    return -1;
  }
  return 1;
}

// ---- the builder ----

namespace {

constexpr int kProgressStep = 100000;
// Must be a multiple of kProgressStep, because Progress tests it only on a step; the line breaks
// after 60 marks.
constexpr int kProgressLine = 6000000;

struct BuildSettings {
  std::string target;
  std::string pgn;
  int max_ply;
  int min_play;
  // The smallest accepted ratio of wins to losses for the side that moved, 0.5 for a "50" on the
  // command line. At 0 the filter lets everything through.
  double win_fraction;
  bool main_book;  // counts are play counts; otherwise "play" weights
};

struct BuildCounters {
  int moves = 0;
  int games = 0;
  int errors = 0;
  int beyond_max_ply = 0;
  int below_min_play = 0;
  int by_win_lose = 0;
  int cluster_full = 0;
  int positions = 0;
  int deepest = 0;
  int longest_cluster = 0;
};

// Game results as the tags give them.
enum GameResult { kDrawResult = 0, kBlackWins = 1, kWhiteWins = 2, kNoResult = 3 };

// An unknown result sets both win bits (0xa0), which Group::Add counts as one win and one loss. A
// draw counts as neither.
int ResultBits(int result) {
  switch (result) {
    case kDrawResult:
      return kDrawn;
    case kBlackWins:
      return kBlackWon;
    case kWhiteWins:
      return kWhiteWon;
    default:
      return kBlackWon | kWhiteWon;
  }
}

// The caller may set mark to 'S' after writing a run; it is shown at the next step and then falls
// back to a dot.
void Progress(int count, char* mark) {
  if (count % kProgressStep == 0) {
    printf("%c", *mark);
    *mark = '.';
    if (count % kProgressLine == 0) printf(" (%dk)\n", count / 1000);
    fflush(stdout);
  }
}

// 1 when the tag line's name is name: "[FEN " but not "[FENx ".
int TagNameIs(const char* line, const char* name) {
  const char* p = line + strspn(line, " \t");
  if (*p != '[') return 0;
  p++;
  p += strspn(p, " \t");
  // The name ends at a blank, a quote or a bracket, so a tag with no space before its value is
  // recognised as well.
  const size_t length = strcspn(p, " \t\"]");
  return length == strlen(name) && !strncmp(p, name, length);
}

// Matches move numbers such as "12." and results such as "1-0"; an empty text does not match.
// ReadAll tries a token as a move first, as a move text could consist of these characters too.
int OnlyNumberCharacters(const char* text) {
  return text[0] && strspn(text, "0123456789/-.*") == strlen(text);
}

// Reads the games of the PGN file into sorted chunks.
class GameReader {
 public:
  GameReader(SearchBlock* block, const BuildSettings& settings, SortRecord* buffer,
             BuildFiles* files, BuildCounters* counters)
      : block_(block), settings_(settings), buffer_(buffer), files_(files), counters_(counters) {}

  // 0 when a chunk could not be written: the build stops.
  int ReadAll(FILE* pgn);

 private:
  int StartGame();
  // The next token, with the weight of its "play" comment.
  int NextToken(FILE* pgn, int mode = 0) {
    // pgn_play_value is shared with the reader, so it is copied together with the token it belongs
    // to, before another read can change it.
    const int code = ReadPgnToken(pgn, mode);
    weight_ = pgn_play_value;
    return code;
  }
  int AddMove(Move move, int marks);
  void SkipToNextTag(FILE* pgn, int* code);

  SearchBlock* block_;
  const BuildSettings& settings_;
  SortRecord* buffer_;  // kSortChunkRecords records
  BuildFiles* files_;
  BuildCounters* counters_;
  // Moves in buffer_ that are not yet in a run; ReadAll writes the remainder when the input ends.
  int buffered_ = 0;
  char mark_ = '.';
  int weight_ = 0;
  int result_ = kNoResult;
  int side_ = white;
  int ply_ = 0;
  int move_number_ = 1;
  char fen_[kPgnLineSize] = "";  // the FEN tag of the game being read
};

// Sets up the game's start: its own FEN tag, else the standard position.
// 0 when the tag holds no legal position.
int GameReader::StartGame() {
  if (fen_[0]) {
    static char words[kMaxArgs][kArgSize];
    const int count = SplitArguments(fen_, words, " \t");
    if (!TrySetBoardFromFEN(block_, count, words, 0)) return 0;
  } else {
    SetStandardPosition(block_);
  }
  side_ = side_to_move;
  // Moves are made at ply 2, so the root status has to be there before the first one.
  block_->status[1] = block_->status[2] = block_->status[0];
  ply_ = 0;
  move_number_ = 1;
  return 1;
}

// Plays one move and buffers its record; 0 when a full buffer could not be written.
int GameReader::AddMove(Move move, int marks) {
  ply_++;
  counters_->deepest = std::max(counters_->deepest, ply_);
  counters_->moves++;
  // Taken before ApplyMove changes the key: BookKey needs the position on both sides of the move.
  const uint64_t before = block_->position.hash_key;
  ApplyMove(block_, 2, move, side_);
  // A zero rule50 means that no earlier position can come back, so both repetition lists start
  // again.
  if (block_->status[3].rule50 == 0) block_->rep_index[black] = block_->rep_index[white] = 0;
  // Every move is made at ply 2, so the game never runs past the block's
  // ply arrays however long it is.
  block_->status[2] = block_->status[3];
  SortRecord& record = buffer_[buffered_++];
  record.key = BookKey(before, block_->position.hash_key, side_);
  // Marks use the low five bits and results the top three, so they never overlap: "e4!" in a game
  // White won gives 0x08 | 0x80 = 0x88.
  record.status = static_cast<uint8_t>(marks | ResultBits(result_));
  const int weight = std::clamp(weight_, 0, kMaxPlayWeight);
  // Bit 7 holds the side that moved and the bits below it the weight, so White with weight 5 gives
  // 0x85. kMaxPlayWeight is both the limit here and the mask in Group::Add, so it must be a run of
  // one bits below bit 7.
  record.colour_weight = static_cast<uint8_t>(side_ << 7 | weight);
  if (buffered_ >= std::clamp(book_chunk_records, 1, kSortChunkRecords)) {
    if (!files_->WriteSortedRun(buffer_, buffered_)) return 0;
    buffered_ = 0;
    mark_ = 'S';
  }
  Progress(counters_->moves, &mark_);
  side_ = Flip(side_);
  if (side_ == white) move_number_++;
  return 1;
}

// Passes over the rest of a game; code gets the first non-move token.
void GameReader::SkipToNextTag(FILE* pgn, int* code) {
  // Drops the current token and reads at least one more, so a caller that already holds a tag line
  // must not call it.
  do *code = NextToken(pgn);
  while (*code == 0);
}

// Code 0 is move text, 1 a tag line and a negative one the end of the file. A bad FEN or an
// illegal move costs the rest of that game but not the build; only a failed write returns 0. Moves
// replayed before an error stay in the book.
int GameReader::ReadAll(FILE* pgn) {
  ReadPgnToken(nullptr, 0);
  // Stays on while the games are read and is cleared after the loop, which is why a failed write
  // breaks out instead of returning.
  pgn_keep_fen_tags = 1;
  // Move text before the first tag line belongs to no game.
  int code;
  do code = NextToken(pgn);
  while (code == 0);
  if (code < 0) printf("end-of-file reached\n");
  bool in_tags = false;
  int ok = 1;
  while (ok && code >= 0) {
    if (code == 1) {
      // The first tag after move text begins the next game, which starts
      // from nothing of the last one: its own result and position.
      if (!in_tags) {
        in_tags = true;
        counters_->games++;
        result_ = kNoResult;
        fen_[0] = 0;
      }
      if (TagNameIs(command_line, "FEN")) {
        // A tag without a quoted value gives an empty one: no position.
        snprintf(fen_, sizeof fen_, "%s", pgn_fen_value[0] ? pgn_fen_value : "-");
      } else if (TagNameIs(command_line, "Result")) {
        // The result must be known before the moves, because AddMove stores it in each record.
        // That is why it comes from the tag and not from the text after the last move.
        if (strstr(command_line, "1-0"))
          result_ = kWhiteWins;
        else if (strstr(command_line, "0-1"))
          result_ = kBlackWins;
        else if (strstr(command_line, "1/2-1/2"))
          result_ = kDrawResult;
        else if (strstr(command_line, "*"))
          result_ = kNoResult;
      }
      code = NextToken(pgn);
    } else {
      in_tags = false;
      // Called at the first move token, when all tags of the game have been seen, so the place of
      // the FEN tag among them does not matter.
      if (!StartGame()) {
        counters_->errors++;
        PrintMasked(4095, "ERROR!  game %d: the FEN tag holds no legal position (line %d)\n",
                    counters_->games, ReadPgnToken(pgn, -2));
        SkipToNextTag(pgn, &code);
        if (code < 0) printf("end-of-file reached\n");
      } else {
        // The first token was already read by the outer loop, so the body runs before the next
        // read, and "continue" fetches the next token.
        for (; code == 0; code = NextToken(pgn)) {
          char token[kArgSize];
          snprintf(token, sizeof token, "%.*s", kArgSize - 1, command_line);
          int marks = 0;
          // Marks are parsed from the first '?' or '!' onwards and cut off. The '=' of a promotion
          // comes before that point: "e8=Q!" becomes the move "e8=Q" with kMarkGood.
          if (char* mark = strpbrk(token, "?!")) {
            marks = ParseMoveMarks(mark);
            *mark = 0;
          }
          // Drops numeric annotations such as "$1" and the "*" of an unfinished game.
          if (strchr(token, '$') || strchr(token, '*')) continue;
          // With max_ply 60 the first 60 moves are replayed; later tokens are counted and skipped
          // without being parsed, so they raise no errors.
          if (ply_ >= settings_.max_ply) {
            counters_->beyond_max_ply++;
            continue;
          }
          const int move = MoveFromGameText(block_, token, 2, side_);
          if (move > 0) {
            if (!AddMove(move, marks)) {
              ok = 0;
              break;
            }
            continue;
          }
          if (OnlyNumberCharacters(token)) continue;
          counters_->errors++;
          PrintMasked(4095, "ERROR!  move %d: %s is illegal (line %d)\n", move_number_, token,
                      ReadPgnToken(pgn, -2));
          PrintBoard(stdout, block_->position);
          // The rest of the line goes, and the game's moves after it; a tag
          // line that comes first begins the next game and is kept.
          code = NextToken(pgn, -1);
          if (code == 0) SkipToNextTag(pgn, &code);
          if (code < 0) printf("end-of-file reached\n");
          break;
        }
      }
    }
  }
  pgn_keep_fen_tags = 0;
  // The last run is usually a partial one. After a failed write nothing more is written.
  if (ok && buffered_ && !files_->WriteSortedRun(buffer_, buffered_)) ok = 0;
  return ok;
}

// A group of equal keys: one book record when it passes the filters.
struct Group {
  uint64_t key = 0;
  int count = 0;
  // Laid out like BookRecord::status: marks and results in the top byte, the weight of a start
  // book in the low bits.
  uint32_t status = 0;
  int wins = 0;
  int losses = 0;

  void Start(const SortRecord& r, bool main_book) {
    key = r.key;
    count = 0;
    status = 0;
    wins = losses = 0;
    Add(r, main_book);
  }
  // Merges one more playing of the same move. Marks and results are ORed, so a mark from a single
  // game stays with the move. Weights are ORed as well: 5 and 5 remain 5, while 1 and 2 give 3.
  void Add(const SortRecord& r, bool main_book) {
    count++;
    status |= static_cast<uint32_t>(r.status) << 24;
    if (!main_book) status |= r.colour_weight & kMaxPlayWeight;
    const bool white_moved = r.colour_weight & 0x80;
    // Wins and losses are seen from the side that moved: a game won by White is a loss for a move
    // by Black.
    if (r.status & kWhiteWon) (white_moved ? wins : losses)++;
    if (r.status & kBlackWon) (white_moved ? losses : wins)++;
  }
};

// Writes the merged records as clusters, then the index and the version.
class BookWriter {
 public:
  BookWriter(FILE* file, const BuildSettings& settings, BuildCounters* counters)
      : file_(file), settings_(settings), counters_(counters) {
    // Slots that get no cluster keep -1, and Write puts it into the file's index.
    std::fill(index_, index_ + kBookIndexSlots, -1);
  }

  int Write(ChunkMerger* merger);

 private:
  void Close(const Group& group);
  int FlushCluster();
  int Failed() {
    PrintMasked(4095, "ERROR!  write failed, disk probably full.\n");
    return 0;
  }

  FILE* file_;
  const BuildSettings& settings_;
  BuildCounters* counters_;
  int32_t index_[kBookIndexSlots];
  BookRecord cluster_[kBookBufferRecords];
  int cluster_count_ = 0;
  int slot_ = -1;
  // File offset of the next cluster, kept by hand; it has to advance by exactly the bytes
  // FlushCluster writes, or the index points to the wrong places.
  long position_ = kBookIndexBytes;
};

// Ends a group: it becomes one record of the current cluster or is counted under the first filter
// that rejects it.
void BookWriter::Close(const Group& group) {
  if (group.count < settings_.min_play) {
    counters_->below_min_play++;
    return;
  }
  // With a fraction of 0.5 and 5 losses the limit is 2.5, so 3 wins pass and 2 do not. A move with
  // draws alone compares 0 < 0 and passes.
  if (group.wins < group.losses * settings_.win_fraction) {
    counters_->by_win_lose++;
    return;
  }
  // The reader holds one cluster in its buffer of 8,000 records.
  if (cluster_count_ == kBookBufferRecords) {
    counters_->cluster_full++;
    return;
  }
  cluster_[cluster_count_++] = {group.key,
                                GroupStatusWord(group.status, group.count, settings_.main_book),
                                0.0f};
  counters_->longest_cluster = std::max(counters_->longest_cluster, cluster_count_);
  counters_->positions++;
}

// Writes the count and the records and enters the cluster's offset in the index. Three records
// take 4 + 3 * 16 = 52 bytes, so after a first cluster at 131,072 the next starts at 131,124. A
// slot whose moves were all filtered out still gets a cluster, with count 0.
int BookWriter::FlushCluster() {
  if (slot_ < 0) return 1;
  index_[slot_] = static_cast<int32_t>(position_);
  if (fwrite(PackInt32LE(cluster_count_), 1, 4, file_) != 4) return Failed();
  if (!WriteBookRecords(file_, cluster_count_, cluster_)) return Failed();
  position_ += 4 + cluster_count_ * static_cast<long>(kBookRecordBytes);
  cluster_count_ = 0;
  return 1;
}

int BookWriter::Write(ChunkMerger* merger) {
  // Leaves room for the index, which can be filled in only when all cluster offsets are known.
  if (fseek(file_, kBookIndexBytes, SEEK_SET) != 0) return Failed();
  SortRecord record;
  int read = merger->Next(&record);
  if (read <= 0) return read == 0;
  Group group;
  group.Start(record, settings_.main_book);
  slot_ = BookSlot(record.key);
  char mark = '.';
  int merged = 1;
  // The end of the input ends the merge, whatever the last key was.
  while ((read = merger->Next(&record)) > 0) {
    Progress(++merged, &mark);
    if (record.key == group.key) {
      group.Add(record, settings_.main_book);
      continue;
    }
    // The finished group still belongs to the old slot, so it must be closed before that slot's
    // cluster is flushed.
    Close(group);
    // The slot is the top 15 bits of the key, so in ascending order the records of one slot follow
    // each other and each cluster is written in one piece.
    if (BookSlot(record.key) != slot_) {
      if (!FlushCluster()) return 0;
      slot_ = BookSlot(record.key);
    }
    group.Start(record, settings_.main_book);
  }
  // A read error also ends the loop; without this test a truncated book would be completed and
  // installed.
  if (read < 0) return 0;
  Close(group);
  if (!FlushCluster()) return 0;
  int major = 0, minor = 0;
  sscanf(version_text, "%d.%d", &major, &minor);
  // The version word belongs directly behind the last cluster, so it is written before the seek
  // back to the index.
  if (fwrite(PackInt32LE(major << 16 | minor), 1, 4, file_) != 4) return Failed();
  if (fseek(file_, 0, SEEK_SET) != 0) return Failed();
  // Static, because 128 KB is a lot for the stack.
  static unsigned char index_bytes[kBookIndexBytes];
  for (int i = 0; i < kBookIndexSlots; i++) memcpy(index_bytes + 4 * i, PackInt32LE(index_[i]), 4);
  if (fwrite(index_bytes, 1, sizeof index_bytes, file_) != sizeof index_bytes) return Failed();
  // Brings out a late write error before the summary is printed.
  if (fflush(file_) != 0) return Failed();
  return 1;
}

// The minplayed, win/lose and cluster lines count distinct moves, one per group, while the maxply
// line counts tokens in the games. The numbers therefore need not add up to the moves parsed.
void PrintSummary(const BuildSettings& settings, const BuildCounters& c, int start_time) {
  PrintMasked(4095, "\n\nparsed %d moves (%d games).\n", c.moves, c.games);
  PrintMasked(4095, "found %d errors during parsing.\n", c.errors);
  PrintMasked(4095, "discarded %d moves (maxply=%d).\n", c.beyond_max_ply, settings.max_ply);
  PrintMasked(4095, "discarded %d moves (minplayed=%d).\n", c.below_min_play, settings.min_play);
  PrintMasked(4095, "discarded %d moves (win/lose=%.1f%%).\n", c.by_win_lose,
              settings.win_fraction * 100);
  if (c.cluster_full)
    PrintMasked(4095, "discarded %d moves (more than %d in one cluster).\n", c.cluster_full,
                kBookBufferRecords);
  PrintMasked(4095, "book contains %d unique positions.\n", c.positions);
  PrintMasked(4095, "deepest book line was %d plies.\n", c.deepest);
  PrintMasked(4095, "longest cluster of moves was %d.\n", c.longest_cluster);
  PrintMasked(4095, "time used:  %s elapsed.\n", FormatTime(ClockCentiseconds() - start_time));
}

// The game position after a build: the builder replayed its games on it.
void ResetGamePosition(SearchBlock* block) {
  initial_fen[0] = 0;
  SetInitialPosition(block);
}

// Takes the target in words[0], the PGN file in words[2], then maxply and the optional minplay and
// win/lose percentage. Each return after the files are made relies on the destructors to delete
// what was written.
void BuildBook(SearchBlock* block, int count, char words[][128]) {
  if (count < 4) {
    printf("usage:  <binfile> create <pgn-filename> ");
    printf("maxply [minplay] [win/lose %%]\n");
    return;
  }
  BuildSettings settings;
  settings.max_ply = atoi(words[3]);
  settings.min_play = count > 4 ? atoi(words[4]) : 0;
  settings.win_fraction = count > 5 ? atof(words[5]) / 100 : 0.0;
  settings.target = words[0];
  if (!strstr(words[0], ".bin")) settings.target += ".bin";
  // The book replaces its target, which a link or another path can make
  // the games it is built from.
  if (RefuseInputAsOutput(words[2], settings.target.c_str())) return;
  // Looks for the text anywhere in the target: "mybook.bin" counts as a main book, "books.bin"
  // does not.
  settings.main_book = settings.target.find("book.bin") != std::string::npos;
  settings.pgn = words[2];

  bool missing = false;
  FILE* pgn = OpenFileToRead(words[2], "rb", &missing);
  if (!pgn) {
    if (missing) printf("file %s does not exist.\n", words[2]);
    return;
  }
  // Before any file is made: running out of memory ends the program.
  std::unique_ptr<SortRecord[]> buffer(new (std::nothrow) SortRecord[kSortChunkRecords]);
  if (!buffer) {
    printf("Unable to malloc() sort buffer, aborting\n");
    StopThreadsAndExit(1);
  }
  BuildFiles files(settings.target);
  FILE* book = files.CreateBook();
  if (!book) {
    PrintMasked(4095, "ERROR!  unable to create book file %s, book kept as it was\n",
                settings.target.c_str());
    fclose(pgn);
    return;
  }
  printf("parsing pgn move file (100k moves/dot)\n");
  const int start_time = ClockCentiseconds();
  BuildCounters counters;
  GameReader reader(block, settings, buffer.get(), &files, &counters);
  const int read = reader.ReadAll(pgn);
  // The sort buffer is finished with, so its memory is released before the merge buffers are
  // allocated.
  buffer.reset();
  fclose(pgn);
  if (!read) {
    ResetGamePosition(block);
    return;
  }
  printf("S  <done>\n");
  if (counters.moves == 0) {
    printf("ERROR - empty input PGN file\n");
    ResetGamePosition(block);
    return;
  }
  printf("merging sorted files (%d) (100k/dot)\n", static_cast<int>(files.Chunks().size()));
  // Declared after files and so destroyed before it: the runs are closed before they are deleted.
  ChunkMerger merger;
  // On the heap, since the index and the cluster buffer inside the writer take about 259,000
  // bytes.
  auto writer = std::make_unique<BookWriter>(book, settings, &counters);
  const int written = merger.Open(files.Chunks()) && writer->Write(&merger);
  // Comes before the test of written, so the position is reset after a failed merge too.
  ResetGamePosition(block);
  if (!written) return;
  PrintSummary(settings, counters, start_time);
  if (!files.InstallBook()) return;
  // The positions this game recorded for learning name clusters of the
  // book.bin that was replaced; in the new one those offsets lead anywhere.
  if (ReopenRebuiltBook(settings.target.c_str())) ForgetBookLearningPositions();
}

}  // namespace

// Returns 2 when the option has to wait for a running search and 1 otherwise, also after a usage
// message.
int BookCommand(SearchBlock* block, int count, char words[][128]) {
  const bool busy = thinking || pondering;
  if (count >= 2 && !strcmp(words[1], "create")) {
    // The search reads the book the build replaces and plays on the
    // position the builder replays its games on.
    if (busy) return 2;
    BuildBook(block, count, words);
    return 1;
  }
  const char* option = count >= 2 ? words[1] : "";
  if (!strcmp(option, "off")) {
    if (busy) return 2;
    CloseBookFiles();
    PrintMasked(4095, "book file disabled.\n");
  } else if (!strcmp(option, "on")) {
    // Tested before busy: with the main book already open there is nothing to do, even during a
    // search.
    if (book_file) return 1;
    if (busy) return 2;
    OpenBookFiles();
    PrintMasked(4095, "book file enabled.\n");
  } else if (!strcmp(option, "mask")) {
    if (count < 4) {
      PrintMasked(4095, "usage:  book mask accept|reject value\n");
    } else if (!strcmp(words[2], "accept")) {
      book_accept_mask = ParseMoveMarks(words[3]);
      // A mark stands in one mask at most, and the latest command wins: after "reject !?" an
      // "accept !" leaves 0x0a & ~0x08 = 0x02, just "?", rejected.
      book_reject_mask &= ~book_accept_mask;
    } else if (!strcmp(words[2], "reject")) {
      book_reject_mask = ParseMoveMarks(words[3]);
      book_accept_mask &= ~book_reject_mask;
    }
  } else if (!strcmp(option, "random")) {
    if (count < 3) {
      PrintMasked(4095, "usage:  book random <n>\n");
      return 1;
    }
    // atoi gives 0 for text that is no number, which selects the best line after a search.
    book_random = atoi(words[2]);
    if (book_random == 0)
      PrintMasked(4095, "play best book line after search.\n");
    else if (book_random == 1)
      PrintMasked(4095, "choose from book moves randomly (using weights.)\n");
    else
      PrintMasked(4095, "valid options are 0-1.\n");
  } else if (!strcmp(option, "trigger")) {
    if (count < 3) {
      PrintMasked(4095, "usage:  book trigger <n>\n");
      return 1;
    }
    book_trigger = atoi(words[2]);
    PrintMasked(4095, "search book moves if the most popular was not played\n");
    PrintMasked(4095, "at least %d times.\n", book_trigger);
  } else if (!strcmp(option, "width")) {
    if (count < 3) {
      PrintMasked(4095, "usage:  book width <n>\n");
      return 1;
    }
    book_width = atoi(words[2]);
    PrintMasked(4095, "choose from %d best moves.\n", book_width);
  } else {
    PrintMasked(4095, "usage:  book [option] [filename] [maxply] [minplay]\n");
  }
  return 1;
}
