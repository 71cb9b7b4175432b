// Memory straight from the system, in whole pages.
#pragma once

#include <cstddef>

// Committed, zero-filled read-write pages for at least bytes bytes, placed
// on the node of the calling thread (they are touched here, by it). Null
// when the system cannot give them, with its error number in *error.
void* CommitPages(size_t bytes, int* error);

// The system's text for an error number.
const char* SystemErrorText(int error);
