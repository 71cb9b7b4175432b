/*
 * Instantiates the second run, starting exactly where part 0 stops.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_1 = MakeIndexerPart<1>();
