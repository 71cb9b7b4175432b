/*
 * Fixes the first run at compile time; table 0 gets null calculators.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_0 = MakeIndexerPart<0>();
