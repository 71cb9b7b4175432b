// Running the speech program: started directly, never through a shell, so
// that the words it is given are only ever its arguments.
#pragma once

// Runs program with the blank-separated words of text as its arguments (at
// most 15) and waits for it to end. A program that is missing or cannot be
// started is passed over in silence.
void RunSpeechProgram(const char* program, const char* text);
