// Threads as the operating system runs them: starting one, pinning threads
// to processors, and which processor a thread runs on.
#pragma once

#include <cstdint>

// Starts entry(argument) on a new thread that nobody waits for. A processor
// mask (bit n = processor n) other than 0 pins the new thread to those
// processors from its first instruction on. Returns 0, or the system's error
// number when no thread could be started.
int StartDetachedThread(void (*entry)(int), int argument, uint64_t processor_mask);

// The processors (0-63) the calling thread may run on; 0 when unknown.
uint64_t CurrentThreadAffinity();

// Pins the calling thread to mask; false when the system refuses.
bool SetCurrentThreadAffinity(uint64_t mask);

// The processor the calling thread runs on at this moment, or -1.
int CurrentProcessor();
