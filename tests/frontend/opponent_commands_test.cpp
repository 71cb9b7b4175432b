/*
 * Runs the commands that tell the engine whom it plays and how to talk to the server, and checks
 * their replies and the globals they change. The "list" command fills the player lists; "name"
 * later looks the opponent up there and applies the settings, book and personality that go with
 * the list. Since the state is global, OpponentTest resets it around each test, and the larger
 * tables reset it between rows too. Book and personality files live in a scratch directory made
 * the current one, and must exist before "list SP" names them.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "book/book.h"
#include "book/book_files.h"
#include "eval/personality.h"
#include "frontend/clocks.h"
#include "frontend/cmd_opponent.h"
#include "frontend/command_fixture.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "search/output.h"
#include "search/threads.h"
#include "support/board_fixture.h"

namespace fs = std::filesystem;

namespace {

using command_test::WriteFile;

// Runs line as the interpreter does and returns what it printed.
std::string Command(const std::string& line, int* result = nullptr) {
  const command_test::Outcome outcome = command_test::RunLine(line);
  if (result) *result = outcome.result;
  return outcome.text;
}

// Built at run time because the version and the thread count are not fixed. Thread counts of 0 and
// 1 both read as "(1 cpus)", so the text holds whether or not threads were set.
std::string Hello() {
  char text[128];
  snprintf(text, sizeof text, "tellicsnoalias kibitz Hello from Brenok v%s! (%d cpus)\n",
           version_text, max_threads > 1 ? max_threads : 1);
  return text;
}

// Every setting these commands touch at its start-up value, the lists empty,
// no log, no search, console mode, in a scratch working directory.
class OpponentTest : public testing::Test {
 protected:
  void SetUp() override {
    // Reset() does not assign the draw score, though "rating" and a personality file change it, so
    // the fixture keeps the old value itself. The working directory likewise has to be read before
    // it is changed below.
    saved_draw_score_ = abs_draw_score;
    saved_cwd_ = fs::current_path();
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = fs::temp_directory_path() / ("brenok_opponent_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    Reset();
  }
  // The order matters: Reset() closes a special player's book that may still be open in dir_, and
  // the old working directory comes back before dir_ is deleted, so the process is not left
  // standing in a removed directory.
  void TearDown() override {
    Reset();
    books_file = bookc_file = start_book_file = nullptr;
    abs_draw_score = saved_draw_score_;
    fs::current_path(saved_cwd_);
    fs::remove_all(dir_);
  }
  // Every setting these commands touch at a known value, the lists empty, no
  // log, no search, console mode.
  static void Reset() {
    // Uses no member of the fixture, so the tables below can call it between rows as well as at
    // the start and end of a test.
    FixtureBlock();
    thinking = pondering = analyze_mode = 0;
    xboard = 0;
    initialized = 0;
    display_options = 3327;
    log_file = nullptr;
    input_stream = stdin;
    // Comes after the switch back to stdin, so that text buffered from an earlier input is not
    // taken for the next command.
    FlushInputBuffer();
    tournament_mode = 0;
    side_to_move = white;
    ClearPlayerLists();
    // The stream opened for a special player is closed here before its pointer is dropped;
    // otherwise each reset after such a game would leave a descriptor open. fclose must not be
    // given null, hence the test. start_book_file may point to the same stream and is cleared
    // further down.
    if (special_player_book_file) fclose(special_player_book_file);
    special_player_book_file = nullptr;
    kibitz_level = 0;
    ics_channel = 0;
    ics_channel_title[0] = 0;
    // The values from here on differ from those that "computer" and the GM and IM lists set, so
    // that a change can be seen: the book width starts at 5 and goes to 1, 3 or 4, the resign
    // threshold at 12 and goes to 10, 6 or 9. A start value equal to the wanted one would let a
    // command that does nothing pass.
    book_width = 5;
    accept_draws = 0;
    resign_threshold = 12;
    resign_count = 5;
    draw_count = 5;
    opponent_is_computer = 0;
    tc_usage = 25;
    own_rating = opponent_rating = 2500;
    books_file = bookc_file = start_book_file = nullptr;
    // This is where the "./" in the expected book paths comes from.
    snprintf(book_path, sizeof book_path, ".");
  }
  fs::path dir_;
  fs::path saved_cwd_;
  int saved_draw_score_ = 0;
};

// Each row starts from a reset state, runs its preparing line if it has one, then compares the
// whole reply of its main line and at most one setting. That is why "computer" appears six times:
// each time a different setting is looked at.
TEST_F(OpponentTest, CommandsReplyAndSet) {
  struct {
    const char* name;
    const char* before;  // a line run first, or null
    const char* line;
    std::string output;
    // A pointer, so that the value is read after the command has run. The kibitz and whisper rows
    // share kibitz_level: a whisper level is stored with 16 added, so "whisper 2" gives 18 and "w
    // 1" gives 17, while "kibitz 3" gives plain 3.
    int* value;  // a setting the line changes, or null
    // The draw scores follow the rating difference in hundreds, rounded, times 20, plus 20. An
    // opponent of 2800 against 2600 gives 2 * 20 + 20 = 60; 2450 gives -1.5, rounded to -2, so
    // -20; 2649 rounds to 0 and leaves 20. For 1500 the wanted -180 matches a difference of 10
    // hundreds, not the full 11, which would give -200. With "rating 0 0" the ratings become 2500
    // and 2300, hence -20.
    int want;
  } cases[] = {
      {"computer", nullptr, "computer", "playing a computer!\n", &resign_count, 4},
      {"computer accepts draws", nullptr, "co", "playing a computer!\n", &accept_draws, 1},
      {"computer narrows the book", nullptr, "computer", "playing a computer!\n", &book_width, 1},
      {"computer resigns at ten pawns", nullptr, "computer", "playing a computer!\n",
       &resign_threshold, 10},
      {"computer marks the opponent", nullptr, "computer", "playing a computer!\n",
       &opponent_is_computer, 1},
      {"computer spends the normal time", nullptr, "computer", "playing a computer!\n", &tc_usage,
       0},
      {"name without a name", nullptr, "name", "usage:  name <name>\n", nullptr, 0},
      {"name of an unlisted player", nullptr, "name Carla", "Brenok 23.8 vs Carla\n" + Hello(),
       &kibitz_level, 0},
      {"list without a list", nullptr, "list", "usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n",
       nullptr, 0},
      {"list of no such list", nullptr, "list P +x",
       "usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n", nullptr, 0},
      {"list words are exact", nullptr, "list gm +x",
       "usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n", nullptr, 0},
      {"an empty list", nullptr, "list GM", "GM List:\n", nullptr, 0},
      {"a name added", nullptr, "list GM +Carla", "carla added to GM list.\n", nullptr, 0},
      {"a name added twice", "list GM +carla", "list GM +Carla",
       "Warning: carla is already in GM list.\ncarla added to GM list.\n", nullptr, 0},
      {"a name removed", "list IM +carla", "list IM -Carla", "carla removed from IM list.\n",
       nullptr, 0},
      {"a name not there", nullptr, "list IM -carla", "", nullptr, 0},
      {"a word without a flag", nullptr, "list C carla",
       "error, name must be preceeded by +/- flag.\n", nullptr, 0},
      {"the list shown", "list C +Deep +Fritz", "list C", "C List:\ndeep\nfritz\n", nullptr, 0},
      {"cleared", "list B +a +b", "list B clear", "", nullptr, 0},
      {"rating without the opponent", nullptr, "rating 2600",
       "usage:  rating <Brenok> <opponent>\n", nullptr, 0},
      {"a stronger opponent", nullptr, "rating 2600 2800", "", &abs_draw_score, 60},
      {"a much weaker opponent", nullptr, "rating 2600 1500", "", &abs_draw_score, -180},
      {"rounding half away from zero", nullptr, "rating 2600 2450", "", &abs_draw_score, -20},
      {"below half a hundred", nullptr, "rating 2600 2649", "", &abs_draw_score, 20},
      {"no ratings at all", nullptr, "rating 0 0", "", &abs_draw_score, -20},
      {"no ratings: own", nullptr, "rating 0 0", "", &own_rating, 2500},
      {"no ratings: opponent", nullptr, "rating 0 0", "", &opponent_rating, 2300},
      {"own rating 0 alone", nullptr, "rating 0 2000", "", &opponent_rating, 2000},
      {"mode shown", nullptr, "mode", "normal mode.\n", &tournament_mode, 0},
      {"mode needs three letters", nullptr, "mod", "normal mode.\n", &tournament_mode, 0},
      {"tournament", nullptr, "mode tournament",
       "use 'settc' command if a game is restarted after Brenok\n"
       "has been terminated for any reason.\ntournament mode.\n",
       &tournament_mode, 1},
      {"tournament shown", "mode tournament", "mode", "tournament mode.\n", &tournament_mode, 1},
      {"match", "mode tournament", "mode match", "normal mode.\n", &tournament_mode, 0},
      {"no such mode", "mode tournament", "mode blitz",
       "usage:  mode normal|tournament|match\nnormal mode.\n", &tournament_mode, 0},
      {"channel without a number", nullptr, "channel", "usage:  channel <n> [title]\n",
       &ics_channel, 0},
      {"channel", nullptr, "channel 5", "", &ics_channel, 5},
      {"channel 0 keeps the channel", "channel 7", "channel 0 Club", "", &ics_channel, 7},
      {"kibitz without a level", nullptr, "kibitz", "usage:  kibitz <level>\n", nullptr, 0},
      {"kibitz", nullptr, "kibitz 3", "", &kibitz_level, 3},
      {"whisper without a level", nullptr, "whisper", "usage:  whisper <level>\n", nullptr, 0},
      {"whisper", nullptr, "whisper 2", "", &kibitz_level, 18},
      {"w is whisper", nullptr, "w 1", "", &kibitz_level, 17},
  };
  for (const auto& c : cases) {
    Reset();
    // The reply to the preparing line is dropped; a mistake in it shows up in the checks of the
    // main line.
    if (c.before) Command(c.before);
    int result = 0;
    EXPECT_EQ(Command(c.line, &result), c.output) << c.name;
    EXPECT_EQ(result, kCommandDone) << c.name;
    if (c.value) {
      EXPECT_EQ(*c.value, c.want) << c.name;
    }
  }
}

// Names are stored in lower case, and a name already there is added again in a slot of its own.
// Removing one empties the first matching slot and moves nothing, so the second "carla" stays at
// index 2 and a gap remains at 0 for the next name.
TEST_F(OpponentTest, ListsHoldWhatWasAdded) {
  Command("list GM +Carla +Dora +carla");
  EXPECT_STREQ(player_lists[kListGM][0], "carla");
  EXPECT_STREQ(player_lists[kListGM][1], "dora");
  EXPECT_STREQ(player_lists[kListGM][2], "carla");
  Command("list GM -carla");
  EXPECT_STREQ(player_lists[kListGM][0], "") << "the first copy goes";
  EXPECT_EQ(FindPlayer(kListGM, "carla"), 2);
  // The freed slot is the first empty one again.
  Command("list GM +Emil");
  EXPECT_STREQ(player_lists[kListGM][0], "emil");
  Command("list GM clear");
  for (int slot = 0; slot < kPlayerListSlots; slot++)
    EXPECT_STREQ(player_lists[kListGM][slot], "") << slot;
  // Free slots hold the empty string, so a plain comparison would find "" in the first free slot
  // and treat a nameless opponent as listed.
  EXPECT_EQ(FindPlayer(kListIM, ""), -1) << "an empty slot is no player";
}

// Stars are taken out wherever they stand, not just at the ends. The title belongs to the latest
// "channel" line: one without a title clears the old title instead of keeping it for the new
// channel.
TEST_F(OpponentTest, ChannelTitleLosesItsStars) {
  Command("channel 5 *Chess*Club*");
  EXPECT_EQ(ics_channel, 5);
  EXPECT_STREQ(ics_channel_title, "ChessClub");
  Command("channel 6");
  EXPECT_STREQ(ics_channel_title, "") << "a missing title empties it";
  // The channel line keeps "=" and "/" in the title.
  Command("channel 2 a=b/c");
  EXPECT_STREQ(ics_channel_title, "a=b/c");
}

// The server line a book move gets (it needs level 4) after the commands.
TEST_F(OpponentTest, ServerLinesFollowTheCommands) {
  struct {
    // A row with one line leaves the second pointer null, which the loop skips. Once a channel is
    // set, the line goes there as a "tell", whether "kibitz" or "whisper" gave the level.
    const char* lines[2];
    const char* printed;
  } cases[] = {
      {{"kibitz 4"}, "kibitz book move\n"},
      {{"whisper 4"}, "whisper book move\n"},
      {{"kibitz 3"}, ""},
      {{"channel 5 Chess*Club", "kibitz 4"}, "tell 5 (ChessClub)  book move\n"},
      {{"channel 5", "whisper 4"}, "tell 5 book move\n"},
  };
  // Reset() does not assign these two, so they are set here, before the rows.
  post = 0;
  puzzling = 0;
  for (const auto& c : cases) {
    Reset();
    for (const char* line : c.lines)
      if (line) Command(line);
    // Capturing starts after the commands have run, so what is compared is the text of KibitzLine
    // alone.
    testing::internal::CaptureStdout();
    KibitzLine(4, white, 0, 0, 0, 0, 0, "book move");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.lines[0];
  }
}

// An unknown mode such as "blitz" prints its usage line but still ends with the weights of normal
// mode, while "mode tournament" leaves the weights alone.
TEST_F(OpponentTest, ModeSetsTheBookWeights) {
  struct {
    const char* line;
    float learn, freq, eval;
  } cases[] = {
      {"mode match", 1.0f, 0.2f, 0.1f},
      {"mode normal", 1.0f, 1.0f, 0.5f},
      {"mode blitz", 1.0f, 1.0f, 0.5f},
  };
  for (const auto& c : cases) {
    // None of the modes sets 7, so a weight that was not written stands out; further down the same
    // 7 proves the opposite, that tournament mode did not write.
    book_learn_weight = book_freq_weight = book_eval_weight = 7.0f;
    Command(c.line);
    EXPECT_FLOAT_EQ(book_learn_weight, c.learn) << c.line;
    EXPECT_FLOAT_EQ(book_freq_weight, c.freq) << c.line;
    EXPECT_FLOAT_EQ(book_eval_weight, c.eval) << c.line;
  }
  book_learn_weight = book_freq_weight = book_eval_weight = 7.0f;
  Command("mode tournament");
  EXPECT_FLOAT_EQ(book_freq_weight, 7.0f) << "tournament keeps the weights";
  // Reset() does not assign the weights, so they are given ordinary values by hand; the 7s would
  // otherwise stay for the tests that follow.
  book_learn_weight = book_freq_weight = 1.0f;
  book_eval_weight = 0.1f;
}

// "computer" picks bookc_file when there is one and falls back to books_file when there is none.
TEST_F(OpponentTest, ComputerTakesTheComputerStartBook) {
  FILE* people = tmpfile();
  FILE* computers = tmpfile();
  books_file = start_book_file = people;
  bookc_file = computers;
  Command("computer");
  EXPECT_EQ(start_book_file, computers);
  bookc_file = nullptr;
  // Cleared first, so that finding the people's book afterwards shows that the command put it
  // there.
  start_book_file = nullptr;
  Command("computer");
  EXPECT_EQ(start_book_file, people) << "without bookc.bin the people's book";
  // The test closes its own streams, since TearDown() just drops these pointers without closing
  // them.
  fclose(people);
  fclose(computers);
}

// The lists are applied one after another and a player may be on several. With C and GM both
// messages appear, and the GM width of 3 replaces the computer's 1; with AK and GM the kibitz
// level goes to 4 and back to 0. Being on list C is not quite the same as the "computer" command:
// the resign count stays 5 here, where the command makes it 4.
TEST_F(OpponentTest, NameOfAListedPlayer) {
  struct {
    const char* name;
    const char* lists[2];  // the list lines run first
    std::string said;      // between the "vs" line and the greeting
    int* value;
    int want;
  } cases[] = {
      {"AK kibitzes", {"list AK +Carla"}, "", &kibitz_level, 4},
      {"B is only kept", {"list B +Carla"}, "", &book_width, 5},
      {"C is a computer", {"list C +Carla"}, "playing a computer!\n", &opponent_is_computer, 1},
      {"C narrows the book", {"list C +Carla"}, "playing a computer!\n", &book_width, 1},
      {"C spends the normal time", {"list C +Carla"}, "playing a computer!\n", &tc_usage, 0},
      {"C keeps the resign count", {"list C +Carla"}, "playing a computer!\n", &resign_count, 5},
      {"GM book", {"list GM +Carla"}, "playing a GM!\n", &book_width, 3},
      {"GM resigns earlier", {"list GM +Carla"}, "playing a GM!\n", &resign_threshold, 6},
      {"GM resign count", {"list GM +Carla"}, "playing a GM!\n", &resign_count, 4},
      {"GM draw count", {"list GM +Carla"}, "playing a GM!\n", &draw_count, 4},
      {"GM accepts draws", {"list GM +Carla"}, "playing a GM!\n", &accept_draws, 1},
      {"GM stops kibitzing",
       {"list AK +Carla", "list GM +Carla"},
       "playing a GM!\n",
       &kibitz_level,
       0},
      {"IM book", {"list IM +Carla"}, "playing an IM!\n", &book_width, 4},
      {"IM resigns at nine pawns", {"list IM +Carla"}, "playing an IM!\n", &resign_threshold, 9},
      {"IM resign count", {"list IM +Carla"}, "playing an IM!\n", &resign_count, 5},
      {"IM draw count", {"list IM +Carla"}, "playing an IM!\n", &draw_count, 4},
      {"SP without files", {"list SP +Carla"}, "playing a special player!\n", &book_width, 5},
      {"C, then GM",
       {"list C +Carla", "list GM +Carla"},
       "playing a computer!\nplaying a GM!\n",
       &book_width,
       3},
      {"another player listed", {"list GM +Dora"}, "", &book_width, 5},
  };
  for (const auto& c : cases) {
    Reset();
    for (const char* line : c.lists)
      if (line) Command(line);
    // The name is typed in capitals but listed as "Carla": the lookup ignores case, while the "vs"
    // line repeats the name as typed.
    EXPECT_EQ(Command("name CARLA"), "Brenok 23.8 vs CARLA\n" + c.said + Hello()) << c.name;
    EXPECT_EQ(*c.value, c.want) << c.name;
  }
  // A GM who was given a lower threshold keeps it.
  Reset();
  // The GM setting only lowers the threshold: the usual 12 becomes 6, as in the row above, but 3
  // is already below 6 and stays.
  resign_threshold = 3;
  Command("list GM +Carla");
  Command("name carla");
  EXPECT_EQ(resign_threshold, 3);
}

// Case must be ignored on both sides, when a name is listed and when it is typed, and for removal
// too. The reply to a removal shows the lower-case form.
TEST_F(OpponentTest, MixedCaseNamesMatchHoweverTyped) {
  Command("list GM +KaRlA");
  for (const char* typed : {"karla", "KARLA", "Karla"})
    EXPECT_NE(Command(std::string("name ") + typed).find("playing a GM!\n"), std::string::npos)
        << typed;
  EXPECT_EQ(Command("list GM -KARLA"), "karla removed from GM list.\n");
}

// The opponent is still announced and greeted, but being on the GM list has no effect: the book
// width stays 5 instead of going to 3.
TEST_F(OpponentTest, TournamentModeIgnoresTheLists) {
  Command("list GM +Carla");
  Command("mode tournament");
  EXPECT_EQ(Command("name carla"), "Brenok 23.8 vs carla\n" + Hello());
  EXPECT_EQ(book_width, 5);
}

// The opponent is taken to play the side to move at the moment of "name", and the engine gets the
// other tag. Both tags are written each time, so Dora's turn as black also replaces Carla's name
// as white.
TEST_F(OpponentTest, NameFillsThePgnPlayers) {
  side_to_move = white;
  Command("name Carla");
  EXPECT_STREQ(pgn_white, "Carla");
  EXPECT_STREQ(pgn_black, "Brenok 23.8");
  side_to_move = black;
  Command("name Dora");
  EXPECT_STREQ(pgn_black, "Dora");
  EXPECT_STREQ(pgn_white, "Brenok 23.8");
}

// The two kinds of file are resolved differently: a book gets the book path in front and ".bin"
// behind, a personality just ".cpf", so it is looked for in the working directory. Both files are
// written before the "list" line, which checks that they can be opened.
TEST_F(OpponentTest, SpecialPlayerBookAndPersonality) {
  WriteFile("carla.bin", "book");
  WriteFile("carla.cpf", "# a test player\npersonality 22 33\nexit\n");
  EXPECT_EQ(Command("list SP +Carla book carla personality carla"), "carla added to SP list.\n");
  EXPECT_STREQ(special_player_books[0], "./carla.bin");
  EXPECT_STREQ(special_player_personalities[0], "carla.cpf");
  EXPECT_EQ(Command("list SP"), "SP List:\ncarla  book=./carla.bin  personality=carla.cpf\n");

  // Started at 0, so that the 33 below can come only from the second number of the "personality"
  // line.
  abs_draw_score = 0;
  FILE* people = tmpfile();
  books_file = start_book_file = people;
  EXPECT_EQ(Command("name Carla"),
            "Brenok 23.8 vs Carla\nplaying a special player!\n"
            "Loading personality file carla.cpf\n" +
                Hello());
  EXPECT_EQ(abs_draw_score, 33) << "the personality file was loaded";
  ASSERT_NE(special_player_book_file, nullptr);
  EXPECT_EQ(start_book_file, special_player_book_file);

  // Game after game against her: each "name" opens her book again, and the
  // one opened for the game before is closed.
  const int descriptors = command_test::OpenDescriptors();
  for (int game = 0; game < 20; game++) {
    // Each game starts from the people's book again, so the check after the loop shows that "name"
    // switched the book in the last game too, not just in the first.
    start_book_file = people;
    Command("name carla");
  }
  EXPECT_EQ(command_test::OpenDescriptors(), descriptors);
  EXPECT_EQ(start_book_file, special_player_book_file);

  // A book gone since it was listed leaves the start book as it was.
  fs::remove("carla.bin");
  start_book_file = people;
  const std::string said = Command("name carla");
  EXPECT_NE(said.find("Error!  unable to open ./carla.bin for player carla.\n"), std::string::npos)
      << said;
  EXPECT_EQ(start_book_file, people);
  fclose(people);
}

// A file that cannot be opened ends the handling of the line: the player added before it stays,
// without the file, and "+Emil" after it is never reached. "book" and "personality" apply to the
// player added last on the same line, and outside the SP list "book" is just a word without a
// sign. An extension that was typed is not added twice.
TEST_F(OpponentTest, SpecialPlayerFilesMustOpen) {
  WriteFile("dora.bin", "book");
  struct {
    const char* name;
    const char* line;
    std::string output;
    const char* book;         // of slot 0 afterwards
    const char* personality;  // of slot 0 afterwards
    const char* second;       // slot 1 afterwards
  } cases[] = {
      {"a book named with its extension", "list SP +Dora book dora.bin", "dora added to SP list.\n",
       "./dora.bin", "", ""},
      {"a missing book drops the rest of the line", "list SP +Dora book nothing +Emil",
       "dora added to SP list.\nERROR  book file ./nothing.bin can not be opened\n", "", "", ""},
      {"a missing personality drops the rest", "list SP +Dora personality nothing book dora +Emil",
       "dora added to SP list.\nERROR  personality file nothing.cpf can not be opened\n", "", "",
       ""},
      {"book belongs to the player just added", "list SP +Dora +Emil book dora",
       "dora added to SP list.\nemil added to SP list.\n", "", "", "emil"},
      {"book without a player", "list SP book", "error, name must be preceeded by +/- flag.\n", "",
       "", ""},
      {"book only in the SP list", "list GM +Dora book dora",
       "dora added to GM list.\nerror, name must be preceeded by +/- flag.\n"
       "error, name must be preceeded by +/- flag.\n",
       "", "", ""},
  };
  for (const auto& c : cases) {
    // With the lists empty, a player added to the SP list takes slot 0, where the checks below
    // look.
    ClearPlayerLists();
    EXPECT_EQ(Command(c.line), c.output) << c.name;
    EXPECT_STREQ(special_player_books[0], c.book) << c.name;
    EXPECT_STREQ(special_player_personalities[0], c.personality) << c.name;
    EXPECT_STREQ(player_lists[kListSP][1], c.second) << c.name;
  }
  // The row above showed that Dora in slot 0 got no book; this shows that it went to Emil's slot
  // instead. Files are kept by slot number, not by name, which is why a reused slot has to lose
  // them.
  ClearPlayerLists();
  Command("list SP +Dora +Emil book dora");
  EXPECT_STREQ(special_player_books[1], "./dora.bin");
  // A slot freed and filled again does not keep the old player's files.
  Command("list SP -emil +Fritz");
  EXPECT_STREQ(player_lists[kListSP][1], "fritz");
  EXPECT_STREQ(special_player_books[1], "");
}

// The personality file ends with "exit", which ends a command file; loaded
// for "name", it must not end the file that said "name".
TEST_F(OpponentTest, PersonalityLoadKeepsTheCommandFileOpen) {
  // The "exit" here is met while the script is still being read, so loading has to set the script
  // aside and come back to it.
  WriteFile("carla.cpf", "personality 22 41\nexit\n");
  WriteFile("script", "list SP +Carla personality carla\nname Carla\nkibitz 7\n");
  abs_draw_score = 0;
  input_stream = fopen("script", "rb");
  ASSERT_NE(input_stream, nullptr);
  testing::internal::CaptureStdout();
  int lines = 0;
  // Stops when the input falls back to stdin or no line is left. Had the personality's "exit"
  // closed the script, the loop would end after two lines and "kibitz 7" would not run. The count
  // of 3 also shows that the lines of the personality file were handled inside "name" and not
  // handed to this loop.
  while (input_stream != stdin && ReadLine(command_line) >= 0) {
    ExecuteCommand(FixtureBlock());
    lines++;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(abs_draw_score, 41);
  EXPECT_EQ(kibitz_level, 7) << "the line after \"name\" was read from the script";
  input_stream = stdin;
}

TEST_F(OpponentTest, ListsAndWordsAreBounded) {
  std::string line = "list IM";
  // Makes 130 names, p0 to p129, for 128 slots: p127 takes the last one, and p128 and p129 are
  // each refused with the message counted below.
  for (int i = 0; i < kPlayerListSlots + 2; i++) line += " +p" + std::to_string(i);
  const std::string said = Command(line);
  EXPECT_NE(said.find("p127 added to IM list.\n"), std::string::npos);
  const std::string full = "ERROR!  IM list is full at 128 entries\n";
  size_t count = 0;
  // Moves one character past each find, so that the same message is not counted twice.
  for (size_t at = said.find(full); at != std::string::npos; at = said.find(full, at + 1)) count++;
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(FindPlayer(kListIM, "p128"), -1);
  EXPECT_EQ(FindPlayer(kListIM, "p127"), 127);

  // A word longer than a word buffer is cut by the splitter, never overrun.
  const std::string long_name(300, 'Q');
  Command("list GM +" + long_name);
  // Two less than the size: one for the terminator and one for the plus sign, which is part of the
  // word when it is cut.
  EXPECT_EQ(strlen(player_lists[kListGM][0]), static_cast<size_t>(kPlayerNameSize - 2));
  Command("name " + long_name);
  // The tag buffer has its own size, and White is to move after the reset, so the name lands in
  // pgn_white.
  EXPECT_EQ(strlen(pgn_white), static_cast<size_t>(kTagSize - 1));
  // The longest name a list takes is found by "name".
  EXPECT_NE(Command("name " + std::string(kPlayerNameSize - 2, 'Q')).find("playing a GM!\n"),
            std::string::npos);
  Command("channel 3 " + long_name);
  EXPECT_EQ(strlen(ics_channel_title), static_cast<size_t>(kArgSize - 1));
  const std::string long_book(300, 'b');
  // The file carries the name as it will be after cutting. If the word were cut at another length,
  // the command would look for a file that is not there, and the slot would stay empty.
  WriteFile(std::string(kArgSize - 1, 'b') + ".bin", "book");
  Command("list SP +x book " + long_book);
  // The path needs more room than one word: "./", kArgSize - 1 letters and ".bin" come to kArgSize
  // + 5 characters plus the terminator, and all of it has to be kept.
  EXPECT_EQ(std::string(special_player_books[0]), "./" + std::string(kArgSize - 1, 'b') + ".bin");
}

// The logged draw score follows from the ratings: the opponent is one hundred points stronger, so
// 1 * 20 + 20 = 40.
TEST_F(OpponentTest, RatingIsLogged) {
  log_file = tmpfile();
  Command("rating 2400 2500");
  // The stream was just written to, so it has to be repositioned before it may be read, and the
  // text starts at its beginning.
  rewind(log_file);
  char text[256] = "";
  // Reads at most one byte less than the buffer holds, which leaves room for the terminator set
  // next.
  const size_t got = fread(text, 1, sizeof text - 1, log_file);
  text[got] = 0;
  EXPECT_STREQ(text, "Brenok's rating: 2400.\nopponent's rating: 2500.\ndraw score: 40.\n");
  fclose(log_file);
  // Reset() clears this pointer without closing the file, so the test closes it, and clears the
  // pointer at once so that nothing logs to a closed stream.
  log_file = nullptr;
}

TEST_F(OpponentTest, RunDuringASearch) {
  // An interface tells the engine who it plays while it ponders.
  for (const char* line : {"computer", "name Carla", "list GM +Carla", "rating 2500 2600",
                           "mode normal", "channel 3", "kibitz 1", "whisper 1"}) {
    // Set just around each command. No search is really running, so the flag must not be left on
    // for code that would act on it.
    pondering = 1;
    int result = 0;
    Command(line, &result);
    EXPECT_EQ(result, kCommandDone) << line;
    pondering = 0;
  }
}

}  // namespace
