// The README's shortest host, built from the README's own text, registers with the demo's registrar.

#include <gmock/gmock.h>

#include "support/real_peers.h"

namespace {

using testing::HasSubstr;

// With the wrong password the registrar challenges each answer, and the host hears its last word, not one of ours.
TEST(ReadmeHost, RegistersWithTheDemosRegistrarOrHearsWhyNot) {
  const Kamailio server;
  const std::pair<std::string, std::string> rows[] = {{Kamailio::kPassword, "line 0: result 0"},
                                                      {"wrong", "line 0: result 401"}};
  for (const auto& [password, report] : rows) {
    ChildProcess host({BuiltFile("readme_host"), std::to_string(server.port)}, {"PASSWORD=" + password});
    EXPECT_EQ(host.AwaitExit(), 0) << host.Output() << server.Output();
    EXPECT_THAT(host.Output(), HasSubstr(report)) << server.Output();
  }
}

}  // namespace
