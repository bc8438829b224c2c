// The example host publishes to Kamailio's presence server, and is notified by it.

#include <gmock/gmock.h>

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

// A phone watches another user's presence through the server's list that is named after that user; the demo's
// registrar serves the list as the user's own presence.
TEST(PresenceWithKamailio, AWatcherSeesAnotherUsersStatus) {
  const Kamailio server({.presence = true, .trace = true});
  Phone publisher({.user = "2000", .servers = {server.HostPort()}});
  Phone watcher({.user = "1000", .servers = {server.HostPort()}, .more = {"--watch", "2000"}});
  const auto outputs = [&] { return publisher.Output() + "--\n" + watcher.Output() + "--\n" + server.Output(); };
  ASSERT_TRUE(publisher.Says("registered") && watcher.Says("registered")) << outputs();
  ASSERT_TRUE(watcher.Does("subscribe contacts", "subscribed")) << outputs();
  EXPECT_THAT(server.Output(), testing::HasSubstr("SUBSCRIBE sip:rls_2000@")) << outputs();
  for (const std::string status : {"busy", "online"}) {
    publisher.WriteLine("publish " + status);
    ASSERT_TRUE(watcher.Says("presence 2000 " + status)) << outputs();
  }
  EXPECT_EQ(publisher.Quit(), 0) << outputs();
  EXPECT_EQ(watcher.Quit(), 0) << outputs();
}

// The text of the first message in the trace that begins so, up to the next message.
std::string TracedMessage(const std::string& trace, const std::string& beginning) {
  const size_t at = trace.find(beginning);
  return at == std::string::npos ? std::string() : trace.substr(at, trace.find("TRACE", at) - at);
}

// The PUBLISH names the phone as every other request does; a registrar that serves no presence refuses it with 489,
// saying what it does serve, and the phone tells of that refusal.
TEST(PresenceWithoutAServer, HearsThePublicationRefused) {
  const Kamailio server({.trace = true});
  Phone phone({.servers = {server.HostPort()}});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << server.Output();
  EXPECT_TRUE(phone.Does("publish online", "publish-failed 489")) << phone.Output() << server.Output();
  const std::string trace = server.Output();
  EXPECT_THAT(TracedMessage(trace, "PUBLISH sip:"), testing::HasSubstr("User-Agent: ucsip-phone\r\n")) << trace;
  EXPECT_THAT(TracedMessage(trace, "SIP/2.0 489"), testing::HasSubstr("Allow-Events: ")) << trace;
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

INSTANTIATE_TEST_SUITE_P(Transports, PresenceWithKamailio, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

}  // namespace
