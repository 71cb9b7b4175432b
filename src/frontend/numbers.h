// Numbers typed as command arguments. Each is read as the standard decimal
// conversion reads it (leading blanks, a sign, the leading digits; 0 when
// there are none), but wide, and checked against the range its command
// allows before anything is multiplied or stored: a number too large for
// its use is refused, never wrapped.
#pragma once

#include <cstdint>

// 1 with the number in *value when it lies in [low, high]; 0, and *value
// untouched, otherwise.
int ReadNumber(const char* text, int64_t low, int64_t high, int64_t* value);
int ReadNumber(const char* text, int low, int high, int* value);

// Seconds written as a decimal fraction ("2", "0.5"), in centiseconds
// (truncated): 1 when they lie in [0, max_centiseconds], else 0 and
// *centiseconds untouched.
int ReadSeconds(const char* text, int max_centiseconds, int* centiseconds);

// Centiseconds as seconds the way a user writes them: "3" for 300, "0.5"
// for 50, "1.25" for 125. The buffer is the calling thread's, overwritten
// by its next call.
const char* FormatSeconds(int centiseconds);
