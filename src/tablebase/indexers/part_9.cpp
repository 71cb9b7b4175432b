/*
 * Instantiates the tenth run, from three quarters of kTableCount, rounded down.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_9 = MakeIndexerPart<9>();
