#include "tablebase/best_line.h"

// No table can be registered yet, so no position has a line to show.
void ShowTablebaseLine(SearchBlock*, int) {}
