// The distinct-index check of the six-men calculators over larger regions
// of positions, several per table side.
#include <gtest/gtest.h>

#include "tablebase/six_men/six_men_regions.h"

namespace six_men_test {
namespace {

TEST(SixMenPropertiesSlow, DistinctPositionsOfPlayGetDistinctIndicesInLargeRegions) {
  ExpectDistinctIndicesInRegions(4, 5, 5, 0x5e1d);
}

}  // namespace
}  // namespace six_men_test
