/*
 * Checks the generated Call-IDs, branches and tags, and the random characters beneath them. The
 * fixture holds the buffer memory handed to the generators, and CallId copies each result out so
 * that it outlives the next one. The refill test runs a second SipIsaac beside the real generator
 * and turns drawn characters back into words to compare the two.
 */
#include "base/identifiers.h"

#include <gmock/gmock.h>

#include <set>
#include <string>

#include "base/isaac.h"
#include "support/manual_clock.h"
#include "support/stack_base.h"

namespace {

using testing::MatchesRegex;

class Identifiers : public StackBaseTest {
 protected:
  Identifiers() { SipMmCreateBufMem(1024, 512, memory.out()); }

  std::string CallId(std::string_view host) {
    EXPECT_EQ(SipUtilGenCallId(memory.get(), host, text), kOk);
    return std::string(text);
  }

  SipBufMemPtr memory;
  SipString text{};
};

TEST_F(Identifiers, HaveTheirForms) {
  EXPECT_THAT(CallId(""), MatchesRegex("[0-9a-z]{32}"));
  EXPECT_THAT(CallId("example"), MatchesRegex("[0-9a-z]{32}@example"));
  ASSERT_EQ(SipUtilGenBranchID(memory.get(), text), kOk);
  EXPECT_THAT(std::string(text), MatchesRegex("z9hG4bK[0-9a-z]{25}"));
  ASSERT_EQ(SipUtilGenEtag(memory.get(), text), kOk);
  EXPECT_THAT(std::string(text), MatchesRegex("[0-9a-z]{8}"));
}

TEST_F(Identifiers, DifferBetweenClientsThatStartTogether) {
  const ManualClock clock;
  ASSERT_EQ(SipUtilRandomInit(42), kOk);
  const std::string first = CallId("");
  // The seed is the same and the clock has not been advanced, so neither may decide the identifier
  // alone.
  ASSERT_EQ(SipUtilRandomInit(42), kOk);
  EXPECT_NE(CallId(""), first);
}

TEST_F(Identifiers, ALongDrawDoesNotRepeatItself) {
  std::string random(6400, '\0');
  SipUtilGenRandomStr(random);
  std::set<std::string> pieces;
  for (size_t at = 0; at < random.size(); at += 32) pieces.insert(random.substr(at, 32));
  EXPECT_EQ(pieces.size(), 200U);
  EXPECT_EQ(std::set(random.begin(), random.end()).size(), 16U);
}

// A draw refills the words first when those left hold no more characters than it needs, and otherwise goes on with
// them.
TEST_F(Identifiers, RefillWhenTheWordsLeftAreTooFew) {
  constexpr uint32_t kSeed = 42;
  constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
  SipIsaac mirror;
  mirror.Seed({});
  std::string table;  // The first sixteen characters, which identifiers use.
  // Each word picks a character modulo 36. One already in the table gives way to the next free
  // one, and after z the search goes on at 0.
  for (uint32_t k = 0; table.size() < 16; ++k) {
    size_t position = (mirror.Results()[k] ^ kSeed) % kAlphabet.size();
    while (table.find(kAlphabet[position]) != std::string::npos) position = (position + 1) % kAlphabet.size();
    table += kAlphabet[position];
  }
  const auto wordOf = [&](std::string_view drawn) {
    uint32_t word = 0;
    // Eight characters make one word, lowest four bits first: table entry 3 as the second
    // character adds 0x30.
    for (size_t i = 0; i < 8; ++i) word |= static_cast<uint32_t>(table.find(drawn[i])) << (4 * i);
    return word;
  };
  mirror.Step();
  const SipIsaac::Words first = mirror.Results();
  mirror.Step();
  const SipIsaac::Words second = mirror.Results();

  const struct {
    uint32_t cursor;
    // After 254 words, two are left, or 16 characters, and a draw of 8 goes on with word 254.
    // After 255, the 8 characters left are no more than needed, so word 255 is skipped.
    uint32_t expected;
  } cases[] = {{254, first[254]}, {255, second[0]}};
  for (const auto& [cursor, expected] : cases) {
    SipUtilRandomSeed(kSeed, {});
    std::string before(8 * cursor, '\0');
    SipUtilGenRandomStr(before);
    // Drawn words differ from the mirror's by one fixed XOR, which the first word reveals.
    const uint32_t salt = wordOf(before) ^ first[0];
    std::string tag(8, '\0');
    SipUtilGenRandomStr(tag);
    EXPECT_EQ(wordOf(tag) ^ salt, expected) << cursor;
  }
}

TEST(Isaac, GivesThePublishedWordsForAZeroSeed) {
  SipIsaac isaac;
  isaac.Seed({});
  isaac.Step();
  EXPECT_EQ(isaac.Results()[0], 0xf650e4c8);
  EXPECT_EQ(isaac.Results()[1], 0xe448e96d);
}

}  // namespace
