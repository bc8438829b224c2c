/*
 * Sends queries to name servers that the tests start themselves and checks the records, the status
 * and the time to live. Each query gets a new reference number; the callback files its outcome and
 * answer under that number while the test waits for the answer to appear. The maps are shared with
 * the callbacks and guarded by one mutex. Since the waiting looks only at the last reference,
 * queries run one at a time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

#include "platform/dns/resolver.h"
#include "platform/os/address.h"
#include "support/dns_server.h"
#include "support/scripted_peer.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Dns : public testing::Test {
 protected:
  using Answer = std::vector<std::string>;

  void TearDown() override {
    // Stopping comes first, because the map is then cleared without the lock and no callback may
    // still be writing to it.
    JOV_NETB_DnsStop();
    answers.clear();
  }

  static Answer Addresses(const char* name, DnsFamily family, uint32_t timeout = kLongTimeout) {
    // The counter is never reset between tests, so a reference is not used twice and old entries
    // in outcomes do no harm.
    EXPECT_EQ(JOV_NETB_DnsGetIpByAsynResolve(name, family, timeout, OnAddresses, ++lastReference), kDnsStarted);
    return AwaitAnswer();
  }

  static Answer Targets(const char* name, uint32_t maxRecords) {
    EXPECT_EQ(JOV_NETB_DnsGetSrvByAsynResolve("sip", "udp", name, kLongTimeout, maxRecords, OnTargets, ++lastReference),
              kDnsStarted);
    return AwaitAnswer();
  }

  static void OnAddresses(std::string_view, std::span<const DnsIpRecord> records, const DnsOutcome& outcome,
                          uint32_t reference) {
    Answer answer;
    // The outcome must be noted before the answer is stored: the answer ends the wait, and the
    // test may read the outcome at once.
    Note(reference, outcome);
    for (const DnsIpRecord& record : records) {
      answer.push_back(
          ZELM_Inet_Ntop(record.enFamily == DnsFamily::Ipv6 ? OsIpFamily::V6 : OsIpFamily::V4, record.aucAddr));
    }
    Store(reference, answer);
  }

  static void OnTargets(std::string_view name, std::span<const DnsSrvRecord> records, const DnsOutcome& outcome,
                        uint32_t reference) {
    // The name that was looked up comes first, so an answer without records still has one element.
    Answer answer{std::string(name)};
    Note(reference, outcome);
    for (const DnsSrvRecord& record : records)
      answer.push_back(record.szTargetName + (":" + std::to_string(record.usPort)));
    Store(reference, answer);
  }

  static void Store(uint32_t reference, const Answer& answer) {
    const std::lock_guard lock(mutex);
    // emplace does not overwrite, so a second callback for the same query is caught here.
    EXPECT_TRUE(answers.emplace(reference, answer).second) << "answered twice";
  }

  static void Note(uint32_t reference, const DnsOutcome& outcome) {
    const std::lock_guard lock(mutex);
    outcomes[reference] = std::string(DnsStatusText(outcome.enStatus)) + " " + std::to_string(outcome.ulTtlSeconds);
  }

  // Like "NXDOMAIN 0" or "found 5".
  static std::string LastOutcome() {
    const std::lock_guard lock(mutex);
    return outcomes[lastReference];
  }

  static Answer AwaitAnswer() {
    // The lock is held only for each look at the map, so that the callback can get in between to
    // store its answer.
    EXPECT_TRUE(WaitUntil([] {
      const std::lock_guard lock(mutex);
      return answers.contains(lastReference);
    }));
    const std::lock_guard lock(mutex);
    return answers[lastReference];
  }

  static constexpr uint32_t kLongTimeout = 20;
  static inline std::mutex mutex;
  static inline std::map<uint32_t, Answer> answers;
  static inline std::map<uint32_t, std::string> outcomes;
  static inline uint32_t lastReference;
};

TEST_F(Dns, FindsAddressesAndServices) {
  // The last number of a service is its priority and the one before it the port. The records are
  // given as 30, 10, 20 and must come back sorted, lowest first; the limit of 2 then cuts off
  // third.test.
  const DnsServer server({DnsServer::Host("a.test", "127.0.0.7"), DnsServer::Host("a.test", "::1"),
                          DnsServer::Srv("_sip._udp.a.test", "third.test", 3, 30),
                          DnsServer::Srv("_sip._udp.a.test", "first.test", 1, 10),
                          DnsServer::Srv("_sip._udp.a.test", "second.test", 2, 20), "--srv-host=_sip._udp.none.test"});
  EXPECT_THAT(Addresses("a.test", DnsFamily::Ipv4), ElementsAre("127.0.0.7"));
  EXPECT_THAT(Addresses("a.test", DnsFamily::Ipv6), ElementsAre("::1"));
  EXPECT_THAT(Addresses("unknown.test", DnsFamily::Ipv4), IsEmpty());
  EXPECT_THAT(Targets("a.test", 2), ElementsAre("_sip._udp.a.test", "first.test:1", "second.test:2"));
  EXPECT_THAT(Targets("none.test", 2), ElementsAre("_sip._udp.none.test"));
}

// RFC 2181 section 8: the records of an answer last as long as the shortest of their times to live; a name reached
// through an alias, as long as the alias too.
TEST_F(Dns, SaysWhatTheNameServersSaidAndHowLongItLasts) {
  // Records last 5 seconds but the alias only 3, so a.test gives "found 5" and alias.test the
  // smaller "found 3". Failed lookups report 0, except for the explicit "no service" record, which
  // has a lifetime of its own.
  const DnsServer server({DnsServer::Ttl(5), DnsServer::Host("a.test", "127.0.0.7"), "--cname=alias.test,a.test,3",
                          DnsServer::Srv("_sip._udp.a.test", "a.test", 1), "--srv-host=_sip._udp.none.test"});
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { Addresses("a.test", DnsFamily::Ipv4); }, "found 5"},
      {[] { Addresses("alias.test", DnsFamily::Ipv4); }, "found 3"},
      {[] { Addresses("a.test", DnsFamily::Ipv6); }, "NODATA 0"},
      {[] { Addresses("unknown.test", DnsFamily::Ipv4); }, "NXDOMAIN 0"},
      {[] { Targets("a.test", 2); }, "found 5"},
      {[] { Targets("none.test", 2); }, "no service (target \".\") 5"},
      {[] { Targets("unknown.test", 2); }, "NXDOMAIN 0"},
  };
  for (const auto& [query, outcome] : cases) {
    SCOPED_TRACE(outcome);
    query();
    EXPECT_EQ(LastOutcome(), outcome);
  }
}

TEST_F(Dns, TellsAFailingServerFromAMissingName) {
  // 2 and 3 are the DNS response codes for a server failure and for a name that does not exist.
  // Both give an empty answer, so only the outcome tells them apart.
  for (const auto& [code, outcome] : {std::pair<uint8_t, std::string>(2, "SERVFAIL or REFUSED 0"), {3, "NXDOMAIN 0"}}) {
    const FailingNameServer server(code);
    EXPECT_THAT(Addresses("a.test", DnsFamily::Ipv4), IsEmpty());
    EXPECT_EQ(LastOutcome(), outcome);
    EXPECT_THAT(Targets("a.test", 2), ElementsAre("_sip._udp.a.test"));
    EXPECT_EQ(LastOutcome(), outcome);
  }
}

TEST_F(Dns, ASilentServerGivesOneEmptyAnswerAndStoppingGivesNone) {
  const ScriptedPeer silent;
  // The resolver is pointed at a peer that receives the query and never replies, so only the
  // timeout can end it.
  setenv("SIP_DNS_SERVERS", silent.HostPort().c_str(), 1);
  EXPECT_THAT(Addresses("a.test", DnsFamily::Ipv4, 0), IsEmpty());

  JOV_NETB_DnsGetIpByAsynResolve("b.test", DnsFamily::Ipv4, kLongTimeout, OnAddresses, ++lastReference);
  // The second query is still waiting when the resolver stops. It must be dropped without a
  // callback, which leaves the first answer as the only one.
  JOV_NETB_DnsStop();
  EXPECT_EQ(answers.size(), 1U);
}

}  // namespace
