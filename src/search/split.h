// Split points: the blocks lent to the threads that help at a node, the
// helpers' search of the node's remaining moves, and how their results are
// merged back and their work stopped.
#pragma once

#include "search/search_block.h"

// The wait-and-work loop of thread t. A helper calls it with no waiting
// block and leaves it when told to end; the owner of a split point calls it
// with that block and leaves it once every block lent there is done. In
// between it searches every block put into its thread_work slot.
void ThreadIdleLoop(int thread, SearchBlock* waiting);

// A block of thread t (or, when all of t's are busy, any free one) filled
// from parent for its split ply; null when no block is free. Under smp_lock.
SearchBlock* AllocSplitBlock(SearchBlock* parent, int thread);

// The remaining moves of the split node, taken one at a time from the
// parent's picker and searched on block with null windows first; returns the
// best value this thread found (alpha when none beat it). A fail high stops
// every other block lent at the split point.
int SearchSplitPoint(SearchBlock* block, int alpha, int beta, int value, int wtm, int depth,
                     int ply);

// Takes child's result and statistics into parent, and frees child. Under
// smp_lock and parent's lock.
void MergeChildResults(SearchBlock* parent, SearchBlock* child, int value);

// Sets the stop flag of block and of every block below it. Under smp_lock.
void StopBlockTree(SearchBlock* block);
