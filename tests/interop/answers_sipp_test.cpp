// What the example host puts in its answers, as SIPp reads them.

#include <gtest/gtest.h>

#include "support/phone.h"

namespace {

class AnswersToSipp : public testing::TestWithParam<std::string> {
 protected:
  static bool IsTcp() { return GetParam() == "tcp"; }

  // The phone is the scenario's peer; both must end well.
  static void Run(const std::string& scenario) {
    Phone phone({.user = "service", .transport = GetParam(), .more = {"--auto-answer"}});
    Sipp sipp = Sipp::Client(scenario, phone.port, IsTcp());
    EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
    EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  }
};

TEST_P(AnswersToSipp, NameTheSourceBesideRport) { Run("asks_for_rport"); }

TEST_P(AnswersToSipp, SayWhatOptionsAskAbout) { Run("asks_what_is_supported"); }

// RFC 3428 section 7, RFC 3261 section 12.2.2 and RFC 6665 section 4.1.3: what nobody hears of gets no 200.
TEST_P(AnswersToSipp, RefuseWhatNoOneHears) { Run("sends_what_no_one_hears"); }

TEST_P(AnswersToSipp, InACallCarryFromAndToAsTheyCame) { Run("words_its_dialog_anew"); }

INSTANTIATE_TEST_SUITE_P(Transports, AnswersToSipp, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

}  // namespace
