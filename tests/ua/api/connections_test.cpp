// What the interface checks before a message reaches a session or subscription, and its services for connections.
#include "message/decoder/decoder.h"
#include "ua/api/lookup.h"
#include "ua/ua_fixture.h"

namespace {

using Method = SipMethodType;

// A second application id, so that a subscription can exist beside the call that uses kOurId.
constexpr SipSuConId kOtherId{8};

class Interface : public UaTest {
 protected:
  // Leaves the INVITE unanswered. The indication carries both ids that an answer needs, that of
  // the connection and that of the transaction.
  Indication Offer() {
    PeerSends("INVITE", {PeerContact()});
    return Await(Slot::SetupSsnInd);
  }

  // Sets up a subscription under kOtherId, with the peer's 200 granting 60 seconds, and returns
  // the stack's own id for it.
  SipSpConId Subscribe() {
    EXPECT_EQ(SipUaSetupSubReq(kUa, kOtherId, 1, Request({From(), To(), Contact(), "Event: presence"})), kOk);
    peer.Respond(peer.Receive("SUBSCRIBE"), "200 OK", {PeerContact(), "Expires: 60"});
    return Await(Slot::SetupSubCfm).spConId;
  }

  // Turns text into a decoded message. The parser is given kSipRawTextPadding zero bytes after the
  // text, and every bit of the header set is on so that no header is left undecoded.
  static MsgRef Decoded(const std::string& text, bool fromNetwork) {
    MsgRef msg;
    SipDsmCreateMsg(msg.out());
    SipParseResult result{};
    const SipHdrSet all{{UINT32_MAX, UINT32_MAX, UINT32_MAX}};
    EXPECT_EQ(SipParseNwMsg(all, text + std::string(kSipRawTextPadding, '\0'), *msg, result), kOk);
    // Set after parsing, since it cannot be told from the text: the lookups below pass false for a
    // message of the call and true for a response that the peer sent.
    msg->bFromNetwork = fromNetwork;
    return msg;
  }
};

TEST_F(Interface, RingingCallIsRedirectedByReleaseComplete) {
  const Indication offered = Offer();
  // The ringing answer also ties kOurId to the session, so the release below can name the session
  // by that id and pass no connection id.
  ASSERT_EQ(SipUaAlertingReq(kUa, offered.spConId, kOurId, offered.txnId, Response(180, {Contact()})), kOk);
  const AppMsg redirect =
      Response(302, {"Contact: <sip:carol@127.0.0.1>", "Diversion: <sip:alice@127.0.0.1>;reason=user-busy"});
  EXPECT_EQ(SipUaRelComSsnReq(kUa, SipSpConId::None, kOurId, redirect), kOk);
  const PeerMessage answer = peer.Receive("302 INVITE");
  EXPECT_EQ(UriOf(answer.Header("Contact")), "sip:carol@127.0.0.1");
  EXPECT_EQ(answer.Header("Diversion"), "<sip:alice@127.0.0.1>;reason=user-busy");
}

TEST_F(Interface, ReleaseCompleteLeavesNoSessionEvenWhenItsMessageIsBad) {
  const Indication offered = Offer();
  // A response with a request URI is one that the builder refuses. The release still reports kOk,
  // and the peer gets a 487 in place of the 486.
  EXPECT_EQ(SipUaRelComSsnReq(kUa, offered.spConId, kOurId, Response(486).Uri(PeerUri())), kOk);
  EXPECT_TRUE(peer.Receive("487 INVITE"));
}

TEST_F(Interface, AnswerMustSuitItsFunction) {
  // The capture calls Offer once and both ids are read from that result; calling it for each id
  // would send two INVITEs.
  const auto [id, txn] = [offered = Offer()] { return std::pair{offered.spConId, offered.txnId}; }();
  // Each function takes its own range of statuses: a 180 cannot connect, a 200 cannot ring and a
  // 180 is not a trying answer. A refusal leaves the transaction open, as the accepted answers
  // that follow show.
  EXPECT_EQ(SipUaConnectReq(kUa, id, kOurId, txn, Response(180)), ua::kApiWrongStatus);
  EXPECT_EQ(SipUaAlertingReq(kUa, id, kOurId, txn, Response(200)), ua::kApiWrongStatus);
  EXPECT_EQ(SipUaSsnTryingReq(kUa, id, kOurId, txn, Response(180)), ua::kApiWrongStatus);
  EXPECT_EQ(SipUaSsnTryingReq(kUa, id, kOurId, txn, Response(100, {"X-Own: 1"})), kOk);
  // A message of the request kind has no status of its own, and goes out as a 180.
  EXPECT_EQ(SipUaAlertingReq(kUa, id, kOurId, txn, Request({Contact()})), kOk);
  EXPECT_TRUE(peer.Receive("180"));
  // Takes the latest 100, as there may be an earlier one without the application's header.
  EXPECT_EQ(peer.Received("100").back().Header("X-Own"), "1");
  // Once the 180 is out, the call cannot go back to trying.
  EXPECT_EQ(SipUaSsnTryingReq(kUa, id, kOurId, txn, Response(100)), ua::kWrongState);
  EXPECT_EQ(SipUaDeleteConnection(kUa, id, kOurId), kOk);
}

TEST_F(Interface, ApplicationIdIsBoundOnceAndThenRequired) {
  const SipSpConId id = Offer().spConId;
  // No application id is tied to the session yet, so even the id that is accepted later is
  // refused.
  EXPECT_EQ(SipUaInterCheckSsnReq(kUa, id, kOurId), ua::kApiBadConnection);
  // The first acknowledgement binds kOtherId. From here on kOurId is a stranger to this session,
  // though not every function reports that with the same code.
  EXPECT_EQ(SipUaSetupAck(kUa, id, kOtherId), kOk);
  EXPECT_EQ(SipUaSetupAck(kUa, id, kOurId), ua::kApiBadConnection);
  EXPECT_EQ(SipUaReleaseSsnReq(kUa, id, kOurId, 1, Request()), ua::kApiBadArgument);
  EXPECT_EQ(SipUaUpdateAsd(kUa, id, kOurId, nullptr), ua::kApiBadConnection);
  // Hands the session over from kOtherId to kOurId, which is why the check that failed at the
  // start now succeeds.
  EXPECT_EQ(SipUaCloneAck(kUa, id, kOtherId, kOurId), kOk);
  EXPECT_EQ(SipUaInterCheckSsnReq(kUa, id, kOurId), kOk);
  // The context is checked as well, even when both connection ids are right.
  EXPECT_EQ(SipUaInterCheckSsnReq(kUa + 1, id, kOurId), ua::kApiBadArgument);
  EXPECT_EQ(SipUaDeleteConnectionSilent(kUa, id, kOurId), kOk);
}

TEST_F(Interface, FunctionRefusesAnotherKindOfConnectionOrMethod) {
  // Both kinds of connection are up at once, the call under kOurId and the subscription under
  // kOtherId, so every refusal below comes from a live connection of the wrong kind or with the
  // wrong id.
  const SipSpConId call = CallPeer().spConId;
  const SipSpConId subscription = Subscribe();
  EXPECT_EQ(SipUaModifySsnReq(kUa, subscription, kOurId, 1, Request({Contact()})), ua::kApiBadConnection);
  // The application id is right this time, so what is refused is the kind of connection.
  EXPECT_EQ(SipUaModifySsnCancelReq(kUa, subscription, kOtherId, Request()), ua::kApiNotASession);
  EXPECT_EQ(SipUaReleaseSsnRsp(kUa, subscription, kOtherId, 0, Response(200)), ua::kApiUnsupported);
  EXPECT_EQ(SipUaDeleteConnection(kUa, subscription, kOtherId), kFailed);
  EXPECT_EQ(SipUaDeleteConnectionSilent(kUa, subscription, kOtherId), ua::kApiBadConnection);
  EXPECT_EQ(SipUaSetupRefRsp(kUa, subscription, kOtherId, 0, Response(180)), kOk);
  // A 200 that lacks the headers of a subscription's answer is incomplete, whereas the 180 just
  // before is accepted.
  EXPECT_EQ(SipUaSetupSubRsp(kUa, subscription, kOtherId, 0, Response(200)), ua::kApiIncompleteResponse);
  EXPECT_EQ(SipUaRefreshSubReq(kUa, call, kOtherId, 1, Request({"Event: presence"})), ua::kApiBadConnection);
  EXPECT_EQ(SipUaRelComSubCb(kUa, call, kOurId), ua::kApiBadConnection);
  EXPECT_EQ(SipUaSetupRefOnConReq(kUa, call, kOtherId, 1, Request()), ua::kApiInvalidMsg);
  // The event "refer" is not accepted in a SUBSCRIBE that the application starts.
  EXPECT_EQ(SipUaSetupSubReq(kUa, kOtherId, 1, Request({From(), To(), "Event: refer"})), ua::kApiInvalidMsg);
  // The general request function turns these methods down, even on a call that is up and with the
  // right id.
  for (const Method method : {Method::Refer, Method::Subscribe, Method::Publish}) {
    EXPECT_EQ(SipUaSsnRequestReq(kUa, call, kOurId, 1, method, Request()), ua::kUnexpectedMethod);
  }
  // The context and the connection id are looked at before the method.
  EXPECT_EQ(SipUaSsnRequestReq(kUa + 1, call, kOurId, 1, Method::Refer, Request()), ua::kApiBadArgument);
  EXPECT_EQ(SipUaSubRequestReq(kUa, SipSpConId::None, kOtherId, 1, Method::Refer, Request()), ua::kApiBadArgument);
  // Without a connection id the two answer functions differ: the one for setup reports a bad
  // argument, the one for refresh a bad connection.
  EXPECT_EQ(SipUaSetupSubRsp(kUa, SipSpConId::None, kOtherId, 0, Response(200)), ua::kApiBadArgument);
  EXPECT_EQ(SipUaRefreshSubRsp(kUa, SipSpConId::None, kOtherId, 0, Response(200)), ua::kApiBadConnection);

  // With no connection id the subscription is found by kOtherId. The first call releases it, so
  // the second finds none.
  EXPECT_EQ(SipUaRelComSubCb(kUa, SipSpConId::None, kOtherId), kOk);
  EXPECT_EQ(SipUaRelComSubCb(kUa, SipSpConId::None, kOtherId), ua::kApiNoSuchSubscription);
  HangUp(call);
}

TEST_F(Interface, FindsTheApplicationsIdByMessageOrByTags) {
  const Call call = CallPeer();
  const SipSpConId subscription = Subscribe();
  const std::string callId = call.last.Header("Call-ID");
  const std::string ourTag = ParameterOf(call.last.Header("From"), "tag");
  SipSuConId found{};
  // A failed lookup yields None here, since `found` may still hold the id from the lookup before.
  // The lookup is an argument, so it has run by the time `found` is read.
  const auto idBy = [&](uint32_t result) { return result == kOk ? found : SipSuConId::None; };

  // The peer's tag and ours may come in either order, and "PEER" matches "peer": letter case does
  // not count.
  EXPECT_EQ(idBy(SipUaGetSuConIdByDialogId(kUa, callId, "peer", ourTag, found)), kOurId);
  EXPECT_EQ(idBy(SipUaGetSuConIdByDialogId(kUa, callId, ourTag, "PEER", found)), kOurId);
  EXPECT_NE(SipUaGetSuConIdByDialogId(kUa, callId, "stranger", ourTag, found), kOk);
  EXPECT_EQ(idBy(SipUaGetSuConIdBySIPMsg(kUa, *Decoded(call.last.text, false), found)), kOurId);
  EXPECT_EQ(idBy(SipUaGetSuConIdBySIPMsg(kUa, *Decoded(Indications(Slot::SetupSubCfm)[0].msg.text, true), found)),
            kOtherId);
  EXPECT_EQ(SipUaGetSuConIdFromTuObjId(kUa, kSipUaDimObjectBit, found), ua::kApiBadArgument);

  // An INFO inside the call opens a transaction, whose id leads to the application's id for as
  // long as the transaction exists.
  PeerSendsInDialog(call.last, "INFO", 1);
  const uint32_t txn = Await(Slot::SsnRequestInd).txnId;
  EXPECT_EQ(idBy(SipUaGetSuConIdFromTuObjId(kUa, txn, found)), kOurId);
  // Deletes the transaction without an answer to the peer; after that its id leads nowhere.
  EXPECT_EQ(SipUaDeleteTxnInfoSilent(kUa, call.spConId, kOurId, txn, kSipNullU32), kOk);
  EXPECT_NE(SipUaGetSuConIdFromTuObjId(kUa, txn, found), kOk);

  // HangUp ends only the call, so the subscription is dropped separately.
  EXPECT_EQ(SipUaDeleteSubSilently(kUa, subscription, kOtherId), kOk);
  HangUp(call.spConId);
}

TEST_F(Interface, SendsWithoutATransaction) {
  // Serves twice: the first part sends a 200 made from it, the second sends the request itself.
  // Its Via names the peer's address, so the response has somewhere to go without any network
  // information.
  const PeerMessage request{
      SipText("OPTIONS " + PeerUri() + " SIP/2.0", {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK1",
                                                    From() + ";tag=1", To(), "Call-ID: stateless", "CSeq: 1 OPTIONS"})};
  EXPECT_EQ(SipUaSendMsgStateless(kUa, *Decoded(request.Response("200 OK"), false), nullptr), kOk);
  EXPECT_TRUE(peer.Receive("200 OPTIONS"));

  // A request has no such Via to follow: without addresses it is refused, and with our port as
  // source and the peer's as destination it is sent.
  TptNwInfo network = kTptEmptyNwInfo;
  network.stSrcAddr = {SipHostType::Ipv4, {127, 0, 0, 1}, port, SipTransportType::Udp};
  network.stDstAddr = {SipHostType::Ipv4, {127, 0, 0, 1}, peer.Port(), SipTransportType::Udp};
  EXPECT_EQ(SipUaSendMsgStateless(kUa, *Decoded(request.text, false), nullptr), ua::kApiBadArgument);
  EXPECT_EQ(SipUaSendMsgStateless(kUa, *Decoded(request.text, false), &network), kOk);
  EXPECT_TRUE(peer.Receive("OPTIONS"));
}

}  // namespace
