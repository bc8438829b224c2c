/*
 * The tests run the user agent against a scripted peer on the local host and check its dialogs
 * from two sides: the messages on the wire, and the indications and dialog blocks within. A test
 * usually sets up a call or subscription through the fixture, has the peer send, answer or fork,
 * and ends by hanging up or checking that no dialog is left under the Call-ID. Time moves only
 * where a test advances the clock, so expiry can be placed to the second. Await takes indications
 * in the order they come, and most checks that something did not happen come after Sync or a later
 * exchange.
 */
#include <gmock/gmock.h>

#include "message/model/message_factory.h"
#include "support/dns_server.h"
#include "transaction/configuration.h"
#include "ua/core/queries.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/user.h"
#include "ua/session_fixture.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

// The second user's id in tests where two connections live side by side, so that each request
// names the connection it is meant for.
constexpr SipSuConId kOtherId{8};

class Dialog : public SessionTest {
 protected:
  // Each router is given the peer's own host and port, so a request still reaches the peer
  // whichever hop is chosen. The parameters go inside the angle brackets and so belong to the URI:
  // ";lr" makes a loose router, an empty string a strict one.
  std::string Router(std::string_view user, std::string_view parameters) const {
    return "<sip:" + std::string(user) + "@" + peer.HostPort() + std::string(parameters) + ">";
  }
  // The peer's port is written out because only the host is looked up. A test that uses a name
  // must keep a DnsServer alive that knows it.
  std::string Named(std::string_view name) const {
    return "<sip:bob@" + std::string(name) + ":" + std::to_string(peer.Port()) + ">";
  }
  // The peer, as a proxy, sends our request back to us.
  PeerMessage SendBack(const PeerMessage& request) {
    // The first line break ends the start line, so the new Via lands above ours, as a proxy would
    // put it. The method is part of the branch, for instance z9hG4bKbackINVITE and z9hG4bKbackBYE,
    // which keeps the returned requests apart as transactions.
    const std::string own = "\r\nVia: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bKback" + request.Method();
    const PeerMessage forwarded{std::string(request.text).insert(request.text.find("\r\n"), own)};
    peer.SendUdp(port, forwarded.text);
    return forwarded;
  }
  // The result is dereferenced unchecked, so call this only while a dialog with that Call-ID
  // exists. If several share the Call-ID, it gives the first.
  static SipUaDlgCb& DialogOf(const Call& call) {
    return *SipUaDlmFirstOfCallId(SIP_UA_OBJ_LIST[kUa], call.invite.Header("Call-ID"));
  }
  // The buffer is larger than the record and is cut to the reported length, so that tests can
  // compare whole records and shorten them byte by byte.
  static std::vector<uint8_t> Pack(uint32_t index) {
    std::vector<uint8_t> record(2048);
    uint32_t length = 0;
    EXPECT_EQ(SipUaDlmPackData(kUa, index, record, length), kOk);
    record.resize(length);
    return record;
  }
};

// The answer lists a, then b, as seen from the called side; the caller has to use b first. Both
// are loose routers, so the Request-URI stays the peer's contact.
TEST_F(Dialog, TheCallerFollowsTheRecordRouteBackwards) {
  const Call call = CallPeer({}, {"Record-Route: " + Router("a", ";lr") + "," + Router("b", ";lr")});
  EXPECT_EQ(call.last.RequestUri(), PeerUri());
  EXPECT_EQ(call.last.Header("Route"), Router("b", ";lr") + "," + Router("a", ";lr"));
  HangUp(call.spConId);
}

// Reversed, the list is a, then b. As a has no lr, it moves into the Request-URI, and the peer's
// contact, which it displaces, goes to the end of the Route so that the target is not lost.
TEST_F(Dialog, AStrictRouterBecomesTheRequestUri) {
  const Call call = CallPeer({}, {"Record-Route: " + Router("b", ";lr") + "," + Router("a", "")});
  EXPECT_EQ("<" + call.last.RequestUri() + ">", Router("a", ""));
  EXPECT_EQ(call.last.Header("Route"), Router("b", ";lr") + ",<" + PeerUri() + ">");
  HangUp(call.spConId);
}

TEST_F(Dialog, ARequestWithoutADialogIsRefused) {
  PeerSends("BYE", {"To: <" + OurUri() + ">;tag=gone"});
  EXPECT_THAT(peer.Receive("481 BYE").Header("Warning"),
              EndsWith("Mid dialog request received for which stack does not have dialog\""));
  // An ACK never gets a response, so this one has to vanish where the BYE drew a 481. The count is
  // taken only after Sync, when an answer would have arrived.
  PeerSends("ACK", {"To: <" + OurUri() + ">;tag=gone"});
  Sync();
  EXPECT_EQ(peer.Received().size(), 2U);
}

// Within a dialog the peer's CSeq must rise. The INFO reuses the number of the INVITE, the highest
// seen so far, and equal is already too low.
TEST_F(Dialog, ARepeatedCSeqIsRefused) {
  const Call call = AnswerPeer();
  PeerSendsInDialog(call.last, "INFO", call.invite.Sequence());
  EXPECT_THAT(peer.Receive("500 INFO").Header("Warning"), HasSubstr("Sequence number in CSeq is invalid"));
  HangUp(call.spConId);
}

TEST_F(Dialog, ASubscriptionSendingAgainStaysAttachedOnce) {
  const Call call = CallPeer();
  SipUaObj& ua = SIP_UA_OBJ_LIST[kUa];
  const uint32_t dialog = DialogOf(call).ulDlgCBIndex;
  const ua::DialogUser watcher{ua::DialogUserType::Subscription, 7};
  // Both rounds ask for the subscription to be added to the dialog. The second finds it there, and
  // a duplicate entry would make the ElementsAre below fail.
  for (const uint32_t suTxnId : {1U, 2U}) {
    MsgRef subscribe;
    ASSERT_EQ(SipDsmCreateReqMsg({SipMethodType::Subscribe}, subscribe.out()), kOk);
    SipSdu sdu = SipDsmMakeSdu(subscribe.get());
    SipUaDlgUOpt options{.ulFlags = kDlgUFlagAddSubscription};
    uint32_t spTxnId = kSipNullU32;
    EXPECT_EQ(SipUaDlgUDlgReq(ua, watcher, dialog, suTxnId, ua::DialogEvent::ByPassReq_App, sdu, spTxnId, &options),
              kOk);
    EXPECT_TRUE(peer.Receive("SUBSCRIBE"));
  }
  EXPECT_THAT(DialogOf(call).Subscriptions(), ElementsAre(watcher.ulObjId));
  // The watcher's id, 7, is made up here with no subscription behind it, so the test takes it off
  // the dialog itself before hanging up.
  SipUaDlgUDlgDissociate(ua, watcher, dialog, true);
  HangUp(call.spConId);
}

// Two tags on the ringing responses make two early dialogs from one INVITE. A refusal is final for
// the INVITE as a whole, so the 486 under tag one must also end the dialog of tag two, with a
// release indication for each.
TEST_F(Dialog, ARefusalEndsEveryFork) {
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact()})), kOk);
  const PeerMessage invite = peer.Receive("INVITE");
  peer.Respond(invite, "180 Ringing", {PeerContact()}, {}, "one");
  peer.Respond(invite, "180 Ringing", {PeerContact()}, {}, "two");
  peer.Respond(invite, "486 Busy Here", {}, {}, "one");
  const SipSpConId first = Await(Slot::RelComSsnInd).spConId;
  EXPECT_NE(Await(Slot::RelComSsnInd).spConId, first);
  EXPECT_EQ(SipUaDlmFirstOfCallId(SIP_UA_OBJ_LIST[kUa], invite.Header("Call-ID")), nullptr);
}

TEST_F(Dialog, AForkOutlivesTheDialogThatSentTheInvite) {
  const Call first = DialUntilRinging("one");
  peer.Respond(first.invite, "180 Ringing", {PeerContact()}, {}, "two");
  const SipSpConId fork = Await(Slot::CloneSsnInd).spConId;
  // The connection that sent the INVITE goes while the fork still waits for its answer. The client
  // transaction has to outlive it, or the 200 under tag two would find nobody.
  ASSERT_EQ(SipUaDeleteConnection(kUa, first.spConId, kOurId), kOk);
  peer.Respond(first.invite, "200 OK", {PeerContact()}, {}, "two");
  EXPECT_EQ(Await(Slot::ConnectInd).spConId, fork);
  ASSERT_EQ(SipUaConnectAckReq(kUa, fork, kOurId, Request()), kOk);
  HangUp(fork);
}

TEST_F(Dialog, ALateAnswerForksOnlyWithinTheCloneTime) {
  const Call call = CallPeer();
  clock.Advance(10s);
  peer.Respond(call.invite, "200 OK", {PeerContact()}, {}, "late");
  const SipSpConId fork = Await(Slot::CloneSsnInd).spConId;
  ASSERT_EQ(SipUaConnectAckReq(kUa, fork, kOurId, Request()), kOk);
  EXPECT_THAT(peer.Receive("ACK").Header("To"), EndsWith("tag=late"));

  // Too late for a fork that the user could take, whether after the first answer's clone time or the fork's own,
  // which runs out 32 s after it was answered: the stack acknowledges it and ends it itself.
  const struct {
    std::chrono::seconds wait;
    std::string tag;
  } cases[] = {{30s, "later"}, {3s, "latest"}};
  // The waits add up. With 10 s and 30 s, the first late answer comes 40 s after the call was
  // answered, while the fork is 30 s old. Another 3 s makes the fork 33 s old, just past its 32 s.
  for (const auto& [wait, tag] : cases) {
    clock.Advance(wait);
    peer.Respond(call.invite, "200 OK", {PeerContact()}, {}, tag);
    EXPECT_THAT(peer.Receive("ACK").Header("To"), EndsWith("tag=" + tag));
    const PeerMessage bye = peer.Receive("BYE");
    EXPECT_THAT(bye.Header("To"), EndsWith("tag=" + tag));
    peer.Respond(bye, "200 OK", {}, {}, tag);
    EXPECT_NE(Await(Slot::ReleaseSsnCfm).spConId, call.spConId) << tag;
    // The one clone indication is that of the fork made at 10 s; the user must not hear of the
    // later ones as new calls.
    EXPECT_EQ(Indications(Slot::CloneSsnInd).size(), 1U) << tag;
  }
  HangUp(fork);
  HangUp(call.spConId);
}

// Both ends of this call live in one user agent and share the Call-ID, so that alone cannot tell
// them apart. The two dialogs hold the same tags with local and remote exchanged.
TEST_F(Dialog, OurOwnInviteComingBackIsACallOfItsOwn) {
  const Call out = Dial();
  SendBack(out.invite);
  const Indication in = Await(Slot::SetupSsnInd);
  EXPECT_NE(in.spConId, out.spConId);
  ASSERT_EQ(SipUaConnectReq(kUa, in.spConId, kOtherId, in.txnId, Response(200, {Contact()})), kOk);
  // The peer's 200 carries the tag that our incoming side chose, as it would if a proxy passed the
  // answer back. With any other tag the returned ACK would not fit the second dialog.
  const std::string tag = ParameterOf(peer.Receive("200 INVITE").Header("To"), "tag");
  peer.Respond(out.invite, "200 OK", {PeerContact()}, {}, tag);
  EXPECT_EQ(Await(Slot::ConnectInd).spConId, out.spConId);
  ASSERT_EQ(SipUaConnectAckReq(kUa, out.spConId, kOurId, Request()), kOk);
  SendBack(peer.Receive("ACK"));
  EXPECT_EQ(Await(Slot::ConnectAckInd).spConId, in.spConId);

  // The Call-ID passes to the second dialog when the first has gone.
  HangUp(out.spConId);
  // The BYE comes from the list of what the peer has received, as HangUp has already dealt with
  // it. The first dialog is gone by now, so the lookup has to find the one that is left.
  SendBack(peer.Received("BYE").at(0));
  const Indication bye = Await(Slot::ReleaseSsnInd);
  EXPECT_EQ(bye.spConId, in.spConId);
  EXPECT_EQ(SipUaReleaseSsnRsp(kUa, bye.spConId, kOtherId, bye.txnId, Response(200)), kOk);
  EXPECT_EQ(SipUaDlmFirstOfCallId(SIP_UA_OBJ_LIST[kUa], out.invite.Header("Call-ID")), nullptr);
}

// The clone gets its own connection and transaction ids but answers the same INVITE. Its 200 bears
// a new To tag, and the ACK with that tag confirms the twin alone, leaving the first dialog early.
TEST_F(Dialog, TheApplicationCanAnswerOneInviteUnderTwoTags) {
  const Offer call = Ring();
  SipSpConId twin{};
  uint32_t twinTxn = 0;
  ASSERT_EQ(SipUaApiCloneSession(kUa, call.spConId, call.txnId, kOtherId, twin, twinTxn), kOk);
  ASSERT_EQ(SipUaConnectReq(kUa, twin, kOtherId, twinTxn, Response(200, {Contact()})), kOk);
  const PeerMessage ok = peer.Receive("200 INVITE");
  EXPECT_NE(ok.Header("To"), call.last.Header("To"));
  PeerSendsInDialog(ok, "ACK", call.invite.Sequence());
  EXPECT_EQ(Await(Slot::ConnectAckInd).spConId, twin);
  EXPECT_EQ(SipUaQueryDlgFsm(kUa, call.spConId, kOurId), SipUaAppDlgState::Early);
  EXPECT_EQ(SipUaQueryDlgFsm(kUa, twin, kOtherId), SipUaAppDlgState::Confirmed);
  EXPECT_EQ(SipUaDeleteConnection(kUa, call.spConId, kOurId), kOk);
  HangUp(twin, kOtherId);
  // The twin's 200 has already answered the INVITE, so deleting the first dialog must not send a
  // 487 for it as well.
  EXPECT_THAT(peer.Received("487"), IsEmpty());
}

TEST_F(Dialog, A503MovesTheInviteToTheNextAddress) {
  // Both peers listen on the same port because the URI names the port and the lookup changes only
  // the address.
  ScriptedPeer other([&] { host.Pump(); }, "127.0.0.2", peer.Port());
  const DnsServer dns({DnsServer::Host("two.test", "127.0.0.1"), DnsServer::Host("two.test", "127.0.0.2")});
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), "To: " + Named("two.test"), Contact()})), kOk);
  ASSERT_TRUE(host.PumpUntil([&] { return peer.Received().size() + other.Received().size() > 0; }));
  // Either address may be tried first, so the roles are given out once the first request has
  // arrived.
  ScriptedPeer& first = peer.Received().empty() ? other : peer;
  ScriptedPeer& second = &first == &peer ? other : peer;

  const PeerMessage refused = first.Receive("INVITE");
  first.Respond(refused, "503 Service Unavailable");
  // The ACK to a refusal belongs to the INVITE's transaction and repeats its Via. The retry is a
  // transaction of its own, hence the next CSeq and a new branch.
  EXPECT_EQ(first.Receive("ACK").Header("Via"), refused.Header("Via"));
  const PeerMessage retried = second.Receive("INVITE");
  EXPECT_EQ(retried.Sequence(), refused.Sequence() + 1);
  EXPECT_NE(ParameterOf(retried.Header("Via"), "branch"), ParameterOf(refused.Header("Via"), "branch"));

  second.Respond(retried, "200 OK", {PeerContact()});
  const SipSpConId call = Await(Slot::ConnectInd).spConId;
  ASSERT_EQ(SipUaConnectAckReq(kUa, call, kOurId, Request()), kOk);
  // The answer's Contact names peer even if other sent it, so the ACK arrives at peer whichever
  // address took the call.
  EXPECT_EQ(peer.Receive("ACK").Sequence(), retried.Sequence());
  HangUp(call);
}

TEST_F(Dialog, AnAckAndAByeBehindOneQueryLeaveInOrder) {
  const DnsServer dns({DnsServer::Host("peer.test", "127.0.0.1")});
  const Call call = Dial();
  peer.Respond(call.invite, "200 OK", {"Contact: " + Named("peer.test")});
  Await(Slot::ConnectInd);
  ASSERT_EQ(SipUaConnectAckReq(kUa, call.spConId, kOurId, Request()), kOk);
  // The ACK is waiting for the lookup of the Contact's name. The BYE has to queue behind it; the
  // bare Receive calls below take whatever comes next and so show the order.
  ASSERT_TRUE(DialogOf(call).bDnsPending);
  ASSERT_EQ(SipUaReleaseSsnReq(kUa, call.spConId, kOurId, kOurTxn, Request()), kOk);
  EXPECT_EQ(peer.Receive().Method(), "ACK");
  const PeerMessage bye = peer.Receive();
  EXPECT_EQ(bye.Method(), "BYE");
  peer.Respond(bye, "200 OK");
  EXPECT_EQ(Await(Slot::ReleaseSsnCfm).msg.Status(), 200);
}

TEST_F(Dialog, RefusedInvitesAndForkedNotifiesUseNothingUp) {
  const HeaderLines event = {"Event: message-summary", "Expires: 600"};
  ASSERT_EQ(SipUaSetupSubReq(kUa, kOtherId, 1, Request({From(), To(), Contact(), event[0], event[1]})), kOk);
  const PeerMessage subscribe = peer.Receive("SUBSCRIBE");
  peer.Respond(subscribe, "200 OK", {PeerContact(), event[1]});
  Await(Slot::SetupSubCfm);
  const SipUaDlgCb& subscription = DialogOf({.invite = subscribe});
  const uint32_t sharedBytes = SipMmGetBufMemUsedSize(subscription.pstBufSame.get());
  // Each INVITE is refused from within its own indication, so the dialog is given up while the
  // stack is still delivering it.
  On(Slot::SetupSsnInd,
     [&](const Indication& ind) { EXPECT_EQ(SipUaRelComSsnReq(kUa, ind.spConId, kOurId, Response(486)), kOk); });

  constexpr uint32_t kBatch = 30;
  const uint32_t poolSize = SIP_UA_OBJ_LIST[kUa].stDlmMandCfg.ulDlmNumOfUaDlgCb;
  // The loop ends only when sent exceeds the pool size, so more requests are made than there are
  // dialog blocks: with a pool of 100, four batches make 120. One block lost per request would
  // exhaust the pool. A failure stops the loop early.
  for (uint32_t sent = 0; sent <= poolSize && !HasFailure(); sent += kBatch) {
    std::vector<PeerMessage> invites;
    for (uint32_t fork = sent; fork < sent + kBatch; ++fork) {
      invites.push_back(PeerSends("INVITE", {PeerContact()}));
      const std::string from = "From: <" + PeerUri() + ">;tag=fork" + std::to_string(fork);
      // The new From tag makes each NOTIFY look like another fork of the subscription, and each is
      // refused with 481.
      PeerSendsInDialog(subscribe, "NOTIFY", 1, {from, PeerContact(), event[0], "Subscription-State: active"});
    }
    for (const PeerMessage& invite : invites) {
      PeerAcksRefusal(invite, peer.Receive("486"));
      EXPECT_THAT(peer.Receive("481 NOTIFY"), HasWarning("Call leg or Transaction does not exist"));
    }
    Sync();
    peer.Forget();
    // The refused INVITEs' transactions end after 5 s, so that the peer's requests fit the part of the table that
    // peers may take; the clone time does not run out meanwhile.
    clock.Advance(2s);
  }
  EXPECT_EQ(SipMmGetBufMemUsedSize(subscription.pstBufSame.get()), sharedBytes);
  EXPECT_EQ(SipUaRelComSubCb(kUa, SipSpConId::None, kOtherId), kOk);
  // The last transactions need this time to end; before that their blocks would still count as
  // used.
  clock.Advance(32s);
  EXPECT_THAT(UsedBlocks(), IsEmpty());
  EXPECT_EQ(SipTxnGetNumOfUsedElementsInTxnTab(0), 0);
  HangUp(CallPeer().spConId);
}

TEST_F(Dialog, APeerThatKeepsMovingDoesNotGrowItsMemory) {
  const Call call = AnswerPeer({"Record-Route: " + Router("a", ";lr"), kAllowsUpdate});
  std::string target;
  // There are 38 updates, each with a contact of over 400 characters, together more than 15,000
  // bytes. Keeping the old targets would break the limit of 10,000 checked below.
  for (uint32_t sequence = 2; sequence < 40; ++sequence) {
    target = Router(std::string(400, 'x') + std::to_string(sequence), "");
    PeerSendsInDialog(call.last, "UPDATE", sequence, {"Contact: " + target});
    const Indication update = Await(Slot::SsnRequestInd);
    ASSERT_EQ(SipUaSsnRequestRsp(kUa, call.spConId, kOurId, update.txnId, SipMethodType::Update, Response(200)), kOk);
  }
  EXPECT_LT(SipMmGetBufMemUsedSize(DialogOf(call).pstBufClone.get()), 10000U);
  HangUp(call.spConId);
  const PeerMessage bye = peer.Received("BYE").at(0);
  // Only the target follows the UPDATEs. The Route and the peer's tag stay as they were when the
  // call was set up.
  EXPECT_EQ("<" + bye.RequestUri() + ">", target);
  EXPECT_EQ(bye.Header("Route"), Router("a", ";lr"));
  EXPECT_THAT(bye.Header("To"), EndsWith("tag=peer"));
}

TEST_F(Dialog, TheStrictCheckDropsARequestOfAnotherUser) {
  SetSoftConfig(SIP_SOFT_CONFIG_STRICT_USER_CHECK, 1);
  const Call call = AnswerPeer();
  // The tags and Call-ID fit the dialog and only the user in the From differs, so it is the strict
  // check that must keep this BYE from ending the call.
  PeerSendsInDialog(call.last, "BYE", 2, {"From: <sip:mallory@" + peer.HostPort() + ">;tag=peer"});
  Sync();
  EXPECT_EQ(StateOf(call.spConId), State::Connected);
  HangUp(call.spConId);
}

TEST_F(Dialog, ALiteralAddressIsNotRetried) {
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact()})), kOk);
  peer.Respond(peer.Receive("INVITE"), "503 Service Unavailable");
  EXPECT_EQ(Await(Slot::RelComSsnInd).msg.Status(), 503);
  Sync();
  // A literal address has no next one to move on to, so the 503 goes to the user and no second
  // INVITE may follow.
  EXPECT_EQ(peer.Received("INVITE").size(), 1U);
}

TEST_F(Dialog, CarriesOnAfterARestore) {
  const Call call = CallPeer({}, {"Record-Route: " + Router("a", ";lr")});
  const uint32_t index = DialogOf(call).ulDlgCBIndex;
  const std::vector<uint8_t> full = Pack(index);
  SipUaDlmUpdateBackupMask(DialogOf(call), ua::BackupState::Changed, ua::BackupChange::LocalCSeq);
  const std::vector<uint8_t> changes = Pack(index);
  // After the leading four bytes come entries of a tag byte and its value, closed by 255; the
  // network information has its length in front. Values are appended as they lie in memory, so a
  // change to TptNwInfo changes the record too.
  std::vector<uint8_t> expected = {2, 0, 0, 0, 2};
  const auto append = [&expected](const auto& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    expected.insert(expected.end(), bytes, bytes + sizeof value);
  };
  append(DialogOf(call).ulLocalCSeq);
  expected.push_back(18);
  append(uint32_t{sizeof(TptNwInfo)});
  append(DialogOf(call).stNwInfo);
  expected.push_back(255);
  EXPECT_EQ(changes, expected);

  // Every shortened record must be refused, down to the bare leading word. The refusals leave the
  // block empty, as the Pack below shows, so the full record has to be unpacked again afterwards.
  for (size_t length = 4; length < full.size(); ++length) {
    ASSERT_EQ(SipUaDlmUnPackData(kUa, index, std::span(full).first(length)), kFailed) << length;
  }
  EXPECT_THAT(Pack(index), ElementsAre(1, 0, 0, 0, 255));

  ASSERT_EQ(SipUaDlmUnPackData(kUa, index, full), kOk);
  ASSERT_EQ(SipUaDlmUnPackData(kUa, index + 1, full), kOk);  // One that no session knows.
  for (const uint32_t mode : {kSipUaBackupRebuildPools, kSipUaBackupCheckUsers}) {
    ASSERT_EQ(SipUaDlmBackupCheck(SipBackupModule::Dialog, kUa, mode), kOk);
  }
  // Two records were unpacked, but only the one with a session behind it may survive the check.
  EXPECT_EQ(SipUaDlmGetNumOfAllocDlgCb(kUa), 1);
  EXPECT_EQ(DialogOf(call).ulDlgCBIndex, index);
  HangUp(call.spConId);
  const PeerMessage bye = peer.Received("BYE").at(0);
  EXPECT_EQ(bye.Header("Route"), Router("a", ";lr"));
  EXPECT_EQ(bye.Sequence(), call.invite.Sequence() + 1);
}

TEST_F(Dialog, ARingingOneIsRestoredWithItsInvite) {
  SetSoftConfig(SIP_SOFT_CONFIG_EARLY_DLG_BACKUP, 1);
  const Offer call = Ring();
  const uint32_t index = DialogOf(call).ulDlgCBIndex;
  const std::vector<uint8_t> early = Pack(index);
  const std::vector<uint8_t> deleted = Pack(index + 1);
  // The record of an unused block wipes the ringing dialog first, so that what follows can only
  // come from the restored record.
  ASSERT_EQ(SipUaDlmUnPackData(kUa, index, deleted), kOk);
  ASSERT_EQ(SipUaDlmUnPackData(kUa, index, early), kOk);
  for (const uint32_t mode : {kSipUaBackupRebuildPools, kSipUaBackupCheckUsers}) {
    ASSERT_EQ(SipUaDlmBackupCheck(SipBackupModule::Dialog, kUa, mode), kOk);
  }

  ASSERT_EQ(SipUaConnectReq(kUa, call.spConId, kOurId, call.txnId, Response(200, {Contact()})), kOk);
  const PeerMessage ok = peer.Receive("200 INVITE");
  // The 200 is built from the restored INVITE, so these headers, the To tag included, must equal
  // those of the response sent before the backup.
  for (const char* name : {"Via", "From", "To", "Call-ID", "CSeq"}) EXPECT_EQ(ok.Header(name), call.last.Header(name));
  PeerSendsInDialog(ok, "ACK", call.invite.Sequence());
  PeerSendsInDialog(ok, "BYE", call.invite.Sequence() + 1);
  const Indication bye = Await(Slot::ReleaseSsnInd);
  EXPECT_EQ(SipUaReleaseSsnRsp(kUa, call.spConId, kOurId, bye.txnId, Response(200)), kOk);
}

TEST_F(Dialog, ARecordWithTooManySubscriptionsIsRefused) {
  const uint32_t count = SIP_UA_OBJ_LIST[kUa].stDlmMandCfg.ulDlmNumOfUaSubPerDlg + 1;
  // The record is complete apart from its count, which is one above the limit: with a limit of 4
  // it announces 5 and carries 20 bytes of ids. The count is written into a single byte, so the
  // limit must stay below 255.
  std::vector<uint8_t> record = {0, 0, 0, 0, 7, static_cast<uint8_t>(count), 0, 0, 0};
  record.resize(record.size() + count * sizeof(uint32_t));
  record.push_back(255);
  EXPECT_EQ(SipUaDlmUnPackData(kUa, 0, record), kFailed);
  EXPECT_FALSE(SipUaIsDlgCbUsed(kUa, 0));
}

}  // namespace
