/*
 * Drives a line through registration against scripted servers and turns the host's callbacks into
 * short texts in one list. Begin starts the library and asks for a registration. The helpers that
 * fetch a request read it through Next, which drops retransmissions, and TakeReports lets the
 * library settle before it empties the list. Only ArrivesAfter moves the clock here.
 */
#include "fixture.h"

#include <utility>

RegistrationTest::RegistrationTest() {
  account.ulRegExpires = 120;
  host.On<&SipCallFnS::pfnRegisterResult>(
      [this](uint32_t, uint32_t result, const char*) { reports.push_back("result " + std::to_string(result)); });
  host.On<&SipCallFnS::pfnUnregisterResult>(
      [this](uint32_t, uint32_t result) { reports.push_back("unregistered " + std::to_string(result)); });
  host.On<&SipCallFnS::pfnRegServerChanged>([this](uint32_t) { reports.push_back("moved"); });
  host.On<&SipCallFnS::pfnMaySwitchServer>([this](uint32_t) { return maySwitch; });
}

void RegistrationTest::Begin() {
  ASSERT_EQ(Start(), SIP_E_OK);
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
}

PeerMessage RegistrationTest::Next(ScriptedPeer& server, std::chrono::milliseconds limit) {
  PeerMessage request;
  // A retransmission repeats the Via of its request, branch included, so a Via already in the set
  // is skipped. An empty message ends the loop as well, which is how a timeout reaches the caller.
  do {
    request = server.Receive("REGISTER", limit);
  } while (request && !seenVias_.insert(request.Header("Via")).second);
  return request;
}

PeerMessage RegistrationTest::Await(ScriptedPeer& server) {
  const PeerMessage request = Next(server, kPatience);
  EXPECT_TRUE(request) << "no REGISTER came";
  return request;
}

PeerMessage RegistrationTest::Arrived(ScriptedPeer& server) {
  Settle();
  return Next(server, 0ms);
}

PeerMessage RegistrationTest::Answer(ScriptedPeer& server, std::string_view status, const HeaderLines& headers) {
  const PeerMessage request = Await(server);
  if (request) server.Respond(request, status, headers);
  Settle();
  return request;
}

PeerMessage RegistrationTest::ArrivesAfter(std::chrono::milliseconds time, ScriptedPeer& server) {
  // For 60 s the clock stops at 59999 ms, where nothing may have come yet, and then takes the last
  // millisecond.
  clock.Advance(time - 1ms);
  EXPECT_FALSE(Arrived(server)) << "before " << time.count() << " ms";
  clock.Advance(1ms);
  const PeerMessage request = Arrived(server);
  EXPECT_TRUE(request) << "after " << time.count() << " ms";
  return request;
}

void RegistrationTest::Respond(const PeerMessage& request, std::string_view status, const HeaderLines& headers) {
  if (request) peer.Respond(request, status, headers);
  Settle();
}

std::vector<std::string> RegistrationTest::TakeReports() {
  Settle();
  return std::exchange(reports, {});
}

uint32_t RegistrationTest::State() {
  uint32_t state = UINT32_MAX;
  EXPECT_EQ(SIP_GetLineRegState(0, &state, nullptr), SIP_E_OK);
  return state;
}

uint32_t RegistrationTest::ServerIndex() {
  uint32_t state = 0;
  uint32_t index = UINT32_MAX;
  SIP_GetLineRegState(0, &state, &index);
  return index;
}
