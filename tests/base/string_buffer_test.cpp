/*
 * Checks the string buffer that grows by pages and the fixed one that writes into a caller's area.
 * Holding builds a buffer with a given text and page sizes, and TextOf copies it back out as a
 * plain string. The main test applies random edits to a buffer and to a std::string alike and
 * compares them after each step. The others cover failed allocations, conversion to shared strings
 * and the limits of a fixed area.
 */
#include "base/string_buffer.h"

#include <random>
#include <string>

#include "base/fixed_buffer.h"
#include "support/stack_base.h"

namespace {

class StringBuffer : public StackBaseTest {
 protected:
  static SipStringBufferPtr Holding(std::string_view text, uint32_t initSize, uint32_t growSize) {
    SipStringBufferPtr buffer;
    EXPECT_EQ(SipSbCreateStringBufferNew(&gSipSystemMemCp, initSize, growSize, buffer.out()), kOk);
    EXPECT_EQ(SipSbCopyStringInner(*buffer, text), kOk);
    return buffer;
  }

  static std::string TextOf(const SipStringBufferPtr& buffer) {
    // Filled with question marks, so characters that are not copied show up in a comparison.
    std::string text(buffer->ulLength, '?');
    EXPECT_EQ(SipSbCopySbToCharBuffer(buffer.get(), text.data(), buffer->ulLength), kOk);
    return text;
  }
};

TEST_F(StringBuffer, FollowsAPlainStringAcrossItsPages) {
  // A fixed seed makes every run take the same steps, so a failure can be repeated.
  std::minstd_rand random(1);
  for (const uint32_t initSize : {60U, 61U, 70U}) {
    const SipStringBufferPtr buffer = Holding("", initSize, 7);
    std::string expected;
    for (int step = 0; step < 2000; ++step) {
      const std::string piece(random() % 20 + 1, static_cast<char>('a' + step % 26));
      const auto size = static_cast<uint32_t>(piece.size());
      const auto position = static_cast<uint32_t>(random() % (expected.size() + 1));
      switch (random() % 4) {
        case 0:
          ASSERT_EQ(SipSbCopyStringInner(*buffer, piece), kOk);
          expected += piece;
          break;
        case 1:
          ASSERT_EQ(SipSbAppendCharFast(*buffer, ','), kOk);
          // The last character is a comma. Odd steps ask for a comma and remove it again, even
          // steps ask for a semicolon and must leave it.
          SipSbRemoveLastCharIf(step % 2 ? ',' : ';', *buffer);
          if (step % 2 == 0) expected += ',';
          break;
        case 2:
          SipSbRemoveLastChars(*buffer, size);
          // Removing more characters than there are changes nothing, rather than emptying the
          // buffer.
          if (size <= expected.size()) expected.resize(expected.size() - size);
          break;
        default:
          // A patch overwrites but never extends: with 10 characters, 3 at position 8 would end at
          // 11 and are refused.
          const bool fits = position + size <= expected.size();
          ASSERT_EQ(SipSbPatchDataAtPos(buffer.get(), position, piece.data(), size), fits ? kOk : kFailed);
          if (fits) expected.replace(position, size, piece);
      }
      ASSERT_EQ(TextOf(buffer), expected);
    }
  }
}

TEST_F(StringBuffer, AFailedAppendChangesNothing) {
  const SipStringBufferPtr source = Holding(std::string(100, 'x'), 70, 8);
  for (size_t allowed = 0; allowed < 8; ++allowed) {
    const SipStringBufferPtr buffer = Holding("kept", 70, 8);
    // Set after the buffer is built, so only the append runs short. Whichever allocation fails,
    // the pages already added must go again.
    const AllocationLimit limit(allowed);
    EXPECT_EQ(SipSbCatSB(source.get(), buffer.get()), kFailed);
    EXPECT_EQ(TextOf(buffer), "kept");
    EXPECT_EQ(buffer->ulPageCount, 1U);
  }
}

TEST_F(StringBuffer, ConvertedTextOutlivesItsBuffers) {
  for (const uint32_t initSize : {62U, 66U, 512U}) {
    SipRefStringPtr one;
    SipRefStringPtr joined;
    // The source buffers are temporaries that are gone at the end of this statement, so the string
    // must hold its text without them.
    ASSERT_EQ(SipSbConvertToRefString(Holding("head ", initSize, 2).get(), one.out()), kOk);
    ASSERT_EQ(SipSbConvertTwoBufferToRefString(Holding("head ", initSize, 2).get(), Holding("body", 61, 2).get(),
                                               joined.out()),
              kOk);
    EXPECT_EQ(SipSmViewRefString(one.get()), "head ");
    EXPECT_EQ(SipSmViewRefString(joined.get()), "head body");
  }
  SipRefStringPtr none;
  EXPECT_EQ(SipSbConvertTwoBufferToRefString(Holding("", 64, 2).get(), Holding("", 64, 2).get(), none.out()), kFailed);
}

TEST_F(StringBuffer, AFixedBufferStaysInsideItsArea) {
  uint8_t area[8] = {};
  SipFixedBufferPtr buffer;
  ASSERT_EQ(SipSbCreateStaticFiniteStringBuffer(&gSipSystemMemCp, buffer.out()), kOk);
  ASSERT_EQ(SipSbSetStaticFiniteStringBuffer(buffer.get(), area), kOk);
  EXPECT_EQ(SipSbSkipStaticFiniteStringBuffer(buffer.get(), 2), kOk);
  EXPECT_EQ(SipSbAppendBuf(buffer.get(), "cdef", 4), kOk);
  // Two skipped and four written bytes leave room for two, so three more are refused whether
  // appended or skipped.
  EXPECT_EQ(SipSbAppendBuf(buffer.get(), "ghi", 3), kFailed);
  EXPECT_EQ(SipSbSkipStaticFiniteStringBuffer(buffer.get(), 3), kFailed);
  // The skipped bytes count as written, so they can be filled in afterwards.
  EXPECT_EQ(SipSbPatchDataAtPos(buffer.get(), 0, "ab", 2), kOk);

  std::span<uint8_t> used;
  ASSERT_EQ(SipSbResetStaticFiniteStringBuffer(buffer.get(), used), kOk);
  EXPECT_EQ(std::string(used.begin(), used.end()), "abcdef");
}

}  // namespace
