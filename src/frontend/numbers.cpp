/*
 * Turns text into range-checked numbers and centiseconds into text. The readers return 1, or 0
 * with the caller's value untouched; they ignore what follows the number and take text that starts
 * with no number as 0.
 */
#include "frontend/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

int ReadNumber(const char* text, int64_t low, int64_t high, int64_t* value) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) p++;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') p++;
  // The magnitude of INT64_MIN is one more than INT64_MAX.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) +
                         (negative ? 1 : 0);
  uint64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    // Tested before multiplying, so the next step cannot pass limit: at limit 9223372036854775807,
    // 922337203685477580 still takes a 7 but refuses an 8.
    if (magnitude > (limit - digit) / 10) return 0;
    magnitude = magnitude * 10 + digit;
  }
  // Negating while unsigned lets a magnitude of 2^63 become INT64_MIN without signed overflow.
  const int64_t number = negative ? static_cast<int64_t>(0 - magnitude)
                                  : static_cast<int64_t>(magnitude);
  if (number < low || number > high) return 0;
  *value = number;
  return 1;
}

int ReadNumber(const char* text, int low, int high, int* value) {
  int64_t number;
  if (!ReadNumber(text, int64_t{low}, int64_t{high}, &number)) return 0;
  *value = static_cast<int>(number);
  return 1;
}

int ReadSeconds(const char* text, int max_centiseconds, int* centiseconds) {
  const double seconds = strtod(text, nullptr);
  // The comparison is made before the conversion, which would be undefined
  // for a value outside int; NaN fails every comparison.
  const double hundredths = seconds * 100;
  // The + 1 admits fractions that truncate to the maximum: with a maximum of 500, 5.009 seconds
  // gives 500.
  if (!(hundredths >= 0 && hundredths < static_cast<double>(max_centiseconds) + 1)) return 0;
  *centiseconds = static_cast<int>(hundredths);
  return 1;
}

const char* FormatSeconds(int centiseconds) {
  // One buffer per thread: the next call there overwrites the earlier result.
  thread_local char text[24];
  const char* sign = centiseconds < 0 ? "-" : "";
  const long long magnitude = std::llabs(static_cast<long long>(centiseconds));
  const long long whole = magnitude / 100;
  const long long hundredths = magnitude % 100;
  // 200 gives "2", 150 gives "1.5" and 105 gives "1.05".
  if (hundredths == 0)
    snprintf(text, sizeof text, "%s%lld", sign, whole);
  else if (hundredths % 10 == 0)
    snprintf(text, sizeof text, "%s%lld.%lld", sign, whole, hundredths / 10);
  else
    snprintf(text, sizeof text, "%s%lld.%02lld", sign, whole, hundredths);
  return text;
}
