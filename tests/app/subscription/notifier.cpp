/*
 * Scripts the notifier's side of a subscription against the library and records what the host
 * hears as plain texts. The constructor turns host callbacks into entries of `events`. Subscribe
 * draws out a SUBSCRIBE, Grant or Answer replies to it, and Send or Notify then builds requests in
 * the same dialog from that SUBSCRIBE's headers. Answering and sending end with Settle, so a test
 * can check `events` right afterwards.
 */
#include "notifier.h"

#include "app/core/manager_pool.h"
#include "support/event_line.h"
#include "ua/subscription/entries.h"

SubscriptionTest::SubscriptionTest() {
  // Makes a handler that drops the line number and writes the remaining arguments after `name`. It
  // keeps only the pointer, so the name must outlive the fixture, as a literal does.
  const auto as = [this](const char* name) {
    return [this, name](uint32_t, auto... arguments) { events.push_back(EventLine(name, arguments...)); };
  };
  host.On<&SipCallFnS::pfnAsFeatureSubResult>(as("as-feature-result"));
  host.On<&SipCallFnS::pfnUaProfileSubResult>(as("ua-profile-result"));
  host.On<&SipCallFnS::pfnCallInfoSubResult>(as("call-info-result"));
  host.On<&SipCallFnS::pfnCallInfoUnsubResult>(as("call-info-ended"));
  host.On<&SipCallFnS::pfnLineSeizeSubResult>(as("line-seize-result"));
  host.On<&SipCallFnS::pfnLineSeizeUnsubResult>(as("line-seize-ended"));
  host.On<&SipCallFnS::pfnMessageSummarySubResult>(as("summary-result"));
  host.On<&SipCallFnS::pfnDialogSubResult>(as("dialog-result"));
  host.On<&SipCallFnS::pfnPresenceSubResult>(as("presence-result"));
  host.On<&SipCallFnS::pfnOwnPresenceSubResult>(as("own-presence-result"));
  host.On<&SipCallFnS::pfnNetAddrSubResult>(as("net-address-result"));
  host.On<&SipCallFnS::pfnCallCompletionSubResult>(as("completion-result"));
  host.On<&SipCallFnS::pfnLineSeizeNotify>(as("line-seize"));
  host.On<&SipCallFnS::pfnCallCompletion>(as("completion"));
  host.On<&SipCallFnS::pfnServiceRights>(as("rights"));
  host.On<&SipCallFnS::pfnUaProfile>(as("profile"));
  host.On<&SipCallFnS::pfnAuthTypeNotify>(as("auth-type"));
  host.On<&SipCallFnS::pfnEndDirectorySubscription>(as("directory-end"));
  host.On<&SipCallFnS::pfnLogOut>(as("log-out"));
  // All contacts go into one text, since each pass uses the text so far as the name for the next.
  // A count of 0 leaves plain "presence".
  host.On<&SipCallFnS::pfnPresenceNotify>([this](uint32_t, const SipPresenceNotify* notice) {
    std::string event = "presence";
    for (const SipPresenceContact& contact : std::span(notice->pastContacts, notice->ulCount)) {
      event = EventLine(event, contact.aszAccount, contact.enStatus);
    }
    events.push_back(event);
  });
  // Only the first entry is written, whatever the count says.
  host.On<&SipCallFnS::pfnMessageSummary>([this](uint32_t, uint32_t count, const SipMsgSummary* summary) {
    const SipMsgSummaryEntry& first = summary->astEntry[0];
    events.push_back(EventLine("summary", count, first.ulNew, first.ulOld, first.ulNewUrgent, first.ulOldUrgent));
  });
}

PeerMessage SubscriptionTest::Subscribe(uint32_t type, const void* parameter) {
  // The state query fails as long as the line is not up, which is how a first call is told from
  // later ones.
  if (uint32_t state = 0; SIP_GetSubState(0, type, &state) != SIP_E_OK) Register();
  const uint32_t result = SIP_Subscribe(0, type, parameter);
  EXPECT_EQ(result, SIP_E_OK);
  return result == SIP_E_OK ? peer.Receive("SUBSCRIBE") : PeerMessage{};
}

void SubscriptionTest::Answer(const PeerMessage& request, std::string_view status, const HeaderLines& headers) {
  peer.Respond(request, status, headers);
  Settle();
}

void SubscriptionTest::Grant(const PeerMessage& request, uint32_t seconds) {
  Answer(request, "200 OK", {"Contact: <sip:notifier@" + peer.HostPort() + ">", "Expires: " + Word(seconds)});
}

PeerMessage SubscriptionTest::Establish(uint32_t type, const void* parameter, uint32_t seconds) {
  const PeerMessage request = Subscribe(type, parameter);
  Grant(request, seconds);
  events.clear();
  return request;
}

// The roles turn round here: the To of the SUBSCRIBE becomes our From with the peer's tag, and its
// From, which carries the library's tag, becomes our To.
std::vector<int> SubscriptionTest::Send(const PeerMessage& subscribe, const std::string& method, HeaderLines headers,
                                        std::string_view body) {
  // One counter serves all dialogs of a test, so both the branch and the CSeq are new for each
  // request.
  const std::string number = Word(++sequence_);
  headers.insert(headers.begin(),
                 {"Via: SIP/2.0/UDP " + sender->HostPort() + ";branch=z9hG4bK-notifier" + number, "Max-Forwards: 70",
                  "From: <" + UriOf(subscribe.Header("To")) + ">;tag=peer", "To: " + subscribe.Header("From"),
                  "Call-ID: " + subscribe.Header("Call-ID"), "CSeq: " + number + " " + method});
  sender->SendUdp(port, SipText(method + " " + UriOf(subscribe.Header("Contact")) + " SIP/2.0", headers, body));
  Settle();
  std::vector<int> statuses;
  for (const PeerMessage& message : sender->Received()) {
    // The peer also keeps requests and earlier answers; a status and this CSeq single out the
    // answers to this request.
    if (message.Status() != 0 && message.Sequence() == sequence_) statuses.push_back(message.Status());
  }
  return statuses;
}

void SubscriptionTest::Notify(const PeerMessage& subscribe, const std::string& state, const std::string& type,
                              std::string_view body, HeaderLines headers) {
  headers.insert(headers.end(), {"Event: " + subscribe.Header("Event"), "Subscription-State: " + state,
                                 "Contact: <sip:notifier@" + peer.HostPort() + ">"});
  if (!type.empty()) headers.push_back("Content-Type: " + type);
  EXPECT_THAT(Send(subscribe, "NOTIFY", headers, body), testing::ElementsAre(200));
}

uint32_t SubscriptionTest::StateOf(uint32_t type) {
  uint32_t state = UINT32_MAX;
  EXPECT_EQ(SIP_GetSubState(0, type, &state), SIP_E_OK);
  return state;
}

size_t SubscriptionTest::Held() {
  // The larger count is 0 only when both holders are empty, and a sum would count twice what both
  // hold.
  return std::max<size_t>(SipMngIds(SipMngType::Subscription).size(), SipUaSumGetNumOfAllocSubsCb(0));
}
