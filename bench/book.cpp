// brenok-book [moves] [seed]: the book builder's speed and memory, and the
// probe's speed. Writes a PGN file of random legal games holding at least
// `moves` moves (default 1,000,000) into a scratch directory, builds a book
// from it in a process of its own and reports moves per second, the wall
// time and the peak resident set; builds the same file with polyglot's
// "make-book" the same way when polyglot is installed (a different format,
// the same job: read PGN, hash the positions, sort, write); then probes the
// new book for positions of the games and reports probes per second.
//
// brenok-book --build <pgn> <book> <maxply> is the child that builds.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/notation.h"
#include "board/random.h"
#include "board/setup.h"
#include "board/tables.h"
#include "book/book.h"
#include "book/book_files.h"
#include "book/builder.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/startup.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBookMaxPly = 1024;  // both builders keep every move of a game

struct Run {
  bool ran = false;
  double seconds = 0;
  long peak_kb = 0;
};

// Runs argv to its end with its output thrown away; wall time and the peak
// resident set of the process (and its children).
Run RunProgram(std::vector<std::string> args) {
  Run run;
  fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kb = usage.ru_maxrss;
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The program's path in the usual places (Debian puts games in /usr/games,
// which a PATH may lack); empty when it is not installed.
std::string FindProgram(const char* name) {
  for (const char* dir : {"/usr/games", "/usr/bin", "/usr/local/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// The legal moves of wtm in the game position.
int LegalMoves(SearchBlock* block, int wtm, Move* out) {
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 0, wtm, moves);
  end = ListQuietMoves(block, 0, wtm, end);
  int count = 0;
  for (const Move* m = moves; m < end; m++) {
    ApplyMove(block, 0, *m, wtm);
    if (!SquareAttacked(block, block->position.king_square[wtm], Flip(wtm))) out[count++] = *m;
    RetractMove(block, 0, *m, wtm);
  }
  return count;
}

// Random legal games of up to 120 plies, each ended by a random result.
long long WriteRandomGames(const fs::path& path, long long target, uint32_t seed) {
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return 0;
  SearchBlock* block = search_blocks[0];
  RandomGenerator random{};
  for (uint32_t i = 0; i < seed % 1000; i++) NextRandomFrom(&random);
  const char* results[] = {"1-0", "0-1", "1/2-1/2"};
  long long moves = 0;
  for (int game = 1; moves < target; game++) {
    SetStandardPosition(block);
    const char* result = results[NextRandomFrom(&random) % 3];
    fprintf(out, "[Event \"random %d\"]\n[Site \"brenok-book\"]\n[Result \"%s\"]\n\n", game,
            result);
    const int plies = 20 + static_cast<int>(NextRandomFrom(&random) % 101);
    int wtm = white;
    for (int ply = 0; ply < plies; ply++) {
      Move legal[kMaxPositionMoves];
      const int count = LegalMoves(block, wtm, legal);
      if (count == 0) break;
      const Move move = legal[NextRandomFrom(&random) % count];
      if (wtm == white) fprintf(out, "%d. ", ply / 2 + 1);
      fprintf(out, "%s%s", MoveToSan(block, move, 0, wtm), ply % 12 == 11 ? "\n" : " ");
      ApplyMove(block, 0, move, wtm);
      block->status[0] = block->status[1];
      wtm = Flip(wtm);
      moves++;
    }
    fprintf(out, "%s\n\n", result);
  }
  fclose(out);
  return moves;
}

// The child: builds the book as the "create" command does and exits.
int BuildChild(const char* pgn, const char* book, const char* max_ply) {
  InitBoardTables();
  SearchBlock* block = AllocateMainSearchBlock();
  SetStandardPosition(block);
  block->move_list_end[0] = block->move_list;
  display_options = 0;
  static char words[4][128];
  snprintf(words[0], sizeof words[0], "%s", book);
  snprintf(words[1], sizeof words[1], "create");
  snprintf(words[2], sizeof words[2], "%s", pgn);
  snprintf(words[3], sizeof words[3], "%s", max_ply);
  BookCommand(block, 4, words);
  return book_file ? 0 : 1;
}

void Report(const char* name, const Run& run, long long moves, const fs::path& book) {
  if (!run.ran) {
    printf("%-9s failed\n", name);
    return;
  }
  std::error_code error;
  const auto size = fs::file_size(book, error);
  printf("%-9s %9.0f moves/s  %7.2f s  peak RSS %7.1f MB  book %6.1f MB\n", name,
         moves / run.seconds, run.seconds, run.peak_kb / 1024.0, error ? 0.0 : size / 1048576.0);
}

// Probes the book for the positions of the first plies of random games, as
// the search asks it before each move.
void MeasureProbes(const fs::path& book, const fs::path& logs) {
  SetPath(log_path, logs.c_str());
  SetPath(book_path, logs.c_str());
  display_options = 0;
  SetUpEngine();
  batch_mode = 1;
  book_file = fopen(book.c_str(), "rb");
  if (!book_file) return;
  SearchBlock* block = search_blocks[0];
  RandomGenerator random{};
  long long probes = 0, found = 0;
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0;
  while (seconds < 3.0) {
    SetStandardPosition(block);
    int wtm = white;
    for (int ply = 0; ply < 8; ply++) {
      block->status[1] = block->status[0];
      moves_out_of_book = 0;
      found += ProbeBook(block, wtm, 0);
      probes++;
      Move legal[kMaxPositionMoves];
      const int count = LegalMoves(block, wtm, legal);
      if (count == 0) break;
      ApplyMove(block, 0, legal[NextRandomFrom(&random) % count], wtm);
      block->status[0] = block->status[1];
      wtm = Flip(wtm);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  printf("probes    %9.0f probes/s (%lld probes, %lld answered from the book)\n", probes / seconds,
         probes, found);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && !strcmp(argv[1], "--build")) return BuildChild(argv[2], argv[3], argv[4]);
  const long long target = argc > 1 ? atoll(argv[1]) : 1000000;
  const uint32_t seed = argc > 2 ? static_cast<uint32_t>(atol(argv[2])) : 1;
  const fs::path dir = fs::temp_directory_path() / ("brenok-book-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  InitBoardTables();
  if (!SetUpRootBlock()) return 1;
  search_blocks[0]->move_list_end[0] = search_blocks[0]->move_list;
  const fs::path pgn = dir / "games.pgn";
  const long long moves = WriteRandomGames(pgn, target, seed);
  std::error_code error;
  printf("PGN: %lld moves of random legal games, %.1f MB\n", moves,
         fs::file_size(pgn, error) / 1048576.0);
  const std::string self = fs::read_symlink("/proc/self/exe", error).string();
  const fs::path ours = dir / "book.bin";
  Report("brenok", RunProgram({self, "--build", pgn.string(), ours.string(), std::to_string(kBookMaxPly)}),
         moves, ours);
  const std::string polyglot = FindProgram("polyglot");
  if (!polyglot.empty()) {
    const fs::path theirs = dir / "polyglot.bin";
    Report("polyglot",
           RunProgram({polyglot, "make-book", "-pgn", pgn.string(), "-bin", theirs.string(),
                       "-max-ply", std::to_string(kBookMaxPly), "-min-game", "1"}),
           moves, theirs);
  } else {
    printf("polyglot  not installed (apt-get install polyglot for the comparison)\n");
  }
  MeasureProbes(ours, dir);
  CloseBookFiles();
  fs::remove_all(dir, error);
  return 0;
}
