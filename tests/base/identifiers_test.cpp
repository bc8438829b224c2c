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

TEST(Isaac, GivesThePublishedWordsForAZeroSeed) {
  SipIsaac isaac;
  isaac.Seed({});
  isaac.Step();
  EXPECT_EQ(isaac.Results()[0], 0xf650e4c8);
  EXPECT_EQ(isaac.Results()[1], 0xe448e96d);
}

}  // namespace
