/*
 * Instantiates the fifth run, its bounds computed from the part number.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_4 = MakeIndexerPart<4>();
