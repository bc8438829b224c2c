/*
 * Plays the user of the transaction layer for the tests: it registers callbacks that write down
 * each call up, and offers both sides of an exchange over loopback. What the test itself sends is
 * built by OwnRequest and handed down by StartRequest. What the peer sends goes through Deliver
 * and comes back up into HearRequest, which keeps the request and its transaction id. Answer and
 * Take work on those two, so a request must have come up before either is called. The callbacks
 * find the running test through one pointer, which SetUp fills before it registers them.
 */
#include "transaction_fixture.h"

#include "base/soft_config.h"
#include "message/decoder/decoder.h"
#include "message/encoder/encoder.h"
#include "message/model/keywords.h"
#include "message/model/message_factory.h"
#include "platform/util/number.h"
#include "support/allocation_scope.h"
#include "transaction/context.h"
#include "transport/layer/function_tables.h"

namespace {

// The registered callbacks capture nothing, so this pointer is their only way to the test's
// records. They use it without a check.
TransactionTest* current = nullptr;

// The record is the test's, so a test that fails the library's allocations leaves it whole; so are the texts that
// callers put together for it.
void Hear(std::string what, const SipSdu* sdu = nullptr) {
  const AllocationScope scope(AllocationScope::kFixture);
  if (sdu != nullptr) {
    const SipMsg& msg = *sdu->pstSipMsg;
    if (msg.IsResponse()) what += " " + std::to_string(msg.iStatusCode);
    what += " " + std::string(SipKeywordText(msg.MethodType()));
    SipRefStringPtr text;
    // The decoded message is encoded again here, so lastMessage holds the library's own rendering
    // and not the bytes that arrived. The assignment below copies it, as the encoded text goes at
    // the end of this block.
    SipEncSIPMsg(&gSipSystemMemCp, {}, msg, text.out());
    current->lastMessage = SipSmViewRefString(text.get());
  }
  current->heard.push_back(what);
}

// Records first and runs onRequest last, so that a test's onRequest can already call Answer or
// Take from inside the call up. What onRequest gives becomes the callback's result to the library;
// without one the request is accepted with kSipOk.
uint32_t HearRequest(const char* what, uint32_t txnObjId, const SipSdu& sdu) {
  Hear(what, &sdu);
  current->serverTxn = txnObjId;
  current->lastRequest = SipDsmShareMsg(sdu.pstSipMsg);
  return current->onRequest ? current->onRequest() : kSipOk;
}

// For reports that carry an encoded text and no decoded message: lastEncoded changes and
// lastMessage stays as it was.
void HearText(const std::string& what, SipRefString* text) {
  Hear(what);
  current->lastEncoded = SipSmShareRefString(text);
}

void RegisterRecordingUser() {
  SipTxnHiFns user;
  SipTxnRegTxnHiFnInit(user);
  user.fnSfRequestInd = [](auto, uint32_t txn, SipSdu& sdu, auto&, auto) { return HearRequest("request", txn, sdu); };
  user.fnSfUnmatchedCancelInd = [](auto, uint32_t txn, SipSdu& sdu, auto&, auto) {
    return HearRequest("unmatched", txn, sdu);
  };
  user.fnSfMatchedCancelInd = [](auto, auto, auto, auto, SipSdu& sdu, auto&, auto) { Hear("matched", &sdu); };
  user.fnSfResponseInd = [](auto, auto, auto, uint32_t txn, SipSdu& sdu, auto&, auto) {
    // A response that did not come from the network is written down as "local", so a test can tell
    // it from one that the peer sent.
    Hear(sdu.pstSipMsg->bFromNetwork ? "response" : "local", &sdu);
    if (current->onResponse) current->onResponse(txn);
  };
  user.fnSfEncRspInf = [](auto, auto, auto, auto, SipRefString* text, auto&, auto) { HearText("response sent", text); };
  user.fnSfFailRspInf = [](auto, auto, auto, auto, SipTxnFailureKind kind, auto, auto&) {
    const AllocationScope scope(AllocationScope::kFixture);
    Hear("response failed " + std::to_string(Number(kind)));
  };
  user.fnSlRequestInd = [](auto, SipSdu& sdu, auto&, auto) {
    // A stateless BYE goes the full way of a request: it sets lastRequest, runs onRequest and puts
    // kSipTxnUnheldObjId in serverTxn. Other stateless requests are only written down, and leave
    // the last request and its id untouched.
    if (sdu.pstSipMsg->MethodType() == SipMethodType::Bye) return HearRequest("stateless", kSipTxnUnheldObjId, sdu);
    Hear("stateless", &sdu);
    return kSipOk;
  };
  user.fnSlResponseInd = [](auto, SipSdu& sdu, auto&, auto) { Hear("stray", &sdu); };
  user.fnSlMsgSendSuccInf = [](uint16_t context, uint32_t object, uint32_t stamp, SipRefString* text, auto&, auto) {
    const AllocationScope scope(AllocationScope::kFixture);
    // The tuple prints in brackets: context 0, object 7 and stamp 12 give "message sent (0, 7,
    // 12)".
    HearText("message sent " + testing::PrintToString(std::tuple(context, object, stamp)), text);
  };
  user.fnSlStrSendSuccInf = [](auto, auto, uint32_t stamp, auto&, auto) {
    const AllocationScope scope(AllocationScope::kFixture);
    Hear("text sent " + std::to_string(stamp));
  };
  user.fnSfReqTimeoutInd = [](auto, auto, auto, auto, SipSdu& sdu, auto) {
    Hear("timeout", &sdu);
    if (current->onTimeout) current->onTimeout();
  };
  // The tag is the one that Answer gives by default, so a later request that carries it in To
  // counts as inside the dialog. Another tag, or none, does not.
  user.fnHoldsDialog = [](auto, const SipMsg& request) { return request.pTo->strTag.View() == kDialogTag; };
  ASSERT_EQ(SipTxnRegTxnHiFn(user), kSipOk);
}

void RegisterHooks() {
  SipTxnHookFns hooks;
  SipTxnRegHookFnInit(hooks);
  hooks.fn100TryingInf = [](auto, auto, const SipSdu& sdu, auto&) { Hear("hook", &sdu); };
  ASSERT_EQ(SipTxnRegHookFn(hooks), kSipOk);

  SipTptHookFns transportHooks;
  SipTptRegTptHookFnInit(transportHooks);
  // Sees messages of both directions. Those going out can be refused here and are never counted,
  // so Deliver, which waits for arrivals to grow, cannot take an answer of ours for the peer's
  // message.
  transportHooks.fnMsgHook = [](auto, SipTraceDirection direction, auto&, auto&, auto) {
    if (direction == SipTraceDirection::Sent) return current->refuseSends ? kSipFailure : kSipOk;
    ++current->arrivals;
    return kSipOk;
  };
  ASSERT_EQ(SipTptRegTptHookFn(transportHooks), kSipOk);
}

// A request on another branch is another request, not a copy of one that came by two ways (RFC 3261 section 8.2.2.2).
// An RFC 2543 peer's branch tells nothing, and its requests share one Call-ID.
std::string CallIdOf(const Ids& ids) { return ids.branch.starts_with("z9hG4bK") ? "call-" + ids.branch : "call"; }

// TLS wins when both flags are set.
SipTransportType TransportOf(const Ids& ids) {
  if (ids.overTls) return SipTransportType::Tls;
  return ids.overTcp ? SipTransportType::Tcp : SipTransportType::Udp;
}

std::string_view NameOf(SipTransportType transport) {
  switch (transport) {
    case SipTransportType::Tls: return "TLS";
    case SipTransportType::Tcp: return "TCP";
    default: return "UDP";
  }
}

std::string RequestText(const std::string& method, const Ids& ids, const std::string& from, const std::string& to) {
  HeaderLines lines = {"Via: SIP/2.0/" + std::string(NameOf(TransportOf(ids))) + " " + from + ";branch=" + ids.branch,
                       "From: <sip:a@" + from + ">;tag=from",
                       "To: <sip:b@" + to + ">" + (ids.toTag.empty() ? "" : ";tag=" + ids.toTag),
                       "Call-ID: " + CallIdOf(ids),
                       "CSeq: 5 " + method,
                       "Max-Forwards: 9"};
  // The extra lines come after the fixed ones and replace none of them: a second "Max-Forwards"
  // here makes a message with two.
  lines.insert(lines.end(), ids.more.begin(), ids.more.end());
  return SipText(method + " sip:b@" + to + " SIP/2.0", lines);
}

TptAddr Loopback(uint16_t port, SipTransportType transport) {
  return {SipHostType::Ipv4, {127, 0, 0, 1}, port, transport};
}

}  // namespace

void TransactionTest::SetUp() {
  current = this;
  ASSERT_EQ(Start(), kSipOk);
  RegisterRecordingUser();
  RegisterHooks();
}

TransactionTest::~TransactionTest() {
  // The library stops while the test's members still exist, so a call up during the stop can still
  // write to them. The settings are put back afterwards, or a test that changed one would alter
  // the tests after it.
  Stop();
  for (const SipSoftConfig id : {SIP_SOFT_CONFIG_STRICT_USER_CHECK, SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR})
    SipSoftConfigRestoreDefault(id);
}

MsgRef TransactionTest::OwnRequest(const std::string& method, const Ids& ids) const {
  // UDP and TCP share one port number and TLS has its own. PathToPeer makes the same choice, so
  // the Via and the path agree when both get the same Ids.
  const uint16_t ours = ids.overTls ? tlsPort : port;
  const std::string text = RequestText(method, ids, "127.0.0.1:" + std::to_string(ours), peer.HostPort());
  MsgRef msg;
  SipParseResult result = {};
  SipDsmCreateMsg(msg.out());
  EXPECT_EQ(SipParseNwMsg({{UINT32_MAX, UINT32_MAX, UINT32_MAX}}, text + std::string(2, '\0'), *msg, result), kSipOk);
  // The text went through the parser for received messages, but this request is our own.
  msg->bFromNetwork = false;
  return msg;
}

TptNwInfo TransactionTest::PathToPeer(bool overTcp) const { return PathToPeer(Ids{.overTcp = overTcp}); }

TptNwInfo TransactionTest::PathToPeer(const Ids& ids) const {
  const SipTransportType transport = TransportOf(ids);
  TptNwInfo path = kTptEmptyNwInfo;
  path.stSrcAddr = Loopback(transport == SipTransportType::Tls ? tlsPort : port, transport);
  path.stDstAddr = Loopback(peer.Port(), transport);
  return path;
}

// Gives the library's result unchecked and pumps nothing, so a test can look at a refusal or at
// the state before any answer. Send is the form that expects success and settles.
uint32_t TransactionTest::StartRequest(const MsgRef& request, const TptNwInfo& path, uint32_t& txnObjId) {
  SipSdu sdu = SipDsmMakeSdu(request.get());
  return SipTxnHiSfRequestReq(kContext, kUser, kObject, sdu, path, txnObjId, nullptr);
}

uint32_t TransactionTest::Send(const std::string& method, const Ids& ids) {
  uint32_t txn = kSipNullU32;
  EXPECT_EQ(StartRequest(OwnRequest(method, ids), PathToPeer(ids), txn), kSipOk);
  Settle();
  return txn;
}

uint32_t TransactionTest::Cancel(uint32_t inviteTxn, uint32_t& cancelTxn) {
  // Takes no Ids, so the CANCEL has the default branch z9hG4bK1 whichever transaction inviteTxn
  // names.
  const MsgRef request = OwnRequest("CANCEL");
  SipSdu sdu = SipDsmMakeSdu(request.get());
  const uint32_t result = SipTxnHiSfCancelReq(kContext, kUser, inviteTxn, kObject, kObject, sdu, cancelTxn, nullptr);
  Settle();
  return result;
}

// Does not settle, so it can run inside onRequest; a caller outside has to pump the host itself
// before it looks for the effects.
uint32_t TransactionTest::Answer(int32_t status, uint32_t flags, const std::string& toTag) {
  MsgRef response;
  EXPECT_EQ(SipDsmCreateRspFromReq(status, *lastRequest, response.out()), kSipOk);
  // The tag is copied with the response's own memory pool, so it does not depend on the caller's
  // string.
  SipSmCopyString(response->pMemCp, toTag, response->pTo->strTag);
  SipSdu sdu = SipDsmMakeSdu(response.get());
  return SipTxnHiSfResponseRsp(kContext, kUser, serverTxn, kObject, sdu, kObject, flags, nullptr);
}

uint32_t TransactionTest::Terminate(uint32_t txnObjId, SipTxnTerminateMode mode) {
  return SipTxnHiTerminateTxnReq(kContext, kUser, txnObjId, kObject, mode);
}

std::string TransactionTest::PeerRequest(const std::string& method, const Ids& ids) const {
  return RequestText(method, ids, peer.HostPort(), "127.0.0.1:" + std::to_string(port));
}

void TransactionTest::Deliver(const std::string& text, int connection) {
  // Settling first lets earlier messages finish, so that the count taken next can only grow by
  // what comes after it. Without this, a message still on its way could end the wait below too
  // early.
  Settle();
  const size_t before = arrivals;
  // A negative connection, the default, means a datagram.
  connection < 0 ? peer.SendUdp(port, text) : peer.SendTcp(connection, text);
  EXPECT_TRUE(host.PumpUntil([&] { return arrivals > before; }));
  Settle();
}

int32_t TransactionTest::InUse() { return SipTxnGetNumOfUsedElementsInTxnTab(kContext); }
// The block is used without a check, so the id must name a transaction that still exists.
uint32_t TransactionTest::StampOf(uint32_t txnObjId) { return txn::FindBlock(kContext, txnObjId)->ulTimeStamp; }
