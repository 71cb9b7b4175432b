/*
 * Lends decoder states from a fixed array: under one spin lock, taking a state empties its slot
 * and returning it refills that slot.
 */
#include "tablebase/decode_pool.h"

#include <cstdlib>

DecodeBlockState* decode_pool[kDecodePoolSize] = {};
SpinLock decode_pool_lock;

int FillDecodePool() {
  for (DecodeBlockState*& state : decode_pool) {
    if (state) continue;
    // States allocated before a failure stay in the pool.
    if (int code = AllocDecodeBlock(&state)) return code;
  }
  return 0;
}

void FreeDecodePool() {
  for (DecodeBlockState*& state : decode_pool) {
    free(state);
    state = nullptr;
  }
}

DecodeBlockState* TakeDecodeBlock(int* entry) {
  decode_pool_lock.Lock();
  for (int i = 0; i < kDecodePoolSize; i++) {
    if (DecodeBlockState* state = decode_pool[i]) {
      decode_pool[i] = nullptr;
      decode_pool_lock.Unlock();
      *entry = i;
      return state;
    }
  }
  decode_pool_lock.Unlock();
  return nullptr;
}

void ReturnDecodeBlock(DecodeBlockState* state, int entry) {
  decode_pool_lock.Lock();
  // Overwrites the slot unchecked: a wrong entry could drop another state's only pointer.
  decode_pool[entry] = state;
  decode_pool_lock.Unlock();
}
