#include "tablebase/probe.h"

int egtb_max_men = 0;

// No table is registered yet, so no position is found.
int ProbeTablebase(SearchBlock*, int, int, int*) { return 0; }
