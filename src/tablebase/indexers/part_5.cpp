/*
 * Instantiates the sixth run, which ends at half of kTableCount, rounded down.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_5 = MakeIndexerPart<5>();
