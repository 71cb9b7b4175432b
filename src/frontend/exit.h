// Stopping the program.
#pragma once

// Tells every helper thread to end, waits (bounded) until none runs and exits
// with status. Never returns.
[[noreturn]] void StopThreadsAndExit(int status);
