/*
 * Instantiates the last run but one, ending before part 11's first table.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_10 = MakeIndexerPart<10>();
