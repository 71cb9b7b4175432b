// "epdhelp" (the paged command list) and "epdmore" (one command's paragraph).
#include <cstdio>
#include <cstring>

#include "epd/epd_hook.h"
#include "frontend/input.h"
#include "platform/console.h"

namespace {

// One command's paragraph as epdmore prints it. Entries are found by position alone, through the
// index that EPDGlueCommandIndex gives, so a new command needs its entry at the same place here
// and in kGlueCommands. Too many entries do not compile, but one too few does: the last element is
// then all null, and EGCmdMore would hand a null heading to fputs.
struct HelpParagraph {
  // Text for the screen only: the command word it begins with is not compared with anything, so an
  // entry out of place would show under the wrong command without any message.
  const char* heading;
  // Places not filled are null because aggregate initialization zeroes them. The epdcomm paragraph
  // uses all 20 and so has no null after it; a 21st line there would not compile until this size
  // grows.
  const char* lines[20];  // null after the last
};

// In command index order.
constexpr HelpParagraph kParagraphs[kEGCommandCount] = {
    {"epdapgn: Append the game to a PGN file",
     {"This command appends the current game, written as PGN,",
      "to the end of a file; the file is made when it is missing.",
      "It takes one parameter: the name of the file."}},
    {"epdbfix: Fix an EPD file for import into Bookup",
     {"This command takes two parameters, the names of two EPD",
      "files. The second file is made from the first: each of",
      "its records keeps the position and only the ce and pv",
      "operations of the record it comes from, every other",
      "operation being removed. The result is ready for import",
      "into the Bookup opening library program."}},
    {"epdcert: Try to display a certain evaluation",
     {"This command takes no parameters. It tries to give a",
      "certain evaluation of the current position: one that no",
      "search can change. Such an evaluation exists when the",
      "side to move is checkmated or stalemated, when neither",
      "side has material enough to mate, when the side to move",
      "can mate in one, and for positions with few men that can",
      "be looked up in endgame tablebase files. The tablebase",
      "files are taken from the TB subdirectory of the working",
      "directory. When no certain evaluation can be found, the",
      "command says so. Positions with many men are never",
      "certain in this sense, however clear they may look.",
      "The tablebase files are published for free download;",
      "look for them on the chess archive sites of the",
      "Internet, for instance under the name tablebases."}},
    {"epdcics: Slave to an Internet Chess Server",
     {"This command puts the host program, Brenok, under the",
      "control of an Internet Chess Server: the host logs in,",
      "takes part in the games the server offers it and plays",
      "its moves there until the link ends.",
      "It takes two parameters: the machine name of the server",
      "and the port number that it listens on.",
      "The link is not built in this version of the program;",
      "the command reports that and fails."}},
    {"epdcomm: Slave to the Kesmor referee program",
     {"This command puts the host program under the control of",
      "the Kesmor referee program, which must have been started",
      "before it. Kesmor plays a series of games between two",
      "host programs running on the same machine, and each host",
      "talks to it through a pair of files used as pipes.",
      "The command takes one parameter: the base name of the",
      "pair. The host writes its records to the file named by",
      "the base name followed by .pc0 and reads the referee's",
      "records from the file named by it followed by .pc1.",
      "Kesmor creates the two files and removes them when the",
      "series is over; the host only opens them.",
      "Every record is one EPD line. The referee's records carry",
      "a refcom operation that tells the host what to do: start",
      "a game, play the opponent's move, make a move of its own,",
      "take the game's tags, end the game or disconnect. The",
      "host's records carry a refreq operation: it signs on and",
      "replies with its moves. Each game that ends is appended",
      "to a PGN file named after the host's process. When the",
      "referee disconnects, the host returns to its own command",
      "prompt and to its own game, as it stood before the link."}},
    {"epddpgn: Display the game using PGN",
     {"This command shows the current game in PGN.",
      "It takes no parameters."}},
    {"epddsml: Display SAN move list",
     {"This command shows the moves available in the current",
      "position, in SAN, sorted in ASCII order, together with",
      "their count.",
      "It takes no parameters."}},
    {"epddstr: Display the PGN Seven Tag Roster",
     {"This command shows the values of the seven tags of the",
      "PGN Seven Tag Roster: Event, Site, Date, Round, White,",
      "Black and Result.",
      "It takes no parameters."}},
    {"epddtpv: Display a PGN tag pair value",
     {"This command shows the value of one tag of the PGN Seven",
      "Tag Roster as a tag pair.",
      "It takes one parameter: the name of the tag, one of",
      "Event, Site, Date, Round, White, Black and Result, with",
      "its capital letter."}},
    {"epdenum: Enumerate positions in an EPD file",
     {"This command counts the move sequences of each position",
      "of an EPD file to a given depth. It takes three",
      "parameters: the depth in plies (0 or more), the input EPD",
      "file and the result file. Each record of the result file",
      "has the depth in acd, the count in acn and the seconds it",
      "took in acs. The grand total of all counts is shown when",
      "the file is done."}},
    {"epdhelp: Display available EPD commands",
     {"This command lists all the EPD commands, one line each,",
      "a page at a time.",
      "For more about one of them, use epdmore with its name.",
      "It takes no parameters."}},
    {"epdlink: Slave to the Ravik moderator program",
     {"This command puts the host program under the control of",
      "the Ravik moderator, a referee program for tournaments",
      "between chess programs that may run on different",
      "machines. The host connects to Ravik, which then starts",
      "and ends the games and relays the moves.",
      "It takes two parameters: the machine name where Ravik",
      "runs and the port number that it listens on.",
      "The link is not built in this version of the program;",
      "the command reports that and fails.",
      "See epdcomm for the referee link that is built."}},
    {"epdlpgn: Load the game from a PGN file",
     {"This command loads the first game of a PGN file as the",
      "current game.",
      "It takes one parameter: the name of the file.",
      "The command is not built in this version of the program;",
      "use the engine's read command instead."}},
    {"epdlrec: Load a selected EPD record from a file",
     {"This command takes two parameters: the name of an EPD",
      "file and a record number, counting from 1 for the first",
      "line of the file. The position of that record becomes",
      "the current position and starts a new game, as setboard",
      "does; its hmvc and fmvn operations, when present, give",
      "the clocks. A position that is not legal is refused",
      "and the current position stays as it was."}},
    {"epdmore: Display detailed help for a given command",
     {"This command shows more about one EPD command.",
      "It takes one parameter: the name of the command, for",
      "instance epdpfga."}},
    {"epdnoop: No operation",
     {"This command does nothing. It is there for development",
      "and for testing; it accepts any parameters."}},
    {"epdpfdn:  Process file: data normalization",
     {"This command takes two parameters: the input EPD file",
      "and the output EPD file. Each record of the input is",
      "written to the output in its canonical form: the four",
      "position fields, then the operations sorted by opcode,",
      "with the moves of am and bm sorted too."}},
    {"epdpfdr:  Process file: data repair",
     {"This command takes two parameters: the input EPD file",
      "and the output EPD file. Each record of the input is",
      "written to the output with the moves of its am, bm, pm,",
      "pv, sm and sv operations mapped into standard SAN; the",
      "moves may be written in many other styles. Text that is",
      "no legal move is left as it is."}},
    {"epdpfga:  Process file: general analysis",
     {"This command takes two parameters: the input EPD file",
      "and the output EPD file. The engine searches each",
      "position of the input with its current time and depth",
      "settings and writes the record with the results in acd,",
      "acn, acs, ce and pv."}},
    {"epdpflc:  Process file: locate cooks",
     {"This command takes one parameter: an EPD file, usually",
      "the output of epdpfga. It reports each record whose ce",
      "shows a forced mate for the side to move and whose first",
      "pv move is not among its bm moves: the analysis found a",
      "mate that the record's best moves do not name, a cook of",
      "the problem. Records without bm are not looked at. The",
      "moves are compared as text, so both should be in one",
      "style; epdpfdr maps them into standard SAN."}},
    {"epdpfop:  Process file: operation purge",
     {"This command takes three parameters: an opcode, the",
      "input EPD file and the output EPD file. Each record of",
      "the input is written to the output without its first",
      "operation of that opcode; the other operations stay.",
      "Any opcode may be given, standard or not."}},
    {"epdscor:  Score EPD analysis file",
     {"This command takes one parameter: an EPD analysis file,",
      "usually the output of epdpfga. It shows a brief report:",
      "how many records were solved, and the mean depths, node",
      "counts, times and node rates of all, solved and unsolved."}},
    {"epdshow:  Show EPD four fields for the current position",
     {"This command shows the four EPD fields of the current",
      "position. It takes no parameters."}},
    {"epdspgn: Save the game to a PGN file",
     {"This command saves the current game, written as PGN, to",
      "a file.",
      "It takes one parameter: the name of the file.",
      "An earlier file of that name is overwritten."}},
    {"epdstpv: Set a PGN tag pair value",
     {"This command sets the value of one tag of the PGN Seven",
      "Tag Roster for the current game.",
      "It takes two parameters: the name of the tag, one of",
      "Event, Site, Date, Round, White, Black and Result, with",
      "its capital letter, and the value.",
      "Each underscore of the value becomes a blank, so that a",
      "value of several words can be given as one word:",
      "epdstpv Event Club_championship"}},
    {"epdtest:  Developer testing",
     {"This command is there for developer testing.",
      "It takes no parameters."}},
};

// With 26 commands the pages hold the indexes 0 to 9, 10 to 19 and 20 to 25, so a person at a
// terminal is asked for return twice. The value must stay above zero, or the loop in EGCmdHelp
// would not advance.
constexpr int kCommandsPerPage = 10;

// Waits for the user's return, through the engine's own reader so that no
// line of an interface or a command file is taken. Only a person at a
// terminal is asked to press a key.
void Pause() {
  // input_stream is tested when it is set, stdin otherwise. For a pipe or a file the function
  // returns before any prompt or read, so the next line there stays unread and the pages follow
  // one another without a stop.
  if (!DescriptorIsTerminal(StreamDescriptor(input_stream ? input_stream : stdin))) return;
  PrintGlueLine("");
  PrintGlueLine("Press <return> for more command help");
  // Standard output is buffered, so the prompt and the page above it could still be in memory
  // while ReadLine waits; the flush makes them visible first.
  fflush(stdout);
  // ReadLine is passed no size, so the array has the engine's command line size although a bare
  // return is all that is asked for.
  char line[kCommandLineSize];
  // The text read is not looked at again here: an empty line and a typed word both lead on to the
  // next page.
  ReadLine(line);
  PrintGlueLine("");
}

}  // namespace

// Prints from the two tables that EGInitialize fills, so it can only run after start-up. The token
// list is read by the count check alone; once Pause has read a line, nothing here depends on the
// list still being the same.
int16_t EGCmdHelp() {
  // For "epdhelp epdpfga" the line has two tokens where one is wanted: the count message is
  // printed instead of the list, and the 0 makes the dispatcher add its fault line.
  if (!EGParameterCountIs(0)) return 0;
  // first is the index that a page starts at and takes the values 0, 10 and 20; at 30 the loop
  // ends.
  for (int first = 0; first < kEGCommandCount; first += kCommandsPerPage) {
    // first is zero on the first page, so pauses fall only between pages: none before the list
    // begins and none after its last page.
    if (first) Pause();
    PrintGlueLine("Available EPD glue command list");
    PrintGlueLine("-------------------------------");
    // Both bounds are needed. The second ends a full page, the first cuts the last one short: from
    // 20 a page could run to 29, but the tables end at 25.
    for (int i = first; i < kEGCommandCount && i < first + kCommandsPerPage; i++)
      EGPrint("%s: %s\n", EGCommandNames[i], EGCommandHelp[i]);
  }
  return 1;
}

// Turns the word into its command index and prints that paragraph in one go, without paging. The
// word is used straight from the token list, not copied; this holds because nothing here reads a
// line or runs a search before its last use.
int16_t EGCmdMore() {
  // This check has to come first: it guarantees two tokens, so EPDTokenAt(1) is not null when it
  // reaches strcmp and the %s below.
  if (!EGParameterCountIs(1)) return 0;
  // The whole word must match, in lower case: "epdpfga" gives 18, while "pfga" and "EPDPFGA" give
  // -1.
  const int index = EPDGlueCommandIndex(EPDTokenAt(1));
  // Tested before the lookup, as -1 would read in front of kParagraphs.
  if (index < 0) {
    EGPrint("Unknown command: %s\n", EPDTokenAt(1));
    // The user sees two lines for an unknown word: the one above and then the dispatcher's, which
    // names epdmore as the command that had the problem.
    return 0;
  }
  PrintGlueLine(kParagraphs[index].heading);
  PrintGlueLine("");
  // The array itself bounds the loop, so a paragraph that fills all 20 places ends correctly
  // without a null.
  for (const char* line : kParagraphs[index].lines) {
    // Ends the shorter paragraphs: epddpgn has two lines, so its third element is null and must
    // not reach fputs.
    if (!line) break;
    PrintGlueLine(line);
  }
  return 1;
}
