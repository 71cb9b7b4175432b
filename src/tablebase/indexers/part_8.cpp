/*
 * Instantiates the ninth run, from two thirds of kTableCount, rounded down.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_8 = MakeIndexerPart<8>();
