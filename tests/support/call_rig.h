// The host's side of calls in tests, and the scripted peer's side of their dialogs.
#pragma once

#include <ucsip/call.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/library.h"
#include "support/media_caps.h"

// A header line for CallRig::PeerSends.
inline const std::string kNoContact = "Contact:";

// One call, and its dialog as the peer knows it.
struct TestCall {
  uint32_t id = 0;
  uint32_t appId = 0;
  PeerMessage invite;  // Whoever sent it.
  PeerMessage answer;  // Our 200, for a call from the peer.

  std::string callId;
  std::string peerEnd;  // The From and To of the peer's requests.
  std::string libraryEnd;
  std::string target;  // Their Request-URI.
  uint32_t peerSequence = 0;
};

// Fills the slots that ask for media settings and ports, and those that open and close a channel.
void AnswerMediaQuestions(TestHost& host);

// Answers the media slots as a working host does, and writes each call report into `events`:
//
//   "incoming"             "ringing 1 180"            "redirect 1 2000"     "forwarded 1 2000 3000"
//   "connected 1"          "over 1 486 1"             "modified 1 0 1"      "modify-request 1 6 0"
//   "modify-cancelled 1"   "transfer-request 1 2 30"  "refer-accepted 1"    "transfer-result 1 1 0"
//   "replaced 1 2"
//
// The first number is the host's handle, which counts from 1; the others are the slot's arguments. A test that fills
// one of these slots itself replaces the rig's handler. It works beside any fixture that is a LibraryRig.
class CallRig {
 public:
  // Gives line 0 the number "service", unless it has one.
  explicit CallRig(LibraryRig& library);

  // ---- Calls to the peer ----

  // A direct call to service@<peer>.
  SipCallParam DirectCall() const;
  // Sets a call up on line 0, with `caps`, but does not start it.
  TestCall SetUpCall();
  // Starts one and waits for its INVITE.
  TestCall Dial(const SipCallParam& param);
  TestCall Dial() { return Dial(DirectCall()); }
  // The peer answers `call.invite` with its Contact and, if there is a body, its Content-Type. Then all settles.
  void PeerAnswers(TestCall& call, std::string_view status, HeaderLines headers = {}, std::string_view sdp = {},
                   std::string_view tag = "peer");
  // Dials, lets the peer answer 200 and takes the ACK. `events` is cleared.
  TestCall PlaceCall(const SipCallParam& param);
  TestCall PlaceCall() { return PlaceCall(DirectCall()); }

  // ---- Calls from the peer ----

  // The peer sends an INVITE from "Bob" <sip:bob@peer> to line 0's number, and all settles; `id` stays 0 unless it was
  // reported. The call has been given its handle. A From, To or Contact among `headers` replaces the usual one.
  TestCall PeerInvites(const HeaderLines& headers, std::string_view sdp);
  TestCall PeerInvites(const HeaderLines& headers = {}) { return PeerInvites(headers, PeerSdp()); }
  // The host accepts with `caps`, and the peer acknowledges the 200, with an answer if one is given.
  void Accept(TestCall& call, std::string_view ackSdp = {});
  // Both of these. `events` is cleared.
  TestCall AcceptCall(const HeaderLines& headers = {});
  void PeerCancels(const TestCall& call, const HeaderLines& headers = {});

  // ---- In a dialog ----

  // The peer sends a request, and all settles. A body without a Content-Type is SDP. An ACK repeats the last CSeq, and
  // is one for a 2xx. kNoContact among `headers` leaves the Contact out. Returns what was sent.
  PeerMessage PeerSends(TestCall& call, std::string_view method, const HeaderLines& headers = {},
                        std::string_view body = {});
  // The peer answers a request of ours, as in PeerAnswers.
  void PeerResponds(const PeerMessage& request, std::string_view status, HeaderLines headers = {},
                    std::string_view body = {}, std::string_view tag = "peer");
  // The peer acknowledges a final response other than 2xx to its `invite`.
  void PeerAcknowledgesFailure(const PeerMessage& invite, const PeerMessage& response);
  // The peer, as transferor, answers the next progress NOTIFY. Gives its state and sipfrag status, such as
  // "active 180", or "none" when none came.
  std::string PeerTakesTransferProgress();

  // PCMA, PCMU and telephone events, in a new version each time.
  std::string PeerSdp(std::string_view direction = "sendrecv");
  std::string PeerContact() const;

  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  HostCaps caps;                            // PCMA, PCMU and telephone events.
  int peerConnection = -1;                  // The peer's TCP connection that its requests go on, or -1 for UDP.
  std::string peerStreamTransport = "TCP";  // What the Via of its requests on that connection says.
  std::vector<std::string> events;
  std::vector<std::string> mediaEvents;  // "open 1" and "close 1" for the requests; "channel 1 0 1" for medium and way.
  std::map<uint32_t, uint32_t> connectionIds;  // By the host's handle.
  SipConnectionInfo lastIncoming{};
  SipConnectionInfo lastConnected{};
  SipRingInfo lastRing{};

 private:
  void AnswerMediaSlots();
  void RecordCallReports();
  void RepeatInviteAs(const PeerMessage& invite, std::string_view method, std::string_view to, HeaderLines headers);

  LibraryRig& library_;
  uint32_t lastAppId_ = 0;
  uint32_t serial_ = 0;  // For branches, Call-IDs and SDP versions.
};

// Change `config` if need be, then call Start.
class CallTest : public LibraryTest, public CallRig {
 protected:
  CallTest() : CallRig(static_cast<LibraryRig&>(*this)) {}
  // Before the rig goes, since stopping may report to it.
  ~CallTest() override { Stop(); }
};
