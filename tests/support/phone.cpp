#include "support/phone.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::vector<std::string> Arguments(const PhoneOptions& options) {
  std::vector<std::string> arguments = {BuiltFile("phone"), "--listen",
                                        options.address + ":" + std::to_string(options.port)};
  arguments.insert(arguments.end(), {"--user", options.user, "--transport", options.transport});
  for (const std::string& server : options.servers) arguments.insert(arguments.end(), {"--server", server});
  if (std::getenv("UCSIP_TEST_LOG") != nullptr) arguments.emplace_back("--verbose");
  arguments.insert(arguments.end(), options.more.begin(), options.more.end());
  return arguments;
}

std::vector<std::string> Environment(const PhoneOptions& options) {
  std::vector<std::string> environment = options.environment;
  environment.push_back("PHONE_PASSWORD=" + options.password);
  return environment;
}

}  // namespace

Phone::Phone(const PhoneOptions& options) : ChildProcess(Arguments(options), Environment(options)), port(options.port) {
  EXPECT_TRUE(Says("ready")) << Output();
}
