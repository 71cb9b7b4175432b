// Running another program through the system's command processor.
#pragma once

// Runs the command text through the shell and waits for it to end; returns
// the shell's exit status, or -1 when no shell could be started. Standard
// output is flushed first so that the engine's own lines come before the
// command's.
int RunShellCommand(const char* command);

// The process's identifier, whole: files named by it do not collide with
// another running process's.
unsigned long ProcessId();
