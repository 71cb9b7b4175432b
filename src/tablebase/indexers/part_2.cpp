/*
 * Instantiates the third run, with both sides' calculators for each table.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_2 = MakeIndexerPart<2>();
