// A 32-bit test-and-set spin lock for the short critical sections of the
// search threads (output lines, root updates, split bookkeeping).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

struct SpinLock {
  std::atomic<int32_t> word{0};

  void Lock() {
    if (word.exchange(1, std::memory_order_acquire) != 0) WaitAndLock();
  }
  void Unlock() { word.store(0, std::memory_order_release); }

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

 private:
  // The lock was held: spins until it is had, and counts the time spun in
  // the calling thread's profile.
  void WaitAndLock();
};
