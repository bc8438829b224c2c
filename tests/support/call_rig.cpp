/*
 * Each call is followed from both sides in one TestCall: the library's functions are called as a
 * host would, and the scripted peer sends and answers messages step by step. The slots filled by
 * the constructor turn the library's reports into lines in `events` and `mediaEvents`, and
 * `connectionIds` leads from the host's handle to the library's id. The dialog fields are filled
 * by PeerAnswers, or by PeerInvites and Accept, and PeerSends builds later requests from them, so
 * those come first.
 */
#include "support/call_rig.h"

#include <ucsip/media_channel.h>
#include <ucsip/transfer.h>

#include <algorithm>
#include <cstring>

#include "platform/util/text.h"
#include "support/event_line.h"

namespace {

bool HasHeader(const HeaderLines& headers, std::string_view name) {
  return std::ranges::any_of(headers,
                             [&](const std::string& line) { return line.starts_with(std::string(name) + ":"); });
}

// The name is what precedes the colon, so a bare "Contact:" counts as given and holds back the
// usual Contact.
void AddUnlessGiven(HeaderLines& headers, const std::string& line) {
  if (!HasHeader(headers, line.substr(0, line.find(':')))) headers.push_back(line);
}

}  // namespace

void AnswerMediaQuestions(TestHost& host) {
  host.On<&SipCallFnS::pfnGetMediaConfig>(
      [](SipMediaCfg* media) { media->stMediaAddr.enVersion = SIP_E_MEDIA_IP_NONE; });
  host.On<&SipCallFnS::pfnGetLocalRtpPort>(
      [](uint32_t, uint32_t medium, const SipcIpAddr*, uint16_t* rtp, uint16_t* rtcp) {
        *rtp = static_cast<uint16_t>(40000 + 2 * medium);
        *rtcp = static_cast<uint16_t>(*rtp + 1);
      });
  host.On<&SipCallFnS::pfnOpenChannel>([](uint32_t, const SipChanParam*) {});
  host.On<&SipCallFnS::pfnCloseChannel>([](uint32_t, uint32_t, uint32_t) {});
}

CallRig::CallRig(LibraryRig& library) : library_(library) {
  auto& number = library.config->astAccount[0].aszNumber;
  if (TextOf(number).empty()) CopyText(number, "service");
  caps.Pcma().Pcmu().Dtmf();
  AnswerMediaSlots();
  RecordCallReports();
}

void CallRig::AnswerMediaSlots() {
  TestHost& host = library_.host;
  AnswerMediaQuestions(host);
  // Replaces the silent handler that AnswerMediaQuestions has just set, so this has to come after
  // it.
  host.On<&SipCallFnS::pfnOpenChannel>([this](uint32_t appId, const SipChanParam* channel) {
    mediaEvents.push_back(EventLine("channel", appId, channel->enMedia, channel->enDir));
  });
  host.On<&SipCallFnS::pfnOpenChannelRequest>([this](uint32_t appId) {
    mediaEvents.push_back(EventLine("open", appId));
    // A handle missing from the map would give id 0, so SetUpCall and the pfnIncomingCall handler
    // enter theirs there.
    return SIP_OpenLogicChannel(connectionIds[appId]);
  });
  host.On<&SipCallFnS::pfnCloseChannelRequest>([this](uint32_t appId) {
    mediaEvents.push_back(EventLine("close", appId));
    SIP_CloseLogicChannel(connectionIds[appId]);
  });
}

void CallRig::RecordCallReports() {
  TestHost& host = library_.host;
  // The slot's arguments, whatever their number, follow the name: 1, 486 and 1 given to
  // pfnCallOver make "over 1 486 1".
  const auto recordAs = [this](const char* name) {
    return [this, name](auto... arguments) { events.push_back(EventLine(name, arguments...)); };
  };
  host.On<&SipCallFnS::pfnIncomingCall>([this](const SipConnectionInfo* info) {
    lastIncoming = *info;
    connectionIds[++lastAppId_] = info->ulConnectionId;
    SIP_SynAppId(info->ulConnectionId, lastAppId_);
    events.push_back("incoming");
  });
  host.On<&SipCallFnS::pfnRemoteRing>([this](uint32_t appId, const SipRingInfo* ring, const char*) {
    lastRing = *ring;
    events.push_back(EventLine("ringing", appId, static_cast<uint32_t>(ring->lStausCode)));
  });
  host.On<&SipCallFnS::pfnCallForwarded>([this](uint32_t, uint32_t appId, const SipForwardList* list) {
    std::string event = EventLine("forwarded", appId);
    // Each round appends one number to the line so far: "forwarded 1", "forwarded 1 2000",
    // "forwarded 1 2000 3000".
    for (uint32_t i = 0; i < list->ulCount; ++i) event = EventLine(event, list->aaszNumber[i]);
    events.push_back(event);
  });
  host.On<&SipCallFnS::pfnCallConnected>([this](uint32_t appId, const SipConnectionInfo* info) {
    lastConnected = *info;
    events.push_back(EventLine("connected", appId));
  });
  host.On<&SipCallFnS::pfnRemoteModifyRequest>(
      [this](uint32_t appId, uint32_t aim, uint32_t notice, const SipConfParam*) {
        events.push_back(EventLine("modify-request", appId, aim, notice));
      });
  host.On<&SipCallFnS::pfnRemoteRedirect>(recordAs("redirect"));
  host.On<&SipCallFnS::pfnCallOver>(recordAs("over"));
  host.On<&SipCallFnS::pfnModifyResult>(recordAs("modified"));
  host.On<&SipCallFnS::pfnModifyCancel>(recordAs("modify-cancelled"));
  host.On<&SipCallFnS::pfnReferAccepted>(recordAs("refer-accepted"));
  host.On<&SipCallFnS::pfnTransferResult>(recordAs("transfer-result"));
  host.On<&SipCallFnS::pfnConnectionReplaced>(recordAs("replaced"));
  host.On<&SipCallFnS::pfnRemoteTransferRequest>([this](uint32_t appId, const SipDstInfo* target) {
    events.push_back(EventLine("transfer-request", appId, target->enTransferType, target->stCallParam.aszRemoteNum));
  });
}

SipCallParam CallRig::DirectCall() const {
  SipCallParam param{};
  param.enAim = SIP_E_CALLAIM_IP;
  CopyText(param.aszRemoteNum, "service@" + library_.peer.HostPort());
  return param;
}

TestCall CallRig::SetUpCall() {
  TestCall call{.appId = ++lastAppId_};
  EXPECT_EQ(SIP_SetupCall(call.appId, 0, &call.id), SIP_E_OK);
  EXPECT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
  connectionIds[call.appId] = call.id;
  return call;
}

TestCall CallRig::Dial(const SipCallParam& param) {
  TestCall call = SetUpCall();
  const uint32_t result = SIP_StartCall(call.id, &param);
  EXPECT_EQ(result, SIP_E_OK);
  // There is no INVITE to wait for when the start failed, so the caller gets a TestCall whose
  // `invite` is empty and can test for that.
  if (result != SIP_E_OK) return call;
  call.invite = library_.peer.Receive("INVITE");
  EXPECT_TRUE(call.invite) << "no INVITE came";
  return call;
}

void CallRig::PeerAnswers(TestCall& call, std::string_view status, HeaderLines headers, std::string_view sdp,
                          std::string_view tag) {
  // The library is the caller here, so the INVITE's From is its own end, and the To, with the tag
  // this answer carries, is the peer's. The peer's later requests swap them.
  call.callId = call.invite.Header("Call-ID");
  call.peerEnd = call.invite.Header("To") + ";tag=" + std::string(tag);
  call.libraryEnd = call.invite.Header("From");
  call.target = UriOf(call.invite.Header("Contact"));
  PeerResponds(call.invite, status, std::move(headers), sdp, tag);
}

TestCall CallRig::PlaceCall(const SipCallParam& param) {
  TestCall call = Dial(param);
  if (!call.invite) return call;
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_TRUE(library_.peer.Receive("ACK")) << "no ACK came";
  EXPECT_THAT(TakeEvents(), testing::Contains(EventLine("connected", call.appId)));
  return call;
}

TestCall CallRig::PeerInvites(const HeaderLines& headers, std::string_view sdp) {
  TestCall call;
  call.callId = "call-" + std::to_string(++serial_);
  call.target = "sip:" + std::string(library_.config->astAccount[0].aszNumber) + "@127.0.0.1:" + Word(library_.port);
  call.peerEnd = "\"Bob\" <sip:bob@" + library_.peer.HostPort() + ">;tag=peer";
  // There is no tag yet: the library chooses its own in the response, and Accept takes it over.
  call.libraryEnd = "<" + call.target + ">";
  const uint32_t appIdBefore = lastAppId_;
  call.invite = PeerSends(call, "INVITE", headers, sdp);
  // `headers` may have replaced the From, and later requests have to carry the one that was sent.
  call.peerEnd = call.invite.Header("From");
  // The pfnIncomingCall handler raises lastAppId_, so an unchanged value means that the INVITE was
  // not reported, and both id and appId stay 0.
  if (lastAppId_ != appIdBefore) {
    call.appId = lastAppId_;
    call.id = connectionIds[call.appId];
  }
  return call;
}

void CallRig::Accept(TestCall& call, std::string_view ackSdp) {
  EXPECT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
  ASSERT_EQ(SIP_AccpetConnection(call.appId, call.id), SIP_E_OK);
  call.answer = library_.peer.Receive("200 INVITE");
  ASSERT_TRUE(call.answer) << "no 200 came";
  // The 200 brings the library's tag and Contact, which the ACK and later requests in the dialog
  // need, so both are taken before the ACK goes out.
  call.libraryEnd = call.answer.Header("To");
  call.target = UriOf(call.answer.Header("Contact"));
  PeerSends(call, "ACK", {}, ackSdp);
}

TestCall CallRig::AcceptCall(const HeaderLines& headers) {
  TestCall call = PeerInvites(headers);
  Accept(call);
  EXPECT_THAT(TakeEvents(), testing::Contains(EventLine("connected", call.appId)));
  return call;
}

void CallRig::PeerCancels(const TestCall& call, const HeaderLines& headers) {
  RepeatInviteAs(call.invite, "CANCEL", call.invite.Header("To"), headers);
}

std::string CallRig::PeerTakesTransferProgress() {
  const PeerMessage notify = library_.peer.Receive("NOTIFY");
  if (!notify) return "none";
  PeerResponds(notify, "200 OK");
  const std::string state = notify.Header("Subscription-State");
  // A state of "active;expires=60" is cut to "active". From a body starting with "SIP/2.0 180
  // Ringing", 7 characters are skipped and the 4 of " 180" taken, which gives "active 180".
  return state.substr(0, state.find(';')) + notify.Body().substr(strlen("SIP/2.0"), strlen(" 180"));
}

void CallRig::PeerAcknowledgesFailure(const PeerMessage& invite, const PeerMessage& response) {
  // The To comes from the response, since that carries the tag which the INVITE's lacks.
  RepeatInviteAs(invite, "ACK", response.Header("To"), {});
}

void CallRig::RepeatInviteAs(const PeerMessage& invite, std::string_view method, std::string_view to,
                             HeaderLines headers) {
  const std::string name(method);
  // A CANCEL and the ACK to a failure belong to the INVITE's transaction, so they repeat its Via
  // with the branch, its Request-URI and its CSeq number; within the CSeq only the method differs.
  headers.insert(headers.begin(), {"Via: " + invite.Header("Via"), "Max-Forwards: 70", "From: " + invite.Header("From"),
                                   "To: " + std::string(to), "Call-ID: " + invite.Header("Call-ID"),
                                   "CSeq: " + Word(invite.Sequence()) + " " + name});
  library_.peer.SendUdp(library_.port, SipText(name + " " + invite.RequestUri() + " SIP/2.0", headers));
  library_.Settle();
}

PeerMessage CallRig::PeerSends(TestCall& call, std::string_view method, const HeaderLines& headers,
                               std::string_view body) {
  const std::string name(method);
  // An INVITE sent as 1 is acknowledged with 1, and a BYE after it gets 2.
  if (name != "ACK") ++call.peerSequence;
  const std::string transport = peerConnection < 0 ? "UDP" : peerStreamTransport;
  HeaderLines lines = {"Via: SIP/2.0/" + transport + " " + library_.peer.HostPort() + ";branch=z9hG4bK-call" +
                       Word(++serial_)};
  // The given headers go in before the defaults, so that AddUnlessGiven finds a From, To or CSeq
  // among them and leaves out its own.
  lines.insert(lines.end(), headers.begin(), headers.end());
  for (const std::string& line : {std::string("Max-Forwards: 70"), "From: " + call.peerEnd, "To: " + call.libraryEnd,
                                  "Call-ID: " + call.callId, "CSeq: " + Word(call.peerSequence) + " " + name}) {
    AddUnlessGiven(lines, line);
  }
  if (name != "BYE" && name != "INFO" && name != "PRACK") AddUnlessGiven(lines, PeerContact());
  // The bare line has done its work by keeping the usual Contact out, and is not to be sent
  // itself.
  std::erase(lines, kNoContact);
  if (!body.empty()) AddUnlessGiven(lines, "Content-Type: application/sdp");

  const PeerMessage request{SipText(name + " " + call.target + " SIP/2.0", lines, body)};
  if (peerConnection < 0) {
    library_.peer.SendUdp(library_.port, request.text);
  } else {
    library_.peer.SendTcp(peerConnection, request.text);
  }
  library_.Settle();
  return request;
}

void CallRig::PeerResponds(const PeerMessage& request, std::string_view status, HeaderLines headers,
                           std::string_view body, std::string_view tag) {
  if (request.Is("INVITE") || request.Is("UPDATE") || request.Is("REFER")) AddUnlessGiven(headers, PeerContact());
  if (!body.empty()) AddUnlessGiven(headers, "Content-Type: application/sdp");
  library_.peer.Respond(request, status, headers, body, tag);
  library_.Settle();
}

std::string CallRig::PeerSdp(std::string_view direction) {
  // The counter is shared with Call-IDs and branches: on a new rig the first AcceptCall gives SDP
  // version 1, Call-ID "call-2" and branch "z9hG4bK-call3". A higher version marks the description
  // as changed.
  return "v=0\r\no=bob 1 " + Word(++serial_) +
         " IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 50000 RTP/AVP 8 0 101\r\n"
         "a=rtpmap:8 PCMA/8000\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/8000\r\na=" +
         std::string(direction) + "\r\n";
}

std::string CallRig::PeerContact() const { return "Contact: <sip:bob@" + library_.peer.HostPort() + ">"; }
