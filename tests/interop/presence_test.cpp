// The example host publishes to Kamailio's presence server, and is notified by it.

#include <gtest/gtest.h>

#include "platform/util/text.h"
#include "support/phone.h"

namespace {

class PresenceWithKamailio : public testing::TestWithParam<std::string> {};

TEST_P(PresenceWithKamailio, ASubscriberSeesEachPublishedStatus) {
  const Kamailio server({.presence = true, .trace = true});
  Phone publisher({.servers = {server.HostPort()}, .transport = GetParam()});
  Phone watcher({.servers = {server.HostPort()}, .transport = GetParam()});
  const auto outputs = [&] { return publisher.Output() + "--\n" + watcher.Output() + "--\n" + server.Output(); };
  ASSERT_TRUE(publisher.Says("registered") && watcher.Says("registered")) << outputs();

  ASSERT_TRUE(watcher.Does("subscribe presence", "subscribed")) << outputs();
  for (const std::string status : {"busy", "online", "dnd"}) {
    publisher.WriteLine("publish " + status);
    ASSERT_TRUE(watcher.Says("presence 1000 " + status)) << outputs();
  }

  // Without a publication, the server's next NOTIFY has no document.
  const size_t seen = server.Output().size();
  publisher.WriteLine("publish none");
  const auto isWithdrawn = [&] {
    const std::string trace = server.Output().substr(seen);
    const size_t notify = trace.rfind("NOTIFY sip:");
    return notify != std::string::npos && ContainsText(trace, "Expires: 0") &&
           ContainsText(trace.substr(notify), "200 OK") && !ContainsText(trace.substr(notify), "<note");
  };
  EXPECT_TRUE(WaitUntil(isWithdrawn)) << outputs();
  EXPECT_EQ(publisher.Quit(), 0) << outputs();
  EXPECT_EQ(watcher.Quit(), 0) << outputs();
}

INSTANTIATE_TEST_SUITE_P(Transports, PresenceWithKamailio, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

}  // namespace
