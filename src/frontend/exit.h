// Stopping the program.
#pragma once

// How long the exit waits for the helper threads to end, in centiseconds. A
// helper that is stuck, or the calling thread itself when a search thread
// ends the program, must not keep the program from ending.
constexpr int kHelperEndWait = 500;

// Sets the work slot of every helper thread (1 to 63) to the end request and
// waits until none runs, at most limit centiseconds; 1 when none runs.
int EndHelperThreads(int limit);

// Tells every helper thread to end, waits (bounded) until none runs and exits
// with status. Never returns.
[[noreturn]] void StopThreadsAndExit(int status);
