// The evaluation symmetry test: each position of a file is scored as it
// stands, mirrored left to right, then also turned top to bottom with the
// colours exchanged, then mirrored back; a sound evaluation gives the four
// boards one score, and the positions where it does not are printed.
#pragma once

// The "evtest" command's runner. Touches neither the books nor the test
// suite's solutions; the last position of the file stays set up.
void RunEvalSymmetryTest(const char* file_name);

// The four scores of the game position (side to move's view): as it stands,
// after "flop", after "flip", after "flop" again. The board is the position
// as it stood when the call returns.
struct SymmetryScores {
  int scores[4];
};
SymmetryScores ScoreSymmetricBoards();
