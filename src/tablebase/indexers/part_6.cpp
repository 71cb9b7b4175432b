/*
 * Instantiates the seventh run, starting at half of kTableCount, rounded down.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_6 = MakeIndexerPart<6>();
