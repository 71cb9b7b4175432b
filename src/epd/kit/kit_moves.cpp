/*
 * Fills the current move list from the current board and environment, and plays and takes back
 * moves on that same global state. The generator writes its records into one shared move tree,
 * behind the list the last executed move came from, so the lists of a whole line of play lie one
 * after another. Execution pushes the environment and the current list on two parallel stacks and
 * then changes the board; retraction pops both and rebuilds the board from the move record. Moves
 * must therefore be retracted in the reverse order of their execution. The attack test reads
 * lookup tables and serves castling, the check flag and the illegal flag.
 */
#include "epd/kit/kit_moves.h"

namespace {

// The direction tables hold the rook's four lines at 0 to 3 and the bishop's at 4 to 7. A queen or
// king uses all eight, and LineAttack takes four from either start.
constexpr int kFirstRookLine = 0, kFirstBishopLine = 4;

inline bool IsEmpty(int square) { return EPDCurrentBoard.squares[square] == EPDVacant; }
// The generator relies on an empty square having neither side's colour: a step onto it is allowed,
// and a pawn's capture test fails on it.
inline int ColourOn(int square) { return EPDColorOfCode[EPDCurrentBoard.squares[square]]; }

// Writes one record at the list's end; false when the move tree is full.
inline bool Add(int from, int to, int special) {
  EPDMove* slot = EPDCurrentMoveList.items + EPDCurrentMoveList.count;
  // Tested before the write, so a full tree is never written past its end and the count still
  // covers complete records.
  if (slot >= EPDMoveTree + EPDMoveTreeSize) return false;
  // The man on the target is kept in the record because retraction puts it back from there. An
  // en-passant capture records a vacant target; its pawn stands on another square and is restored
  // by the special code.
  const EPDCode target = EPDCurrentBoard.squares[to];
  *slot = {0,
           static_cast<int16_t>(from),
           static_cast<int16_t>(to),
           EPDCurrentBoard.squares[from],
           special == EPDSpecialEnPassant ? EPDVacant : target,
           static_cast<int16_t>(special)};
  EPDCurrentMoveList.count++;
  return true;
}

// A pawn arriving on its last rank makes four moves, knight to queen.
inline bool AddPawnMove(int from, int to, bool promotes) {
  if (!promotes) return Add(from, to, EPDSpecialRegular);
  // Needs the four promotion codes to be consecutive. If the tree fills up part of the way, the
  // moves already added stay in the list until EPDGeneratePL empties it.
  for (int special = EPDSpecialPromoteKnight; special <= EPDSpecialPromoteQueen; special++)
    if (!Add(from, to, special)) return false;
  return true;
}

// For a white pawn on 12 the candidates are 20 and 28 ahead and 19 and 21 for captures. Returns
// false only when Add finds the tree full.
bool GeneratePawn(int from, int colour, int ep_square) {
  const bool white = colour == EPDWhite;
  const int rank = from / 8, file = from % 8;
  const int up = white ? 8 : -8, mailbox_up = white ? 16 : -16;
  const bool promotes = rank == (white ? 6 : 1);
  const int enemy = EPDOtherColor[colour];
  // The mailbox keeps a pawn standing on its last rank (a position the
  // legality test refuses) from stepping off the board.
  if (EPDStepOnBoard(from, mailbox_up) && IsEmpty(from + up)) {
    if (!AddPawnMove(from, from + up, promotes)) return false;
    // Nested in the single step's test, so a man directly ahead blocks the double step too.
    if (rank == (white ? 1 : 6) && IsEmpty(from + 2 * up) &&
        !Add(from, from + 2 * up, EPDSpecialRegular))
      return false;
  }
  // Towards the a-file, then towards the h-file.
  const int west = white ? 7 : -9, east = white ? 9 : -7;
  // One rank is 16 in the mailbox but 8 on the board, so each direction needs both offsets. The
  // edge tests come before the board is read: a white pawn on 8 stepping 7 would otherwise reach
  // 15, at the far end of its own rank.
  const int mailbox_west = white ? 15 : -17, mailbox_east = white ? 17 : -15;
  if (file != 0 && EPDStepOnBoard(from, mailbox_west) && ColourOn(from + west) == enemy &&
      !AddPawnMove(from, from + west, promotes))
    return false;
  if (file != 7 && EPDStepOnBoard(from, mailbox_east) && ColourOn(from + east) == enemy &&
      !AddPawnMove(from, from + east, promotes))
    return false;
  // The en-passant square is empty, so the capture tests above do not find it. A white pawn on 36
  // with the square at 43 matches by 36 + 7.
  if (rank == (white ? 4 : 3) && ep_square != EPDNoSquare) {
    if (file != 0 && from + west == ep_square && !Add(from, ep_square, EPDSpecialEnPassant))
      return false;
    if (file != 7 && from + east == ep_square && !Add(from, ep_square, EPDSpecialEnPassant))
      return false;
  }
  return true;
}

// Serves knight and king. The two offset tables must run in the same order, as entry k of one
// vouches for entry k of the other: a knight on 7 stepping 17 would land on 24, across the board's
// edge.
bool GenerateSteps(int from, int colour, const int16_t* offsets, const int16_t* mailbox_offsets) {
  for (int k = 0; k < 8; k++) {
    if (!EPDStepOnBoard(from, mailbox_offsets[k])) continue;
    const int to = from + offsets[k];
    if (ColourOn(to) != colour && !Add(from, to, EPDSpecialRegular)) return false;
  }
  return true;
}

// Each step is checked from the square just reached, not from the start. A rook on 0 with an enemy
// on 3 gets 1, 2 and 3 along the rank; with its own man there it gets 1 and 2.
bool GenerateLines(int from, int colour, int first, int last) {
  const int enemy = EPDOtherColor[colour];
  for (int k = first; k <= last; k++) {
    int square = from;
    while (EPDStepOnBoard(square, EPDMailboxDirectionOffsets[k])) {
      square += EPDDirectionOffsets[k];
      if (!IsEmpty(square)) {
        if (ColourOn(square) == enemy && !Add(from, square, EPDSpecialRegular)) return false;
        break;
      }
      if (!Add(from, square, EPDSpecialRegular)) return false;
    }
  }
  return true;
}

// Castling trusts the rights: the king's and rooks' home squares are the
// loader's legality test's business. The queen-side knight square must be
// empty but may be attacked.
bool GenerateCastling(int from, int colour) {
  const int castling = EPDCurrentEnvironment.castling;
  const int enemy = EPDOtherColor[colour];
  // Added to a file number this gives the home-rank square: the king's is 4 for White and 60 for
  // Black.
  const int base = colour == EPDWhite ? 0 : 56;
  const int16_t king_bit = colour == EPDWhite ? EPDCastleWhiteKing : EPDCastleBlackKing;
  const int16_t queen_bit = colour == EPDWhite ? EPDCastleWhiteQueen : EPDCastleBlackQueen;
  auto safe_and_empty = [&](int square) {
    return IsEmpty(base + square) && !KitSquareAttacked(enemy, base + square);
  };
  // The right is tested first, so a side without it costs no attack tests. The king may not start
  // on, cross or reach an attacked square, hence the tests of 4, 5 and 6.
  if ((castling & king_bit) && !KitSquareAttacked(enemy, base + 4) && safe_and_empty(5) &&
      safe_and_empty(6) && !Add(from, base + 6, EPDSpecialCastleKing))
    return false;
  if ((castling & queen_bit) && !KitSquareAttacked(enemy, base + 4) && safe_and_empty(3) &&
      safe_and_empty(2) && IsEmpty(base + 1) && !Add(from, base + 2, EPDSpecialCastleQueen))
    return false;
  return true;
}

// The attack test is the kit's hot spot (two calls per executed move), so it
// reads the squares around its target from tables built once from the
// mailbox: for each square the on-board knight and king neighbours, the
// squares of each line outward to the edge, and the squares from which a
// pawn of each colour would attack it. The answers are the mailbox walk's.
struct AttackTables {
  // At most eight neighbours, so a ninth entry is needed for the end mark. Off-board steps are
  // left out and the rest closed up.
  int8_t knights[64][9];  // each list ends with -1
  int8_t kings[64][9];
  int8_t pawns[2][64][3];  // [attacker's colour]
  // A line has at most seven squares, which leaves the eighth entry for the end mark.
  int8_t lines[64][8][8];  // by direction, ending with -1 at the edge
};

constexpr void FillSteps(int square, const int16_t* offsets, const int16_t* mailbox, int8_t* out) {
  int n = 0;
  for (int k = 0; k < 8; k++)
    if (EPDStepOnBoard(square, mailbox[k])) out[n++] = static_cast<int8_t>(square + offsets[k]);
  out[n] = -1;
}

constexpr AttackTables BuildAttackTables() {
  // The tables start zero-filled, and 0 is a real square. Each list therefore needs its explicit
  // -1, or a reader would run on into square 0.
  AttackTables t{};
  for (int square = 0; square < 64; square++) {
    FillSteps(square, EPDKnightOffsets, EPDMailboxKnightOffsets, t.knights[square]);
    FillSteps(square, EPDDirectionOffsets, EPDMailboxDirectionOffsets, t.kings[square]);
    // A white pawn attacks from one rank below, a black pawn from above.
    const int16_t pawn_steps[2][2][2] = {{{-15, -7}, {-17, -9}}, {{17, 9}, {15, 7}}};
    // White's steps come first, each as a mailbox step and a board step. Square 28 is attacked by
    // white pawns on 21 and 19, and by black pawns on 37 and 35.
    for (int colour = 0; colour < 2; colour++) {
      int n = 0;
      for (const auto& step : pawn_steps[colour])
        if (EPDStepOnBoard(square, step[0])) t.pawns[colour][square][n++] = static_cast<int8_t>(square + step[1]);
      t.pawns[colour][square][n] = -1;
    }
    for (int k = 0; k < 8; k++) {
      int n = 0;
      // The body moves at, so each edge test is made from the square just stored. From 0 with a
      // step of 1 it stores 1 to 7 and stops with n at 7.
      for (int at = square; EPDStepOnBoard(at, EPDMailboxDirectionOffsets[k]);)
        t.lines[square][k][n++] = static_cast<int8_t>(at += EPDDirectionOffsets[k]);
      if (n < 8) t.lines[square][k][n] = -1;
    }
  }
  return t;
}
// Evaluated at compile time, so the tables are ready before any code runs. The offset tables and
// EPDStepOnBoard must stay usable in constant expressions.
constexpr AttackTables kAttacks = BuildAttackTables();

inline bool AnyOn(const int8_t* squares, EPDCode code) {
  for (; *squares >= 0; squares++)
    if (EPDCurrentBoard.squares[*squares] == code) return true;
  return false;
}

// The first man on each line from the square, tested for slider or queen.
inline bool LineAttack(int square, int first, EPDCode slider, EPDCode queen) {
  for (int k = first; k < first + 4; k++) {
    const int8_t* line = kAttacks.lines[square][k];
    for (int n = 0; n < 8 && line[n] >= 0; n++) {
      const EPDCode code = EPDCurrentBoard.squares[line[n]];
      if (code == EPDVacant) continue;
      // Any other man, of either colour, blocks the line, so the walk goes on to the next
      // direction.
      if (code == slider || code == queen) return true;
      break;
    }
  }
  return false;
}

}  // namespace

bool EPDGeneratePL() {
  EPDMove* start = EPDMoveTree;
  // Starting behind the parent's list keeps its records intact while the replies are examined. If
  // the parent starts at record 0 and holds 20 moves, the replies start at record 20.
  if (EPDPly > 0) {
    const EPDMoveFrame& top = EPDPlayedMoveHistoryTop[-1];
    start = top.items + top.count;
  }
  // Reset before the room test, so a caller that gets false finds an empty list and not the
  // previous one.
  EPDCurrentMoveList = {0, start, start};
  EPDMoveTreeTop = start;
  if (start - EPDMoveTree > EPDMoveTreeLastStart) return false;

  const int colour = EPDCurrentEnvironment.active_colour;
  const int ep_square = EPDCurrentEnvironment.ep_square;
  bool room = true;
  for (int from = 0; from < 64 && room; from++) {
    const EPDCode code = EPDCurrentBoard.squares[from];
    if (EPDColorOfCode[code] != colour) continue;
    switch (EPDKindOfCode[code]) {
      case EPDKindPawn:
        room = GeneratePawn(from, colour, ep_square);
        break;
      case EPDKindKnight:
        room = GenerateSteps(from, colour, EPDKnightOffsets, EPDMailboxKnightOffsets);
        break;
      case EPDKindBishop:
        room = GenerateLines(from, colour, kFirstBishopLine, 7);
        break;
      case EPDKindRook:
        room = GenerateLines(from, colour, kFirstRookLine, 3);
        break;
      case EPDKindQueen:
        room = GenerateLines(from, colour, 0, 7);
        break;
      case EPDKindKing:
        room = GenerateSteps(from, colour, EPDDirectionOffsets, EPDMailboxDirectionOffsets) &&
               GenerateCastling(from, colour);
        break;
    }
  }
  // A partial list is dropped, so that it cannot be taken for all the moves of the position.
  if (!room) EPDCurrentMoveList.count = 0;
  EPDMoveTreeTop = start + EPDCurrentMoveList.count;
  return room;
}

bool KitSquareAttacked(int colour, int square) {
  // Keeps a king square of -1 from indexing the tables.
  if (square < 0 || square > 63) return false;
  // Folds any colour other than White to Black, so that it can index the tables.
  const int side = colour == EPDWhite ? EPDWhite : EPDBlack;
  const EPDCode* codes = EPDCodeOfColorKind[side];
  // The first hit ends the test. The pawn list is chosen by the attacker's colour, as pawns attack
  // in one direction only.
  return AnyOn(kAttacks.pawns[side][square], codes[EPDKindPawn]) ||
         AnyOn(kAttacks.knights[square], codes[EPDKindKnight]) ||
         LineAttack(square, kFirstRookLine, codes[EPDKindRook], codes[EPDKindQueen]) ||
         LineAttack(square, kFirstBishopLine, codes[EPDKindBishop], codes[EPDKindQueen]) ||
         AnyOn(kAttacks.kings[square], codes[EPDKindKing]);
}

// Reads the king's square from the environment instead of searching the board, so it depends on
// EPDExecute keeping both king squares up to date.
bool EPDKingInCheck() {
  return EPDCurrentEnvironment.active_colour == EPDWhite
             ? KitSquareAttackedByBlack(EPDCurrentEnvironment.white_king)
             : EPDAttackedByWhite(EPDCurrentEnvironment.black_king);
}

bool EPDPassiveKingAttacked() {
  return EPDCurrentEnvironment.active_colour == EPDBlack
             ? KitSquareAttackedByBlack(EPDCurrentEnvironment.white_king)
             : EPDAttackedByWhite(EPDCurrentEnvironment.black_king);
}

bool EPDExecute(EPDMove* move) {
  // Comes before any push, so a refused move leaves the stacks, board and flags as they were.
  if (EPDPly >= EPDMaxPly) return false;
  *EPDEnvironmentStackTop++ = EPDCurrentEnvironment;
  *EPDPlayedMoveHistoryTop++ = EPDCurrentMoveList;
  // The saved list points at the records and does not copy them, so flags set here and below
  // remain readable after the move is retracted.
  move->flags |= EPDFlagExecuted;

  EPDCode* board = EPDCurrentBoard.squares;
  EPDEnvironment& env = EPDCurrentEnvironment;
  const int mover = env.active_colour;
  const int from = move->from, to = move->to;
  switch (move->special) {
    case EPDSpecialRegular:
      board[from] = EPDVacant;
      board[to] = move->moving;
      break;
    case EPDSpecialEnPassant:
      board[from] = EPDVacant;
      board[to] = move->moving;
      // The captured pawn stands one rank behind the target: a white pawn going from 36 to 43
      // removes the one on 35.
      board[mover == EPDWhite ? to - 8 : to + 8] = EPDVacant;
      break;
    // Castling sets its four squares from the mover's home rank. The record's from and to still
    // matter below, for the rights and the king's square.
    case EPDSpecialCastleKing: {
      const int base = mover == EPDWhite ? 0 : 56;
      board[base + 4] = EPDVacant;
      board[base + 5] = EPDCodeOfColorKind[mover][EPDKindRook];
      board[base + 6] = EPDCodeOfColorKind[mover][EPDKindKing];
      board[base + 7] = EPDVacant;
      break;
    }
    case EPDSpecialCastleQueen: {
      const int base = mover == EPDWhite ? 0 : 56;
      board[base + 0] = EPDVacant;
      board[base + 2] = EPDCodeOfColorKind[mover][EPDKindKing];
      board[base + 3] = EPDCodeOfColorKind[mover][EPDKindRook];
      board[base + 4] = EPDVacant;
      break;
    }
    default:  // the promotions
      board[from] = EPDVacant;
      board[to] = EPDCodeOfColorKind[mover][EPDPromotedKind[move->special]];
      break;
  }
  env.active_colour = EPDOtherColor[mover];

  // Leaving or arriving on a home corner ends that right, whatever moved.
  if ((env.castling & EPDCastleWhiteKing) && (from == 7 || from == 4 || to == 7))
    env.castling &= ~EPDCastleWhiteKing;
  if ((env.castling & EPDCastleWhiteQueen) && (from == 0 || from == 4 || to == 0))
    env.castling &= ~EPDCastleWhiteQueen;
  // One move can end rights of both sides: a rook capturing from 7 to 63 clears the king-side
  // right of White and of Black.
  if ((env.castling & EPDCastleBlackKing) && (from == 63 || from == 60 || to == 63))
    env.castling &= ~EPDCastleBlackKing;
  if ((env.castling & EPDCastleBlackQueen) && (from == 56 || from == 60 || to == 56))
    env.castling &= ~EPDCastleBlackQueen;

  // Every double step sets the square, whether or not a pawn can take.
  env.ep_square = EPDNoSquare;
  // The square is the one passed over: a white pawn going from 12 to 28 sets 20.
  if (mover == EPDWhite && move->moving == EPDWhitePawn && from >= 8 && from <= 15 && to >= 24 &&
      to <= 31)
    env.ep_square = static_cast<int16_t>(from + 8);
  else if (mover == EPDBlack && move->moving == EPDBlackPawn && from >= 48 && from <= 55 &&
           to >= 32 && to <= 39)
    env.ep_square = static_cast<int16_t>(from - 8);

  const bool pawn_move = EPDKindOfCode[move->moving] == EPDKindPawn;
  // An en-passant capture has a vacant captured field but still resets the clock, because it is a
  // pawn move.
  env.halfmove_clock = move->captured == EPDVacant && !pawn_move ? env.halfmove_clock + 1 : 0;
  if (mover == EPDBlack) env.fullmove_number++;
  // Must precede the check tests below, which read these squares. For castling, to is already the
  // king's final square.
  if (move->moving == EPDWhiteKing) env.white_king = static_cast<int16_t>(to);
  if (move->moving == EPDBlackKing) env.black_king = static_cast<int16_t>(to);

  // The side to move has changed by now, so the first test asks whether the move gives check and
  // the second whether it leaves the mover's own king attacked.
  if (EPDKingInCheck()) move->flags |= EPDFlagCheck;
  if (EPDPassiveKingAttacked()) move->flags |= EPDFlagIllegal;
  EPDPly++;
  return true;
}

void RetractKitMove(EPDMove* move) {
  EPDPly--;
  // Restored before the board, because the mover's colour read below must be that of the side that
  // made the move.
  EPDCurrentEnvironment = *--EPDEnvironmentStackTop;
  EPDCurrentMoveList = *--EPDPlayedMoveHistoryTop;
  EPDMoveTreeTop = EPDCurrentMoveList.items + EPDCurrentMoveList.count;

  EPDCode* board = EPDCurrentBoard.squares;
  const int mover = EPDCurrentEnvironment.active_colour;
  const int from = move->from, to = move->to;
  switch (move->special) {
    // Needs its own case: the record's captured field is vacant, and the pawn goes back beside the
    // target, not on it.
    case EPDSpecialEnPassant:
      board[to] = EPDVacant;
      board[from] = move->moving;
      if (mover == EPDWhite)
        board[to - 8] = EPDBlackPawn;
      else
        board[to + 8] = EPDWhitePawn;
      break;
    case EPDSpecialCastleKing: {
      const int base = mover == EPDWhite ? 0 : 56;
      board[base + 4] = EPDCodeOfColorKind[mover][EPDKindKing];
      board[base + 5] = EPDVacant;
      board[base + 6] = EPDVacant;
      board[base + 7] = EPDCodeOfColorKind[mover][EPDKindRook];
      break;
    }
    case EPDSpecialCastleQueen: {
      const int base = mover == EPDWhite ? 0 : 56;
      board[base + 0] = EPDCodeOfColorKind[mover][EPDKindRook];
      board[base + 2] = EPDVacant;
      board[base + 3] = EPDVacant;
      board[base + 4] = EPDCodeOfColorKind[mover][EPDKindKing];
      break;
    }
    default:  // regular moves and promotions
      // The record's moving code is the man as it stood before the move, so putting it back on
      // from also turns a promoted piece into a pawn again.
      board[to] = move->captured;
      board[from] = move->moving;
      break;
  }
}

void EPDPassTurn() {
  EPDEnvironment& env = EPDCurrentEnvironment;
  // Tested before the colour changes, since it depends on which side passes.
  if (env.active_colour == EPDBlack) env.fullmove_number++;
  env.active_colour = EPDOtherColor[env.active_colour == EPDWhite ? EPDWhite : EPDBlack];
  env.ep_square = EPDNoSquare;
}

// Flags are not compared, so a move matches its record whether or not that record has been
// executed.
bool EPDMovesEqual(const EPDMove& a, const EPDMove& b) {
  return a.to == b.to && a.from == b.from && a.moving == b.moving && a.captured == b.captured &&
         a.special == b.special;
}

EPDMove* EPDFindGeneratedMove(const EPDMove& move) {
  for (int i = 0; i < EPDCurrentMoveList.count; i++)
    if (EPDMovesEqual(EPDCurrentMoveList.items[i], move)) return &EPDCurrentMoveList.items[i];
  return nullptr;
}

EPDMove* EPDExecuteUpdate(const EPDMove& move) {
  EPDMove* found = EPDFindGeneratedMove(move);
  if (!found) return nullptr;
  // Must be set before the move is played: EPDExecute saves the list with this pointer, and
  // EPDUnwindLastMove reads it back to learn which move to retract.
  EPDCurrentMoveList.current = found;
  return EPDExecute(found) ? found : nullptr;
}

void EPDUnwindLastMove() { RetractKitMove(EPDPlayedMoveHistoryTop[-1].current); }

void EPDUnwindAllMoves() {
  while (EPDPly > 0) EPDUnwindLastMove();
}
