// The kit's legal move list, with every flag SAN needs (check, mate,
// stalemate, disambiguation), and the services over it: fetch, sort by SAN,
// count leaves to a depth.
#pragma once

#include <cstdint>

#include "epd/kit/kit.h"

// The current list becomes the legal moves of the kit position, all flagged
// executed, with their check, mate, stalemate and SAN flags. false (with an
// empty list) when the work areas have no room left.
bool GenerateKitMoves();

// The steps of GenerateKitMoves: generate, mark illegal moves and checks,
// drop the illegal ones, mark the SAN flags; then the mate flags.
bool GenerateKitLegalMoves();
void MarkKitMoveLegality();
void RemoveIllegalKitMoves();
void MarkKitDisambiguation();
bool MarkKitMates();

// A copy of record index of the current list in kit storage that the next
// call overwrites.
const EPDMove* EPDFetchGeneratedMove(int index);

// Reorders the current list by standard SAN text, in byte order.
void EPDSortMovesBySAN();

// The number of legal move sequences of exactly depth moves from the kit
// position (1 at depth 0); -1 when the work areas run out (a depth beyond
// what they hold). Leaves the current list as the pseudo-legal one.
int64_t EPDCountLeafNodes(int depth);
