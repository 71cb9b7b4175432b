// Stopping the program.
#pragma once

// Tells every helper thread to end, waits until none runs and exits with
// status. The wait is bounded (search/threads.h): a helper that is stuck, or
// the calling thread itself when a search thread ends the program, must not
// keep the program from ending. Never returns.
[[noreturn]] void StopThreadsAndExit(int status);
