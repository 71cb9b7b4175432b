/*
 * Instantiates the last run, whose end works out to exactly kTableCount.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_11 = MakeIndexerPart<11>();
