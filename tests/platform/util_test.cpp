// The encoders' shared number writer and word tests, against the library's and a byte at a time.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/util/decimal.h"
#include "platform/util/word.h"

namespace {

std::string Written(uint32_t number) {
  std::string text(kMostDecimalDigits + 1, '#');  // One byte more, to see that none past the digits is written.
  text.resize(static_cast<size_t>(PutDecimalDigits(text.data(), number) - text.data()));
  return text;
}

std::string Expected(uint32_t number) {
  char digits[kMostDecimalDigits];
  return {digits, std::to_chars(digits, std::end(digits), number).ptr};
}

TEST(PutDecimalDigits, WritesEveryLengthAtItsBoundsAndRandomNumbers) {
  std::vector<uint32_t> numbers = {std::numeric_limits<uint32_t>::max()};
  for (uint64_t power = 1; power <= std::numeric_limits<uint32_t>::max(); power *= decimal::kRadix) {
    for (const uint64_t near : {power - 1, power, power + 1}) numbers.push_back(static_cast<uint32_t>(near));
  }
  std::mt19937 random(7);
  for (int i = 0; i < 100000; ++i) numbers.push_back(static_cast<uint32_t>(random() >> (random() % 32)));
  for (const uint32_t number : numbers) {
    std::string text(kMostDecimalDigits + 1, '#');
    char* const end = PutDecimalDigits(text.data(), number);
    ASSERT_EQ(std::string(text.data(), end), Expected(number));
    ASSERT_EQ(*end, '#') << number;
  }
  EXPECT_EQ(Written(0), "0");
}

TEST(WordTests, MarkWhetherAndWhereTheFirstByteBelowALimitIs) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 100000; ++i) {
    uint64_t word = random();
    const int clear = static_cast<int>(random() % 9);  // Some bytes made small, as the texts' delimiters are.
    for (int n = 0; n < clear; ++n) word &= ~(uint64_t{0xF8} << (random() % 8 * CHAR_BIT));
    for (const uint8_t limit : {uint8_t{1}, uint8_t{'\r' + 1}, uint8_t{'='}, uint8_t{128}}) {
      size_t first = sizeof word;
      for (size_t at = 0; at < sizeof word; ++at) {
        if (static_cast<uint8_t>(word >> (at * CHAR_BIT)) < limit) {
          first = at;
          break;
        }
      }
      const uint64_t marks = BytesBelow(word, limit);
      ASSERT_EQ(marks != 0, first != sizeof word) << std::hex << word;
      if (marks != 0) {
        ASSERT_EQ(static_cast<size_t>(std::countr_zero(marks)) / CHAR_BIT, first) << std::hex << word;
      }
    }
    ASSERT_EQ(ZeroBytes(word), BytesBelow(word, 1));
  }
}

}  // namespace
