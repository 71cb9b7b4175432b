// The decoder states that the probing threads share: a thread holds one
// while it loads and decodes a compressed block.
#pragma once

#include "search/spin_lock.h"
#include "tablebase/block_decoder.h"

// As many states as search threads can probe at once.
constexpr int kDecodePoolSize = 64;

// An entry is null while a thread uses it (and before FillDecodePool).
extern DecodeBlockState* decode_pool[kDecodePoolSize];
extern SpinLock decode_pool_lock;

// Allocates every empty entry; 0, or the failure code of AllocDecodeBlock.
// Not while a probe runs.
int FillDecodePool();

// Frees every entry. Not while a probe runs.
void FreeDecodePool();

// Takes a free state and its entry, or null when every state is in use.
DecodeBlockState* TakeDecodeBlock(int* entry);

// Puts a state back into the entry it came from.
void ReturnDecodeBlock(DecodeBlockState* state, int entry);
