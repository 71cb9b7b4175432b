// The block cache's road into a compressed table file: one block, read under
// the side's file lock and decoded outside it.
#pragma once

#include <cstdint>

#include "tablebase/descriptors.h"

// Loads block `block` of compressed piece `piece` of a table side into data
// (8192 bytes and the decoder's slack). Called with the side's file_lock
// held and the piece's file open; releases the lock once the block's bytes
// are read, before they are decoded. True when the block was read and
// decoded; false on a failed read, bad block data or no free decoder.
bool LoadCompressedCacheBlock(TableDescriptor& table, int side, int piece, uint32_t block,
                              uint8_t* data);
