// The positions of the search benchmarks: a spread of openings, middlegames,
// tactics and endings, each with the depth it is searched to (a second or so
// on one thread).
#pragma once

struct BenchPosition {
  const char* name;
  const char* fen;
  int depth;
};

inline constexpr BenchPosition kPositions[] = {
    {"opening: start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 15},
    {"opening: Italian", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -", 14},
    {"opening: QGD", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq -", 14},
    {"middlegame: Sicilian", "r1b1kb1r/1pqp1ppp/p1n1pn2/8/3NP3/2N1B3/PPP1BPPP/R2QK2R w KQkq -", 13},
    {"middlegame: castled", "r2q1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ -", 13},
    {"middlegame: many captures",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 12},
    {"tactic: mate in two", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -", 10},
    {"tactic: rook lift", "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - -", 13},
    {"tactic: knight fork", "q3k3/8/8/1N6/8/8/5PPP/6K1 w - -", 15},
    {"tactic: black mates in three", "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - -", 10},
    {"endgame: rook", "8/8/4k3/8/2R5/4K3/4P3/5r2 w - -", 17},
    {"endgame: pawns", "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -", 21},
    {"endgame: rook mates in three", "k7/8/8/3K4/8/8/8/7R w - -", 12},
    {"endgame: minor pieces", "8/5k2/3b4/8/2N1P3/5K2/8/8 w - -", 17},
};
