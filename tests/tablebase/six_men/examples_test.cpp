// The worked positions of the six-men numbering: each is a position whose
// index the table layout fixes, so a calculator that reads the wrong entry
// for any of them fails here.
#include <gtest/gtest.h>

#include "tablebase/index_tables.h"
#include "tablebase/six_men/six_men_positions.h"

namespace six_men_test {
namespace {

using tablebase_test::ListOf;

int SquareOf(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

struct IndexCase {
  const char* label;
  const char* table;
  int side;
  const char* list_a;
  const char* list_b;
  const char* enpassant;  // null for none
  int invert;
  uint64_t index;
};

void ExpectIndices(const IndexCase* begin, const IndexCase* end) {
  InitIndexTables();
  for (const IndexCase* c = begin; c != end; c++) {
    const int number = TableNumber(c->table);
    ASSERT_NE(number, 0) << c->label;
    const TableDescriptor& table = table_descriptors[number];
    ASSERT_NE(table.index_fn[c->side], nullptr) << c->label;
    const int enpassant = c->enpassant ? SquareOf(c->enpassant) : kNoEnPassant;
    EXPECT_EQ(table.index_fn[c->side](ListOf(c->list_a), ListOf(c->list_b), enpassant, c->invert),
              c->index)
        << c->label;
  }
}

TEST(SixMenExamples, EveryTableHasACalculatorForEachSide) {
  for (int n = kFirstSixMenTable; n < kTableCount; n++) {
    EXPECT_NE(table_descriptors[n].index_fn[0], nullptr) << table_descriptors[n].name;
    EXPECT_NE(table_descriptors[n].index_fn[1], nullptr) << table_descriptors[n].name;
    EXPECT_NE(table_descriptors[n].index_fn[0], table_descriptors[n].index_fn[1])
        << table_descriptors[n].name;
  }
}

TEST(SixMenExamples, TwoPiecesAgainstTwoWithoutPawns) {
  const IndexCase cases[] = {
      {"first entry", "knnknn", 0, "Ka1 Nb1 Nd1", "Kc1 Ne1 Nf1", nullptr, 0, 0},
      {"last entry", "knnknn", 0, "Kd4 Nf8 Ng8", "Kh8 Nd8 Ne8", nullptr, 0, 1301488079},
      {"last entry of a short side", "kbnknn", 0, "Kd4 Bg8 Nf8", "Kh8 Nd8 Ne8", nullptr, 0,
       2744597399},
      {"bishop and knight exchanged", "kbnknn", 0, "Kd4 Bf8 Ng8", "Kh8 Nd8 Ne8", nullptr, 0,
       2744492969},
      {"reflected in the diagonal", "knnknn", 0, "Ka2 Na1 Nh8", "Ke5 Nc4 Nd4", nullptr, 0,
       177237497},
      {"turned by 180 degrees", "knnknn", 0, "Kh8 Na1 Nb1", "Kf8 Nc4 Nd4", nullptr, 0, 2924669},
      {"own king a knight's jump away", "kbnknn", 0, "Ka1 Bc1 Ne1", "Kb3 Na8 Nh8", nullptr, 0,
       38639047},
      {"own king numbered for the knight", "kbnknn", 0, "Ka1 Bc1 Ne1", "Kc3 Na8 Nh8", nullptr, 0,
       72800093},
      {"both kings on the diagonal", "knnknn", 0, "Ka1 Ne1 Nf1", "Kc3 Nh1 Nh2", nullptr, 0,
       34824820},
      {"its reflection keeps its own index", "knnknn", 0, "Ka1 Na5 Na6", "Kc3 Na8 Nb8", nullptr, 0,
       35635070},
      {"symmetric table, first side to move", "kbnkbn", 0, "Kb1 Bd1 Na1", "Ke4 Ba3 Nb2", nullptr, 0,
       649300493},
      {"symmetric table, second side to move", "kbnkbn", 1, "Ke4 Ba3 Nb2", "Kb1 Bd1 Na1", nullptr,
       0, 649300493},
      {"beyond 32 bits", "kqrkqr", 0, "Kd4 Qf8 Rf7", "Kh8 Qe8 Rg8", nullptr, 0, 5312247840},
  };
  ExpectIndices(std::begin(cases), std::end(cases));
}

TEST(SixMenExamples, TwoMenAgainstTwoWithPawns) {
  const IndexCase cases[] = {
      {"first entry", "kppkpp", 0, "Ka1 Pa2 Pb2", "Kc1 Pc2 Pd2", nullptr, 0, 0},
      {"pawns on both sides", "kppkpp", 0, "Kc1 Pa2 Pb3", "Kh8 Pg6 Ph7", nullptr, 0, 185850801},
      {"mirrored files", "kppkpp", 0, "Kf1 Ph2 Pg3", "Ka8 Pb6 Pa7", nullptr, 0, 185850801},
      {"symmetric table, second side to move", "kppkpp", 1, "Kh1 Pg2 Ph3", "Kc8 Pa7 Pb6", nullptr,
       0, 185850758},
      {"en passant", "kppkpp", 0, "Kc1 Pa2 Pe5", "Kh8 Pd5 Ph7", "d6", 0, 1874565760},
      {"en passant, lower of two capturing pawns", "kppkpp", 0, "Kc1 Pc5 Pe5", "Kh8 Pd5 Ph7", "d6",
       0, 1874566130},
      {"knight and pawn against pawns", "knpkpp", 0, "Kb1 Nc3 Pe4", "Kg8 Pf7 Ph6", nullptr, 0,
       325961400},
      {"the same upside down", "knpkpp", 0, "Kb8 Nc6 Pe5", "Kg1 Pf2 Ph3", nullptr, 1, 325961400},
      {"en passant, piece and pawn", "knpkpp", 0, "Kb1 Nc3 Pe5", "Kg8 Pf5 Ph6", "f6", 0,
       5029170472},
      {"en passant, second side to move", "knpkpp", 1, "Kb1 Nc3 Pe4", "Kg8 Pd4 Ph6", "e3", 0,
       4960830033},
      {"en passant, piece and pawn each", "krpknp", 0, "Ka1 Rd1 Pb5", "Kh8 Nf6 Pc5", "c6", 0,
       13256651020},
      {"two queens against pawns", "kqqkpp", 0, "Ka1 Qd1 Qe2", "Kh8 Pa7 Pb7", nullptr, 0,
       100027388},
      {"two pieces against pawns", "kbnkpp", 0, "Ka1 Bd1 Ne2", "Kh8 Pa7 Pb7", nullptr, 0,
       221832212},
      {"pawn side to move, turned over", "krnkrp", 1, "Ka1 Rd1 Ne2", "Kh8 Rh1 Pa7", nullptr, 0,
       568283814},
      {"pieces to move, not turned", "kbpknn", 1, "Ka1 Bd1 Pe2", "Kh8 Nf6 Nb5", nullptr, 0,
       7129376101},
      {"last entry", "knnkpp", 0, "Kd8 Nf8 Ng8", "Kh8 Pg7 Ph7", nullptr, 0, 3242803727},
  };
  ExpectIndices(std::begin(cases), std::end(cases));
}

TEST(SixMenExamples, ThreePiecesAgainstOneWithoutPawns) {
  const IndexCase cases[] = {
      {"three knights to move", "knnnkn", 0, "Ka1 Nb1 Nd1 Ne1", "Kc1 Nh8", nullptr, 0, 58},
      {"like pieces in another order", "knnnkn", 0, "Ka1 Ne1 Nb1 Nd1", "Kc1 Nh8", nullptr, 0, 58},
      {"lone knight to move", "knnnkn", 1, "Kc1 Nb1 Nd1 Ne1", "Ka1 Nh8", nullptr, 0, 2051430},
      {"single above pair", "kbnnkb", 0, "Kb1 Bh7 Ng8 Nf8", "Kd4 Ba8", nullptr, 0, 301007728},
      {"pair above single, transposed", "kbbnkr", 0, "Ka3 Bc1 Bf1 Nb1", "Ke6 Rh6", nullptr, 0,
       696485203},
      {"all different, lone queen to move", "kqrbkq", 1, "Ke5 Qa8 Rh1 Bc3", "Kg8 Qb2", nullptr, 0,
       654754430},
  };
  ExpectIndices(std::begin(cases), std::end(cases));
}

TEST(SixMenExamples, ThreeMenAgainstOneWithPawns) {
  const IndexCase cases[] = {
      {"three pawns to move", "kpppkp", 0, "Ke1 Pe2 Pf3 Pg4", "Ke8 Pc7", nullptr, 0, 154420422},
      {"like pawns in another order", "kpppkp", 0, "Ke1 Pg4 Pe2 Pf3", "Ke8 Pc7", nullptr, 0,
       154420422},
      {"colours exchanged", "kpppkp", 0, "Ke8 Pe7 Pf6 Pg5", "Ke1 Pc2", nullptr, 1, 154420422},
      {"lone pawn to move", "kpppkp", 1, "Ke1 Pe2 Pf3 Pg4", "Ke8 Pc7", nullptr, 0, 170079863},
      {"en passant", "kpppkp", 0, "Ke1 Pd5 Pa2 Pb2", "Ke8 Pe5", "e6", 0, 1175809937},
      {"the same without en passant", "kpppkp", 0, "Ke1 Pd5 Pa2 Pb2", "Ke8 Pe5", nullptr, 0,
       154536280},
      {"en passant, lower of two capturing pawns", "kpppkp", 0, "Ke1 Pc5 Pe5 Pa2", "Ke8 Pd5", "d6",
       0, 1175814578},
      {"en passant, lone pawn takes", "kpppkp", 1, "Ke1 Pd4 Pa2 Pb2", "Ke8 Pe4", "d3", 0,
       1347372294},
      {"en passant, knight and pawns", "knppkp", 0, "Kb1 Nc3 Pa5 Ph2", "Kg8 Pb5", "b6", 0,
       4737391947},
      {"en passant, lone pawn takes beside knights", "knnpkp", 1, "Kb1 Nc3 Nd3 Pf4", "Kg8 Pg4",
       "f3", 0, 6831537144},
      {"lone knight to move", "kbnpkn", 1, "Kc1 Bf1 Ng1 Pb2", "Kh8 Na8", nullptr, 0, 15263919318},
      {"three men to move", "kbnpkn", 0, "Kc1 Bf1 Ng1 Pb2", "Kh8 Na8", nullptr, 0, 1579873850},
      {"an en-passant square without a region", "kbnpkn", 0, "Kc1 Bf1 Ng1 Pb2", "Kh8 Na8", "e6", 0,
       1579873850},
      {"first entry", "kpppkn", 0, "Ka1 Pa2 Pb2 Pc2", "Kc1 Nb1", nullptr, 0, 0},
      {"last entry", "knnnkp", 0, "Kd8 Ne8 Nf8 Ng8", "Kh8 Ph7", nullptr, 0, 2531022143},
  };
  ExpectIndices(std::begin(cases), std::end(cases));
}

// Patterns the positions above leave out, worked by hand from the rules.
// The king-pair offsets are read from the index tables.
TEST(SixMenExamples, PatternsWorkedByHand) {
  InitIndexTables();
  // Lone rook to move against bishop pair and knight: K1 a1, K2 c1 (pair
  // 0); the rook on h8 numbered 63 - 4 - 1 = 58 against c1, so m = 58. The
  // single knight d1 comes first, over {a1, c1, h8}: 1; the bishops b2 and
  // e5 over those and d1: 6 and 33, 6 + 528 = 534.
  // 58 x 107970 + 534 x 61 + 1.
  // The same with a bishop above two knights, e5 over {a1, c1, h8}: 34;
  // the knights b2 and d1 over those and e5: 7 and 1, 1 + 21 = 22.
  // 58 x 107970 + 34 x 1770 + 22.
  // Lone pawn to move (black, K1 b8, turned over to b1) against list a's
  // king e1 (e8 when turned): pair 114, the pawn c3 (c6 when turned) 34.
  // Pair above single: the bishops d2 and h4 over {b8, e1, c3}: 10 and 29,
  // 10 + 406 = 416; the knight g1 over those and the bishops: 5.
  // 5 + 59 x 416 = 24549. Single above pair: the bishop h4 29; the knights
  // d2 and g1 over those and h4: 10 and 5, 5 + 45 = 50; 50 + 1770 x 29.
  const uint64_t lone_pawn = single_offsets[1][114] + 34;
  // En passant with the lone pawn to move (d4 takes e4, lower file: code
  // 10), K1 b8, K2 g1 (pair 1638). Knight h5 and pawn a2: the pawn 0 of 44,
  // the knight 39 less six squares below it, 33 of 57: o = 0 + 44 x 33.
  // P = 81664 x 63779, index = P + (1638 x 2508 + 1452) x 14 + 10.
  // Bishop h6 and knight a3: the knight 16 - 2 = 14 of 57 (the bishop
  // taken out), the bishop 47 - 5 = 42 of 58: o = 14 + 57 x 42 = 2408.
  // P = 81664 x 166380, index = P + (1638 x 3306 + 2408) x 14 + 10.
  const IndexCase cases[] = {
      {"pawnless, pair above single, lone piece to move", "kbbnkr", 1, "Kc1 Bb2 Be5 Nd1", "Ka1 Rh8",
       nullptr, 0, 58 * 107970 + 534 * 61 + 1},
      {"pawnless, single above pair, lone piece to move", "kbnnkr", 1, "Kc1 Be5 Nb2 Nd1", "Ka1 Rh8",
       nullptr, 0, 58 * 107970 + 34 * 1770 + 22},
      {"pawns, pair above single, lone pawn to move", "kbbnkp", 1, "Ke1 Bd2 Bh4 Ng1", "Kb8 Pc3",
       nullptr, 0, lone_pawn * 107970 + 24549},
      {"pawns, single above pair, lone pawn to move", "kbnnkp", 1, "Ke1 Bh4 Nd2 Ng1", "Kb8 Pc3",
       nullptr, 0, lone_pawn * 107970 + 50 + 1770 * 29},
      {"en passant, lone pawn takes beside a knight and a pawn", "knppkp", 1, "Kg1 Nh5 Pe4 Pa2",
       "Kb8 Pd4", "e3", 0, 5265982050},
      {"en passant, lone pawn takes beside two pieces", "kbnpkp", 1, "Kg1 Bh6 Na3 Pe4", "Kb8 Pd4",
       "e3", 0, 13663103234},
  };
  ExpectIndices(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace six_men_test
