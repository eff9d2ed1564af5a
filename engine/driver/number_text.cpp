// Decimal numbers in command text.
#include "driver/number_text.h"

#include <climits>

#include "driver/text_chars.h"

const char* readDecimal(const char* text, int* value) {
  const char* p = text;
  while (isBlank(*p)) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return nullptr;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    // Stops growing once past INT_MAX, so v stays within long long while the loop still consumes
    // the remaining digits; the clamp below then saturates.
    if (v <= INT_MAX) v = v * 10 + (*p - '0');
  }
  if (negative) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return p;
}

const char* textAtOffset(const char* line, int offset) {
  for (int i = 0; i < offset; i++) {
    // An offset equal to the length yields the empty text, not nullptr.
    if (line[i] == 0) return nullptr;
  }
  return line + offset;
}
