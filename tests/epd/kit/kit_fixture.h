// Test helpers for the EPD kit: a fresh kit, positions loaded from EPD text,
// moves named by their squares, and the current list as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epd/kit/epd_text.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"

// Every kit test starts from a freshly initialised kit.
class KitTest : public testing::Test {
 protected:
  void SetUp() override { InitEpdKit(); }
};

// Makes the EPD line the kit position, with its legal move list; fails the
// test when the line does not read or the position is not legal.
inline void LoadKitPosition(const char* epd) {
  EPDRecord* record = EPDDecodeRecord(epd);
  ASSERT_NE(record, nullptr) << epd;
  EPDClearHistory();
  EPDSetCurrentFromRecord(record);
  EPDReleaseRecord(record);
  ASSERT_EQ(EPDIsLegalPosition(), 1) << epd;
  ASSERT_TRUE(GenerateKitMoves()) << epd;
}

// "e2e4", "e7e8q": from, to and the promotion letter.
inline std::string KitCoordinates(const EPDMove& move) {
  static const char kPromotions[] = "nbrq";
  std::string text = std::string(EPDFileLetters[move.from % 8]) + EPDRankLetters[move.from / 8] +
                     EPDFileLetters[move.to % 8] + EPDRankLetters[move.to / 8];
  if (move.special >= EPDSpecialPromoteKnight)
    text += kPromotions[move.special - EPDSpecialPromoteKnight];
  return text;
}

// The current list's record with those coordinates, or null.
inline EPDMove* FindKitMove(const std::string& coordinates) {
  for (int i = 0; i < EPDCurrentMoveList.count; i++)
    if (KitCoordinates(EPDCurrentMoveList.items[i]) == coordinates)
      return &EPDCurrentMoveList.items[i];
  return nullptr;
}

inline std::string KitSan(const EPDMove& move) {
  char text[EPDSANSize];
  EPDMoveToSAN(move, text);
  return text;
}

// The current list, in its order, as coordinates or as SAN joined by blanks.
// (Appended piece by piece: gcc 12 takes " " + std::string for an
// overlapping copy and warns where there is none.)
inline std::string KitListCoordinates() {
  std::string text;
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    if (i) text += ' ';
    text += KitCoordinates(EPDCurrentMoveList.items[i]);
  }
  return text;
}
inline std::string KitListSan() {
  std::string text;
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    if (i) text += ' ';
    text += KitSan(EPDCurrentMoveList.items[i]);
  }
  return text;
}

// The four fields of the kit position.
inline std::string KitPositionText() {
  char* text = EPDEncodePosition(EPDCurrentBoard.squares, EPDCurrentEnvironment.active_colour,
                                 EPDCurrentEnvironment.castling, EPDCurrentEnvironment.ep_square);
  std::string copy = text;
  EPDMemoryRelease(text);
  return copy;
}

// Plays the legal move with those coordinates (regenerating the list after
// it); fails the test when there is none.
inline void PlayKitMove(const std::string& coordinates) {
  EPDMove* move = FindKitMove(coordinates);
  ASSERT_NE(move, nullptr) << coordinates << " in " << KitPositionText();
  EPDCurrentMoveList.current = move;
  ASSERT_TRUE(EPDExecute(move));
  ASSERT_TRUE(GenerateKitMoves());
}
