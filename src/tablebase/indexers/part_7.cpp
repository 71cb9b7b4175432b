/*
 * Instantiates the eighth run as constant data, ready before dynamic initialization.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_7 = MakeIndexerPart<7>();
