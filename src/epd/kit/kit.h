// The EPD kit's data model: its own mailbox board, environment, move record,
// move lists and work areas, the fixed tables, the one-time start-up, the
// kit's allocator and its fatal exit. The kit is a chess toolkit of its own:
// nothing in it calls the engine, and its colours run white 0, black 1.
#pragma once

#include <cstddef>
#include <cstdint>

// Piece codes: colour * 6 + kind for a man, EPDVacant for an empty square,
// EPDBorder only in EPDMailbox. They fit in 4 bits, which the packed board
// relies on; every table indexed by a code has 16 entries.
using EPDCode = int16_t;
constexpr EPDCode EPDVacant = 12;
constexpr EPDCode EPDBorder = 13;

// Kinds, as EPDKindOfCode gives them.
enum EPDKind : int16_t {
  EPDKindPawn = 0,
  EPDKindKnight = 1,
  EPDKindBishop = 2,
  EPDKindRook = 3,
  EPDKindQueen = 4,
  EPDKindKing = 5,
  EPDKindVacant = 6,
  EPDKindBorder = 7,
};

// Colours, as EPDColorOfCode gives them (the opposite of the engine's
// numbering, which the bridge converts).
enum EPDColor : int16_t { EPDWhite = 0, EPDBlack = 1, EPDColorVacant = 2, EPDColorBorder = 3 };

constexpr EPDCode EPDWhitePawn = 0, EPDWhiteKnight = 1, EPDWhiteBishop = 2, EPDWhiteRook = 3,
                  EPDWhiteQueen = 4, EPDWhiteKing = 5, EPDBlackPawn = 6, EPDBlackKnight = 7,
                  EPDBlackBishop = 8, EPDBlackRook = 9, EPDBlackQueen = 10, EPDBlackKing = 11;

// Castling bits of the environment.
constexpr int16_t EPDCastleWhiteKing = 1, EPDCastleWhiteQueen = 2, EPDCastleBlackKing = 4,
                  EPDCastleBlackQueen = 8, EPDCastleAll = 15;

constexpr int16_t EPDNoSquare = -1;

// The 64 squares, a1 = 0 .. h8 = 63; holds only codes 0-12.
struct EPDBoard {
  EPDCode squares[64];
};

struct EPDEnvironment {
  int16_t active_colour;    // 0 white, 1 black
  int16_t castling;         // EPDCastle* bits
  int16_t ep_square;        // the square a double step passed over, -1 none
  int16_t halfmove_clock;   // half-moves since a capture or pawn move
  int16_t fullmove_number;  // from 1, grows after each black move
  int16_t white_king;       // -1 when there is none
  int16_t black_king;
};

enum EPDSpecial : int16_t {
  EPDSpecialRegular = 0,
  EPDSpecialEnPassant = 1,
  EPDSpecialCastleKing = 2,
  EPDSpecialCastleQueen = 3,
  EPDSpecialPromoteKnight = 4,
  EPDSpecialPromoteBishop = 5,
  EPDSpecialPromoteRook = 6,
  EPDSpecialPromoteQueen = 7,
};

// Move flags: execution sets the first two and EPDFlagExecuted, the legal
// move list the mate and SAN flags.
constexpr uint16_t EPDFlagIllegal = 0x01;     // the mover's own king is left attacked
constexpr uint16_t EPDFlagCheck = 0x02;       // the move gives check
constexpr uint16_t EPDFlagCheckmate = 0x04;
constexpr uint16_t EPDFlagDraw = 0x08;        // set with EPDFlagStalemate
constexpr uint16_t EPDFlagExecuted = 0x10;
constexpr uint16_t EPDFlagSanFile = 0x40;     // SAN must show the from-file
constexpr uint16_t EPDFlagSanRank = 0x80;     // SAN must show the from-rank
constexpr uint16_t EPDFlagStalemate = 0x100;

struct EPDMove {
  uint16_t flags;
  int16_t from;
  int16_t to;        // for castling the king's destination
  EPDCode moving;    // for a promotion the pawn
  EPDCode captured;  // EPDVacant when none, and for en passant
  int16_t special;   // EPDSpecial
};

// A generated list inside EPDMoveTree; `current` names the move being
// executed or examined.
struct EPDMoveList {
  int16_t count;
  EPDMove* items;
  EPDMove* current;
};

// What EPDExecute saves and RetractKitMove restores.
using EPDMoveFrame = EPDMoveList;

// A board in 32 bytes: byte k holds square 2k in its low nibble and square
// 2k + 1 in its high nibble.
struct EPDPackedBoard {
  uint8_t bytes[32];
};

// Work-area sizes. A new list may start at EPDMoveTreeLastStart at the
// latest, which leaves room for the largest list a position can have;
// at most EPDMaxPly moves can be outstanding.
constexpr int EPDMoveTreeSize = 16384;
constexpr int EPDMoveTreeLastStart = EPDMoveTreeSize - 257;
constexpr int EPDStackSize = 512;
constexpr int EPDMaxPly = EPDStackSize - 1;

// The current position.
extern EPDBoard EPDCurrentBoard;
extern EPDEnvironment EPDCurrentEnvironment;
extern EPDMoveList EPDCurrentMoveList;
extern int16_t EPDPly;  // executed moves not yet retracted

// The work areas, allocated once by InitEpdKit and never freed: every
// ply's move list lies in EPDMoveTree behind the list of the ply below;
// the two stacks grow by one entry per executed move.
extern EPDMove* EPDMoveTree;
extern EPDMove* EPDMoveTreeTop;  // one past the current list
extern EPDMoveFrame* EPDPlayedMoveHistory;
extern EPDMoveFrame* EPDPlayedMoveHistoryTop;
extern EPDEnvironment* EPDEnvironmentStack;
extern EPDEnvironment* EPDEnvironmentStackTop;

// Filled by EPDCountPieces: [colour][kind] and [colour].
extern int16_t EPDPieceCounts[2][6];
extern int16_t EPDColorCounts[2];

struct EPDGame;
struct EPDGameListHead {
  EPDGame* head;  // newest game
  EPDGame* tail;
};
extern EPDGameListHead EPDGameList;

// Fixed tables.
inline constexpr int16_t EPDKindOfCode[16] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7};
inline constexpr int16_t EPDColorOfCode[16] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3};
inline constexpr EPDCode EPDCodeOfColorKind[2][6] = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}};
inline constexpr int16_t EPDOtherColor[2] = {1, 0};
inline constexpr int16_t EPDPromotedKind[8] = {-1, -1, -1, -1, 1, 2, 3, 4};  // by special
// Directions 0-3 are the rook lines (E, N, W, S), 4-7 the bishop lines (NE,
// NW, SW, SE); entry k of the board and of the mailbox tables is the same step.
inline constexpr int16_t EPDDirectionOffsets[8] = {1, 8, -1, -8, 9, 7, -9, -7};
inline constexpr int16_t EPDKnightOffsets[8] = {10, 17, 15, 6, -10, -17, -15, -6};
inline constexpr int16_t EPDMailboxDirectionOffsets[8] = {1, 16, -1, -16, 17, 15, -17, -15};
inline constexpr int16_t EPDMailboxKnightOffsets[8] = {18, 33, 31, 14, -18, -33, -31, -14};
inline constexpr const char* EPDColorLetters[2] = {"w", "b"};
inline constexpr const char* EPDPieceLetters[6] = {"P", "N", "B", "R", "Q", "K"};
inline constexpr const char* EPDRankLetters[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};
inline constexpr const char* EPDFileLetters[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};

// A 16 x 16 frame around the board, read only to learn whether a step stays
// on it: the inner 64 cells hold EPDVacant, the four-cell frame EPDBorder.
constexpr int EPDMailboxCell(int square) { return (square / 8 + 4) * 16 + square % 8 + 4; }
struct EPDMailboxTable {
  int16_t cells[256];
};
constexpr EPDMailboxTable EPDBuildMailbox() {
  EPDMailboxTable box{};
  for (int16_t& cell : box.cells) cell = EPDBorder;
  for (int square = 0; square < 64; square++) box.cells[EPDMailboxCell(square)] = EPDVacant;
  return box;
}
inline constexpr EPDMailboxTable EPDMailbox = EPDBuildMailbox();
// 1 when the step from square by the mailbox offset stays on the board.
constexpr bool EPDStepOnBoard(int square, int mailbox_offset) {
  return EPDMailbox.cells[EPDMailboxCell(square) + mailbox_offset] == EPDVacant;
}

constexpr int EPDOpcodeCount = 51;
constexpr int EPDRefcomCount = 7;
constexpr int EPDRefreqCount = 4;
constexpr int EPDTagCount = 7;
constexpr int EPDResultMarkerCount = 4;
// The standard EPD opcodes in byte order of their mnemonics.
inline constexpr const char* EPDOpcodeTable[EPDOpcodeCount] = {
    "acd",  "acn",  "acs",   "am",          "bm",         "c0",         "c1",
    "c2",   "c3",   "c4",    "c5",          "c6",         "c7",         "c8",
    "c9",   "cc",   "ce",    "dm",          "draw_accept", "draw_claim", "draw_offer",
    "draw_reject",  "eco",   "fmvn",        "hmvc",       "id",         "nic",
    "noop", "pm",   "ptp",   "pv",          "rc",         "refcom",     "refreq",
    "resign", "sm", "sv",    "tcgs",        "tcri",       "tcsi",       "ts",
    "v0",   "v1",   "v2",    "v3",          "v4",         "v5",         "v6",
    "v7",   "v8",   "v9"};
inline constexpr const char* EPDRefcomTable[EPDRefcomCount] = {
    "conclude", "disconnect", "execute", "fault", "inform", "respond", "reset"};
inline constexpr const char* EPDRefreqTable[EPDRefreqCount] = {"fault", "reply", "sign_on",
                                                               "sign_off"};
// The PGN Seven Tag Roster.
inline constexpr const char* EPDTagNameTable[EPDTagCount] = {"Event", "Site",  "Date",  "Round",
                                                             "White", "Black", "Result"};
inline constexpr const char* EPDResultMarkerTable[EPDResultMarkerCount] = {"1-0", "0-1",
                                                                           "1/2-1/2", "*"};

// Opcode indices the kit and its commands use.
constexpr int EPDOpAcd = 0, EPDOpAcn = 1, EPDOpAcs = 2, EPDOpAm = 3, EPDOpBm = 4, EPDOpCe = 16,
              EPDOpFmvn = 23, EPDOpHmvc = 24, EPDOpId = 25, EPDOpPm = 28, EPDOpPtp = 29,
              EPDOpPv = 30, EPDOpRefcom = 32, EPDOpRefreq = 33, EPDOpSm = 35, EPDOpSv = 36;

// Refcom values, by index of EPDRefcomTable.
enum EPDRefcom : int16_t {
  EPDRefcomConclude = 0,
  EPDRefcomDisconnect = 1,
  EPDRefcomExecute = 2,
  EPDRefcomFault = 3,
  EPDRefcomInform = 4,
  EPDRefcomRespond = 5,
  EPDRefcomReset = 6,
};
enum EPDRefreq : int16_t {
  EPDRefreqFault = 0,
  EPDRefreqReply = 1,
  EPDRefreqSignOn = 2,
  EPDRefreqSignOff = 3,
};
// Game terminations, by index of EPDResultMarkerTable.
enum EPDTermination : int16_t {
  EPDTerminationWhiteWins = 0,
  EPDTerminationBlackWins = 1,
  EPDTerminationDraw = 2,
  EPDTerminationUnknown = 3,
};

// The start-up: the initial array with its legal move list, empty game
// list, the work areas (allocated only the first time, so calling it again
// just resets the kit).
void InitEpdKit();

// Never null: a failed allocation ends the process through EPDFatal. A
// request of 0 bytes gets a usable block of 1.
void* EPDMemoryGrab(size_t size);
void EPDMemoryRelease(void* pointer);  // null is ignored

// "EPD Fatal error: <text>.\n" on standard error and exit status 1. Kept for
// exhausted memory: every other kit failure is returned to the caller.
[[noreturn]] void EPDFatal(const char* text);

// The standard initial array and its environment: white to move with every
// castling right, no en-passant square, clocks 0 and 1, kings on e1 and e8.
extern const EPDBoard EPDInitialBoard;
extern const EPDEnvironment EPDInitialEnvironment;

// The standard initial array, white to move with every castling right, no
// en-passant square, clocks 0 and 1, kings located. Leaves the work areas.
void SetKitInitialArray();
// Both king squares from the board; with several kings of a colour the
// highest square wins.
void LocateKitKings();
void EPDSetCurrentPosition(const EPDCode* board, int16_t active_colour, int16_t castling,
                           int16_t ep_square, int16_t halfmove_clock, int16_t fullmove_number);
// A copy of the board in kit storage that the next call overwrites.
const EPDCode* EPDBoardCopy();
inline EPDCode EPDSquareContent(int square) { return EPDCurrentBoard.squares[square]; }
void EPDCountPieces();

EPDPackedBoard EPDPackBoard(const EPDBoard& board);
EPDBoard EPDUnpackBoard(const EPDPackedBoard& packed);
inline EPDCode EPDPackedSquare(const EPDPackedBoard& packed, int square) {
  const uint8_t byte = packed.bytes[square / 2];
  return static_cast<EPDCode>(square % 2 ? byte >> 4 : byte & 15);
}
