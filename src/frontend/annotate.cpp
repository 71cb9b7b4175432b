#include "frontend/annotate.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/game.h"
#include "board/legality.h"
#include "board/notation.h"
#include "board/setup.h"
#include "board/tables.h"
#include "frontend/annotation_files.h"
#include "frontend/annotation_writers.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/named_files.h"
#include "frontend/output.h"
#include "frontend/pgn_reader.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "search/hash.h"
#include "search/iterate.h"
#include "search/output.h"
#include "search/root.h"

namespace {

constexpr int kAllSides = 2;
constexpr int kLastMoveNumber = 999;
// The last move number of "10-b": annotation of a game ends with its first
// annotated move.
constexpr int kUntilFirstAnnotation = -1;
constexpr int kNoScore = -999999;
// One day a search, so that three times it is still a time.
constexpr int kLongestSearch = 8640000;
constexpr const char* kUsage = "usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n";

// The command's settings and the state of one run.
struct AnnotationRun {
  FILE* pgn;
  FILE* out;
  char output_name[kCommandLineSize];
  int form;         // an AnnotationForm
  const char* eol;  // the form's end-of-line text
  char color[kArgSize];
  bool player;      // color names a player, not a side
  int sides;        // 0 Black, 1 White, 2 both
  int first_move;
  int last_move_given;
  int last_move;  // of this game: the "-b" form counts down past its first annotation
  int margin;       // centipawns
  int time;         // centiseconds per search
  int nmoves;
  int lines_wanted;  // |nmoves|, at most kMaxAnnotationLines
  int depth_limit;   // the "sd" setting in force before the command
  bool mainline_open;  // LaTeX: a mainline environment waits for its end
  // A White move got lines after it: the next Black move is written with
  // its number.
  bool flag;
  // The depth of the best line searched in the current position, 0 when
  // none was searched there.
  int best_depth;
  // The game's Result tag, kept from its head: a game whose move text ends
  // without a result is over only when the next game's first tag line has
  // been read, and the tags are then the next game's.
  char result[kResultSize];
};

// The settings a run changes, put back when it ends.
struct SavedSettings {
  int search_depth_limit;
  int swindle_mode;
  int ponder_enabled;
  int fixed_move_time;
  char start_fen[sizeof initial_fen];
};

PVRecord searched_lines[kMaxAnnotationLines];
int searched_scores[kMaxAnnotationLines];

// Text of the game written into the form: tag values and names escaped, so
// that no value can close a tag, a comment or an element, or start a macro.
const char* Escaped(const AnnotationRun& run, const char* text) {
  static char escaped[4][kEscapedTextSize];
  static int next = 0;
  char* out = escaped[next++ % 4];
  return EscapeText(text, run.form, out, kEscapedTextSize);
}

// A player's name inside a PGN comment: a brace would end the comment.
const char* CommentText(const AnnotationRun& run, const char* text) {
  static char comment[kEscapedTextSize];
  if (run.form != kPgnForm) return Escaped(run, text);
  snprintf(comment, sizeof comment, "%s", text);
  for (char* p = comment; *p; p++) {
    if (*p == '{') *p = '(';
    if (*p == '}') *p = ')';
  }
  return comment;
}

// Move text in the form: LaTeX reads "#" (mate) as a macro parameter.
const char* MoveText(const AnnotationRun& run, const char* text) {
  return run.form == kLatexForm ? Escaped(run, text) : text;
}

// The word after the first `index` words of command_line, whole (the split
// words are cut at 127 characters, which would name another file).
void WholeWord(int index, char* out, int size) {
  const char* p = command_line;
  for (int i = 0; i <= index; i++) {
    p += strspn(p, kSplitBook);
    if (i < index) p += strcspn(p, kSplitBook);
  }
  const int length = static_cast<int>(strcspn(p, kSplitBook));
  snprintf(out, size, "%.*s", length < size ? length : size - 1, p);
}

// A number typed as a decimal, truncated and kept within [low, high].
int ClampedInt(double value, int low, int high) {
  if (!(value >= low)) return low;  // also a word that is no number at all
  if (value > high) return high;
  return static_cast<int>(value);
}

int ReadSettings(AnnotationRun& run) {
  const char* word = cmd_args[0];
  run.form = !strcmp(word, "annotateh") ? kHtmlForm : !strcmp(word, "annotatet") ? kLatexForm
                                                                                 : kPgnForm;
  run.eol = run.form == kHtmlForm ? "<br>" : run.form == kLatexForm ? "\\\\" : "";
  snprintf(run.color, sizeof run.color, "%s", cmd_args[2]);
  run.player = strlen(run.color) > 2;
  const char* moves = cmd_args[3];
  run.first_move = atoi(moves);
  run.last_move_given = kLastMoveNumber;
  if (const char* hyphen = strchr(moves, '-')) {
    run.last_move_given = atoi(hyphen + 1);
    if (strchr(hyphen + 1, 'b') && !strpbrk(hyphen + 1, "0123456789"))
      run.last_move_given = kUntilFirstAnnotation;
  }
  run.margin = ClampedInt(atof(cmd_args[4]) * piece_values[pawn][white], -kMate, kMate);
  run.time = ClampedInt(atof(cmd_args[5]) * 100, 0, kLongestSearch);
  run.nmoves = cmd_arg_count > 6 ? atoi(cmd_args[6]) : 1;
  run.lines_wanted = run.nmoves < 0 ? -run.nmoves : run.nmoves;
  if (run.lines_wanted > kMaxAnnotationLines) {
    PrintMasked(4095, "Warning.  at most %d lines are searched for a move\n",
                kMaxAnnotationLines);
    run.lines_wanted = kMaxAnnotationLines;
  }
  if (run.time <= 0) {
    PrintMasked(4095, "ERROR.  annotate: the search time must be above 0 seconds\n");
    return 0;
  }
  return 1;
}

int OpenFiles(AnnotationRun& run) {
  char input_name[kCommandLineSize];
  WholeWord(1, input_name, sizeof input_name);
  static const char* const kSuffixes[] = {".can", ".html", ".tex"};
  const int wrote = snprintf(run.output_name, sizeof run.output_name, "%s%s", input_name,
                             kSuffixes[run.form]);
  if (wrote >= static_cast<int>(sizeof run.output_name)) {
    PrintMasked(4095, "unable to open %s for output\n", input_name);
    return 0;
  }
  bool missing = false;
  run.pgn = OpenFileToRead(input_name, "rb", &missing);
  if (!run.pgn) {
    if (missing) PrintMasked(4095, "unable to open %s for input\n", input_name);
    return 0;
  }
  // Through a link the output's name can lead to the input itself, or to
  // the engine's own log or game file.
  if (RefuseInputAsOutput(input_name, run.output_name) ||
      RefuseEngineFileAsOutput(run.output_name)) {
    fclose(run.pgn);
    return 0;
  }
  run.out = fopen(run.output_name, "wb");
  if (!run.out) {
    PrintMasked(4095, "unable to open %s for output\n", run.output_name);
    fclose(run.pgn);
    return 0;
  }
  return 1;
}

void WriteSideNote(const AnnotationRun& run, bool in_comment) {
  const char* open = in_comment ? "{" : "";
  const char* close = in_comment ? "}" : "";
  if (run.player) {
    fprintf(run.out, "%sannotating for player %s%s%s\n", open, CommentText(run, run.color), close,
            run.eol);
  } else if (!strcmp(run.color, "bw") || !strcmp(run.color, "wb")) {
    fprintf(run.out, "%sannotating both black and white moves.%s%s\n", open, close, run.eol);
  } else if (strchr(run.color, 'b')) {
    fprintf(run.out, "%sannotating only black moves.%s%s\n", open, close, run.eol);
  } else if (strchr(run.color, 'w')) {
    fprintf(run.out, "%sannotating only white moves.%s%s\n", open, close, run.eol);
  }
}

void WriteGameHead(AnnotationRun& run) {
  FILE* out = run.out;
  SetTagText(run.result, kResultSize, pgn_result);
  if (run.form == kLatexForm) {
    fprintf(out, "\\textbf{\\sc %s %s -- %s %s}%s\n", Escaped(run, pgn_white),
            Escaped(run, pgn_white_elo), Escaped(run, pgn_black), Escaped(run, pgn_black_elo),
            run.eol);
    fprintf(out, "{\\em %s, %s}%s\n", Escaped(run, pgn_site), Escaped(run, pgn_date), run.eol);
    fprintf(out, "{\\small %s, Round: %s}%s\n", Escaped(run, pgn_event), Escaped(run, pgn_round),
            run.eol);
    fprintf(out, "\\begin{mainline}{%s}{Brenok v%s}\n", Escaped(run, pgn_result), version_text);
    run.mainline_open = true;
    return;
  }
  // In PGN a value is escaped as PGN asks; in HTML it is page text.
  const struct {
    const char* name;
    const char* value;
  } tags[] = {{"Event", pgn_event}, {"Site", pgn_site},         {"Date", pgn_date},
              {"Round", pgn_round}, {"White", pgn_white},       {"WhiteElo", pgn_white_elo},
              {"Black", pgn_black}, {"BlackElo", pgn_black_elo}, {"Result", pgn_result}};
  for (const auto& tag : tags)
    fprintf(out, "[%s \"%s\"]%s\n", tag.name, Escaped(run, tag.value), run.eol);
  fprintf(out, "[Annotator \"Brenok v%s\"]%s\n", version_text, run.eol);
  WriteSideNote(run, true);
  fprintf(out, "{using a scoring margin of %s pawns.}%s\n", FormatScore(run.margin, 1), run.eol);
  fprintf(out, "{search time limit is %s}%s\n%s\n", FormatTimeShort(run.time), run.eol, run.eol);
}

void WriteGameEnd(AnnotationRun& run) {
  FILE* out = run.out;
  fprintf(out, "\n       %s %s\n", Escaped(run, run.result), run.eol);
  if (run.form == kHtmlForm) fprintf(out, "%s\n", run.eol);
  if (run.form != kLatexForm) return;
  WriteLatexDiagram(search_blocks[0], side_to_move, out);
  fprintf(out, "\\end{mainline}\n");
  run.mainline_open = false;
  fprintf(out, "\\begin{flushright}{\\small ");
  WriteSideNote(run, false);
  fprintf(out, "using a scoring margin of %s pawns.%s\n", FormatScore(run.margin, 1), run.eol);
  fprintf(out, "search time limit is %s%s\n", FormatTimeShort(run.time), run.eol);
  fprintf(out, " } \\end{flushright}");
}

// The side annotated in this game, or -1 (with the message) when the color
// word fits neither a side nor a player of the game.
int ChooseSides(const AnnotationRun& run) {
  if (run.player) {
    if (strstr(pgn_white, run.color)) return white;
    if (strstr(pgn_black, run.color)) return black;
    PrintMasked(4095, "Player name doesn't match any PGN name tag, retry\n");
    return -1;
  }
  if (!strcmp(run.color, "w")) return white;
  if (!strcmp(run.color, "b")) return black;
  if (!strcmp(run.color, "wb") || !strcmp(run.color, "bw")) return kAllSides;
  PrintMasked(4095, "invalid color specification, retry\n");
  return -1;
}

void RemoveRootMove(Move move) {
  for (int i = 0; i < root_move_count; i++) {
    if (root_moves[i].move != move) continue;
    for (int j = i; j + 1 < root_move_count; j++) root_moves[j] = root_moves[j + 1];
    root_move_count--;
    return;
  }
}

// One search of the annotation, from the game position for side s, with the
// depth limit and time given; the root list as the caller left it when
// root_list_ready is 1.
int AnnotationSearch(int s, int depth_limit, int time, int root_list_ready) {
  SearchBlock* block = search_blocks[0];
  block->status[1] = block->status[0];
  search_depth_limit = depth_limit;
  fixed_move_time = time;
  ClearHashTables();
  return IterativeDeepening(s, 4, root_list_ready);
}

void WriteLine(const AnnotationRun& run, int s, const PVRecord& line, int score) {
  SearchBlock* block = search_blocks[0];
  FILE* out = run.out;
  const char* symbol =
      AnnotateEvalSymbol(score, s, run.form == kHtmlForm, run.form == kLatexForm);
  char symbol_text[16];
  snprintf(symbol_text, sizeof symbol_text, "%s", symbol);
  if (run.form == kLatexForm)
    fprintf(out, "   \\begin{variation}\\{%d:%s\\}", line.pathd, FormatScore(score, s));
  else
    fprintf(out, "                ({%d:%s}", line.pathd, FormatScore(score, s));
  block->status[1] = block->status[0];
  fprintf(out, " %s", MoveText(run, FormatAnnotatedPV(block, s, line)));
  if (run.form == kLatexForm)
    fprintf(out, " %s\n   \\end{variation}\n", symbol_text);
  else
    fprintf(out, " %s)%s\n", symbol_text, run.eol);
}

// Searches the best moves of the position before the played move and the
// played move itself, and writes the lines when the played move scores worse
// than the best by more than the margin.
void AnnotateMove(AnnotationRun& run, Move played) {
  SearchBlock* block = search_blocks[0];
  const int s = side_to_move;
  last_pv.pathd = 0;
  last_pv.pathl = 0;
  thinking = 1;
  block->status[1] = block->status[0];
  BuildRootMoveList(s);
  PVRecord played_line{};
  int played_score = kNoScore;
  bool played_found = false;
  int counted = 0;
  int searches = 0;
  int depth = run.depth_limit;
  int time = run.time;
  while (searches < run.lines_wanted) {
    PrintMasked(4095, "\n              Searching all legal moves.");
    PrintMasked(4095, "----------------------------------\n");
    const int i = searches++;
    searched_scores[i] = AnnotationSearch(s, depth, time, 1);
    searched_lines[i] = block->pv[0];
    const PVRecord& line = searched_lines[i];
    const Move first = line.pathl > 1 ? line.path[1] : 0;
    if (first && first == played) {
      played_line = line;
      played_score = searched_scores[i];
      played_found = true;
    }
    counted = i + 1;
    if (first) RemoveRootMove(first);
    if (root_move_count == 0 || !first) break;
    // Once the played move is known, a line below its score plus the margin
    // cannot be written, and nor can any line after it.
    if (run.margin >= 0 && run.nmoves > 0 && played_score + run.margin > searched_scores[i]) {
      counted = i;
      break;
    }
    depth = searched_lines[0].pathd;
    time = 3 * run.time;
  }
  run.best_depth = searches > 0 ? searched_lines[0].pathd : 0;
  if (searches > 0 && !played_found) {
    PrintMasked(4095, "\n              Searching only the move played in game.");
    PrintMasked(4095, "--------------------\n");
    search_move = played;
    root_moves[0] = RootMoveEntry{played, 0, 0};
    root_move_count = 1;
    const int best_depth = searched_lines[0].pathd;
    played_score =
        AnnotationSearch(s, best_depth, best_depth == run.depth_limit ? run.time : 3 * run.time, 1);
    played_line = block->pv[0];
    search_move = 0;
  }
  search_depth_limit = run.depth_limit;
  fixed_move_time = run.time;
  thinking = 0;
  if (searches == 0 || played_line.pathd <= 1 || played_line.pathl == 0 ||
      searched_scores[0] <= played_score + run.margin)
    return;
  if (s == white) {
    fprintf(run.out, "%s\n", run.eol);
    run.flag = true;
  }
  if (run.form == kHtmlForm) WriteHtmlDiagram(block, s, run.out);
  if (run.form == kLatexForm) WriteLatexDiagram(block, s, run.out);
  WriteLine(run, s, played_line, played_score);
  for (int j = 0; j < counted; j++) {
    const PVRecord& line = searched_lines[j];
    if (line.pathl > 1 && line.path[1] == played) continue;
    WriteLine(run, s, line, searched_scores[j]);
  }
  if (run.form == kHtmlForm) fprintf(run.out, "<br>\n");
  if (run.last_move < 0) run.last_move--;
}

// A move the game text offers beside the move played (text in
// command_line), searched alone and written as a suggested line.
void SearchSuggestedMove(AnnotationRun& run) {
  SearchBlock* block = search_blocks[0];
  const int s = side_to_move;
  char text[kCommandLineSize];
  snprintf(text, sizeof text, "%s", command_line);
  const Move move = ParseMoveText(block, text, 0, s, 1, 0);
  if (!move) return;
  PrintMasked(4095, "\n              Searching only the move suggested.");
  PrintMasked(4095, "--------------------\n");
  thinking = 1;
  search_move = move;
  const int depth = run.best_depth ? run.best_depth : run.depth_limit;
  const int score = AnnotationSearch(s, depth, 3 * run.time, 0);
  search_depth_limit = run.depth_limit;
  fixed_move_time = run.time;
  search_move = 0;
  thinking = 0;
  const PVRecord line = block->pv[0];
  if (line.pathd <= 1 || line.pathl == 0) return;
  if (s == white && !run.flag) {
    fprintf(run.out, "%s\n", run.eol);
    run.flag = true;
  }
  fprintf(run.out, "                ({suggested %d:%s}", line.pathd, FormatScore(score, s));
  block->status[1] = block->status[0];
  fprintf(run.out, "%s", MoveText(run, FormatLineText(block, s, line, 0)));
  fprintf(run.out, " %s)%s\n",
          AnnotateEvalSymbol(score, s, run.form == kHtmlForm, run.form == kLatexForm), run.eol);
}

bool IsResultToken(const char* text) {
  return !strcmp(text, "1-0") || !strcmp(text, "0-1") || !strcmp(text, "1/2-1/2") ||
         !strcmp(text, "*");
}

// The moves of one game from the token in command_line to its end. Returns
// the reader's last code: 0 when the game's last token (its result, or a
// move that could not be read) was taken, 1 with the next game's first tag
// line in command_line, -1 at the end of the file.
int AnnotateGameMoves(AnnotationRun& run, int sides) {
  SearchBlock* block = search_blocks[0];
  FILE* out = run.out;
  int code = 0;
  for (;;) {
    fflush(out);
    const int move = MoveFromGameText(block, command_line, 0, side_to_move);
    if (move <= 0) {
      const char* text = GameMoveText(command_line);
      if (IsResultToken(command_line) || !text) return 0;
      // The rest of this game cannot be replayed: it is passed over up to its
      // result or the next game's tags.
      PrintMasked(4095, "ERROR.  line %d: \"%s\" is no legal move; rest of the game skipped\n",
                  pgn_line_number, command_line);
      while ((code = ReadPgnToken(run.pgn, 0)) == 0 && !IsResultToken(command_line)) {
      }
      return code;
    }
    char san[kMoveTextSize];
    snprintf(san, sizeof san, "%s", MoveToSan(block, move, 0, side_to_move));
    WriteGameSlot(CurrentSlot(), san);
    PrintMasked(4095, side_to_move ? "White(%d): %s\n" : "Black(%d): %s\n", move_number, san);
    if (side_to_move == white)
      fprintf(out, "%3d.%8s", move_number, MoveText(run, san));
    else if (run.flag)
      fprintf(out, "%3d.%s%8s\n", move_number, "     ...", MoveText(run, san));
    else
      fprintf(out, "%8s\n", MoveText(run, san));
    run.flag = false;
    run.best_depth = 0;
    const bool in_range = move_number >= run.first_move &&
                          (run.last_move < 0 ? run.last_move >= kUntilFirstAnnotation
                                             : move_number <= run.last_move);
    if (in_range && (sides == kAllSides || sides == side_to_move)) AnnotateMove(run, move);
    while ((code = ReadPgnToken(run.pgn, 1)) == 2) SearchSuggestedMove(run);
    if (run.flag && run.form != kLatexForm) fprintf(out, "%s\n", run.eol);
    MakeGameMove(block, move, side_to_move);
    if (side_to_move == black) move_number++;
    side_to_move = Flip(side_to_move);
    if (code != 0) return code;
  }
}

void StartGame(AnnotationRun& run, const SavedSettings& saved) {
  SearchBlock* block = search_blocks[0];
  run.last_move = run.last_move_given;
  ponder_move = 0;
  last_pv.pathd = last_pv.pathl = 0;
  block->pv[0].pathd = block->pv[0].pathl = 0;
  // A FEN tag of the game before changed the stored start; a game without
  // one starts where the games did before the command.
  snprintf(initial_fen, sizeof initial_fen, "%s", saved.start_fen);
  // Its moves are numbered, and recorded, from move 1: the clocks of a
  // record the stored start was loaded from would place them elsewhere.
  initial_fen[StoredGameStart().fields_length] = 0;
  SetInitialPosition(block);
  block->status[1] = block->status[0];
  side_to_move = white;
  move_number = 1;
}

void CloseFiles(AnnotationRun& run) {
  if (run.form == kHtmlForm) WriteHtmlClosing(run.out);
  if (run.form == kLatexForm) {
    if (run.mainline_open) fprintf(run.out, "\\end{mainline}\n");
    WriteLatexClosing(run.out);
  }
  const bool failed = ferror(run.out) != 0;
  if (fclose(run.out) != 0 || failed)
    PrintMasked(4095, "ERROR.  writing %s failed: %s\n", run.output_name, strerror(errno));
  fclose(run.pgn);
}

}  // namespace

void AnnotateGames() {
  if (cmd_arg_count < 6) {
    printf("%s", kUsage);
    fflush(stdout);
    return;
  }
  static AnnotationRun run;
  run = AnnotationRun{};
  if (!ReadSettings(run) || !OpenFiles(run)) return;
  // A page shows its diagrams, and a document typesets, only with the
  // pictures or styles it names beside it.
  WriteCompanionFiles(run.output_name, run.form);
  if (run.form == kHtmlForm) {
    char title[kEscapedTextSize];
    WriteHtmlHead(EscapeText(run.output_name, kHtmlForm, title, sizeof title), run.out);
  }
  if (run.form == kLatexForm) WriteLatexPreamble(run.out);
  static SavedSettings saved;
  saved = SavedSettings{search_depth_limit, swindle_mode, ponder_enabled, fixed_move_time, ""};
  snprintf(saved.start_fen, sizeof saved.start_fen, "%s", initial_fen);
  run.depth_limit = search_depth_limit;
  annotate_mode = 1;
  swindle_mode = 0;
  ponder_enabled = 0;
  ReadPgnToken(nullptr, 0);
  int code = ReadPgnToken(run.pgn, 0);
  while (code != -1) {
    StartGame(run, saved);
    while (code == 1) code = ReadPgnToken(run.pgn, 0);
    if (code == -1) break;
    WriteGameHead(run);
    const int sides = ChooseSides(run);
    if (sides < 0) break;
    code = AnnotateGameMoves(run, sides);
    WriteGameEnd(run);
    if (code == 0) code = ReadPgnToken(run.pgn, 0);
  }
  CloseFiles(run);
  annotate_mode = 0;
  fixed_move_time = saved.fixed_move_time;
  ponder_enabled = saved.ponder_enabled;
  swindle_mode = saved.swindle_mode;
  search_depth_limit = saved.search_depth_limit;
}

int CommandAnnotate(SearchBlock*) {
  AnnotateGames();
  return kCommandDone;
}
