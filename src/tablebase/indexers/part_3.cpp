/*
 * Instantiates the fourth run; constinit rules out initialization at program start.
 */
#include "tablebase/indexers/indexer_parts.h"

constinit const IndexerPart indexer_part_3 = MakeIndexerPart<3>();
