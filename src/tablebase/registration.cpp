#include "tablebase/registration.h"

int egtb_initialized = 0;
uint64_t egtb_decode_memory = 0;

int InitTablebases(const char*) {
  egtb_decode_memory = 0;
  return 0;
}
