// The README's shortest host, built from the README's own text, registers with the demo's registrar.

#include <gmock/gmock.h>

#include <cstdlib>

#include "support/real_peers.h"

namespace {

using testing::HasSubstr;

// With the wrong password the registrar challenges each answer, and the host hears its last word, not one of ours.
TEST(ReadmeHost, RegistersWithTheDemosRegistrarOrHearsWhyNot) {
  const Kamailio server;
  const std::pair<std::string, std::string> rows[] = {{Kamailio::kPassword, "line 0: result 0"},
                                                      {"wrong", "line 0: result 401"}};
  // The host exits with what came after its result still in its pipe, where the leak checker sees no pointer to it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string keepsQueued =
      "ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
  for (const auto& [password, report] : rows) {
    ChildProcess host({BuiltFile("readme_host"), std::to_string(server.port)}, {"PASSWORD=" + password, keepsQueued});
    EXPECT_EQ(host.AwaitExit(), 0) << host.Output() << server.Output();
    EXPECT_THAT(host.Output(), HasSubstr(report)) << server.Output();
  }
}

}  // namespace
