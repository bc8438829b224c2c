/*
 * Puts a recorder in the place of the application and gives tests the means to write messages for
 * either side. The library calls a slot function, which turns its arguments into an Indication and
 * stores it in one global recorder; Await then pumps the host until an indication not yet given
 * out is there. In the other direction, header lines become elements of an application message, or
 * plain text that the peer sends over UDP. SetUp has to install the slots after the library has
 * started, and TearDown checks that the pools are empty again.
 */
#include "ua/ua_fixture.h"

#include <algorithm>

#include "base/pool.h"
#include "message/decoder/decoder.h"
#include "message/decoder/header_names.h"
#include "message/encoder/encoder.h"
#include "message/model/header_operations.h"
#include "platform/util/text.h"
#include "ua/core/connections.h"
#include "ua/core/features.h"
#include "ua/dialog/records.h"

namespace {

constexpr uint32_t kAppMsgLength = 1024;

// The slots are plain function pointers with no room for a fixture pointer, so what they record
// lands in this one object. `givenOut` counts, by slot, what Await has returned, and so is also
// the index of the next one.
struct Recorder {
  std::vector<Indication> indications;
  std::map<Slot, size_t> givenOut;
  std::map<Slot, std::function<void(const Indication&)>> handlers;
} recorder;

// An indication takes each argument by its type.
void Take(Indication& to, SipSpConId id) { (to.spConId == SipSpConId::None ? to.spConId : to.sourceSpConId) = id; }
void Take(Indication& to, SipSuConId id) { to.suConId = id; }
void Take(Indication& to, uint32_t txnId) { to.txnId = txnId; }
void Take(Indication&, const SipMethod&) {}

// Keeps the encoded text and not the pointer, so a test can read the message long after the
// callback has returned. Null leaves `msg` empty.
void Take(Indication& to, SipMsg* msg) {
  if (msg == nullptr) return;
  SipRefStringPtr text;
  EXPECT_EQ(SipEncSIPMsg(&gSipSystemMemCp, {}, *msg, text.out()), kOk);
  to.msg.text = SipSmViewRefString(text.get());
}

void Take(Indication& to, const SipUaIndInfo& info) {
  to.cause = info.ulRelCause;
  if (info.pstRelatedConn != nullptr) to.related = *info.pstRelatedConn;
  if (info.pstReplacedConn != nullptr) to.replaced = *info.pstReplacedConn;
}

// `Arguments` is deduced from the function pointer that this is assigned to, so the signature of a
// slot is not repeated here. The leading uint16_t is dropped, and an argument that no Take accepts
// fails to compile.
template <Slot Id, typename... Arguments>
void Indicate(uint16_t, Arguments... arguments) {
  Indication indication{Id};
  (Take(indication, arguments), ...);
  // Arguments are taken from left to right, and the first connection id fills `spConId`. This slot
  // passes the source first: for source 5 and clone 9 the swap leaves 9 in `spConId` and 5 in
  // `sourceSpConId`.
  if (Id == Slot::CloneSubInd) std::swap(indication.spConId, indication.sourceSpConId);
  // Stored before the handler runs, so the handler finds it in Indications. The handler gets the
  // local object, because a nested indication may make the vector reallocate.
  recorder.indications.push_back(indication);
  // Calls a copy, so a handler may replace itself through On while it runs.
  if (const auto handler = recorder.handlers[Id]) handler(indication);
}

struct SlotFiller {
  Slot slot;
  void (*fill)();
  bool byDefault;
};

// clang-format off
#define SLOT(name, byDefault) {Slot::name, [] { gSipUaHiFns.pfnSipUa##name = Indicate<Slot::name>; }, byDefault}
// A new member of Slot needs a row here as well: Record dereferences what the search returns
// without checking it.
constexpr SlotFiller kSlots[] = {
    SLOT(SetupSsnInd, true), SLOT(SetupRefInd, true), SLOT(AsdUpdateInd, true), SLOT(SetupRefCfm, true),
    SLOT(CloneSsnInd, true), SLOT(AlertingInd, true), SLOT(ConnectInd, true), SLOT(ConnectAckInd, true),
    SLOT(ModifySsnInd, true), SLOT(ModifySsnCfm, true), SLOT(ModifySsnAlertingInd, true),
    SLOT(ModifySsnCancelInd, true), SLOT(ModifySsnAckInd, true), SLOT(ReleaseSsnInd, true), SLOT(ReleaseSsnCfm, true),
    SLOT(RelComSsnInd, true), SLOT(SetupSubInd, false), SLOT(SetupSubCfm, true), SLOT(NotifySubInd, true),
    SLOT(NotifySubCfm, true), SLOT(CloneSubInd, false), SLOT(RefreshSubInd, false), SLOT(RefreshSubCfm, true),
    SLOT(RelComSubInd, true), SLOT(SrvTxnTimeout, true), SLOT(SsnRefreshInviteInd, true),
    SLOT(SsnRefreshUpdateInd, true), SLOT(SsnIntercheckInd, false), SLOT(SubIntercheckInd, false), SLOT(DimCfm, true),
    SLOT(DimInd, true), SLOT(SsnRequestCfm, true), SLOT(SsnRequestInd, true), SLOT(SubRequestCfm, true),
    SLOT(SubRequestInd, true), SLOT(ByeSentInd, false), SLOT(UnmatchedRspInd, false), SLOT(DimReqSentInd, false),
};
// clang-format on

// As the decoders want their text.
std::string Padded(std::string_view text) { return std::string(text).append(kSipRawTextPadding, '\0'); }

// A line without a colon is returned whole. Names are compared as spelled, so "from:" does not
// replace "From:".
std::string_view NameOf(std::string_view line) { return line.substr(0, line.find(':')); }

// The lines of `usual` whose name `own` lacks, and then all of `own`.
HeaderLines Merged(HeaderLines usual, const HeaderLines& own) {
  // For usual {"Max-Forwards: 70", "CSeq: 1 REFER"} and own {"CSeq: 7 REFER"} the result is
  // Max-Forwards, then CSeq 7. Appending waits until the loop is done, so two lines of `own` with
  // the same name both stay.
  for (const std::string& line : own) {
    std::erase_if(usual, [&](const std::string& other) { return NameOf(other) == NameOf(line); });
  }
  usual.insert(usual.end(), own.begin(), own.end());
  return usual;
}

// Copying the Via keeps the INVITE's branch, which ties a CANCEL or the ACK of a refusal to it,
// and the CSeq keeps its number but changes its method. `to` differs: a CANCEL repeats the
// INVITE's, the ACK takes the refusal's with its tag.
HeaderLines SameTransaction(const PeerMessage& invite, const std::string& method, const std::string& to) {
  return {"Via: " + invite.Header("Via"), "From: " + invite.Header("From"), "To: " + to,
          "Call-ID: " + invite.Header("Call-ID"), "CSeq: " + std::to_string(invite.Sequence()) + " " + method};
}

}  // namespace

AppMsg::AppMsg() { SipApiCreateSipAppReqMsg1(kAppMsgLength, std::nullopt, msg_.out()); }

AppMsg::AppMsg(int32_t status) { SipApiCreateSipAppRspMsg1(kAppMsgLength, status, nullptr, msg_.out()); }

AppMsg& AppMsg::Header(std::string_view line) {
  const std::string_view name = NameOf(line);
  // The line must hold a colon; without one this substr starts past the end and throws.
  const std::string_view text = TrimText(line.substr(name.size() + 1));
  const SipHdrId id = decoder::LookUpHeaderName(name);
  if (id == SipHdrId::Extension) {
    SipExtHdr* header = Keep(SipExtHdr{KeepText(name), KeepText(text)});
    return Element({.enIeId = SipIeId::ExtHdrs, .stExtHdrs = {1, Keep(header)}});
  }
  void* value = nullptr;
  SipParseDetail detail{};
  SipDsmCreateHdr(id, msg_->pstMemcp, value);
  EXPECT_EQ(SipParseHeader(msg_->pstMemcp, id, Padded(std::string(text) + "\r\n"), value, detail), kOk) << line;
  return Element({.enIeId = SipApiIeOfHdr(id), .pValue = value});
}

AppMsg& AppMsg::Headers(const HeaderLines& lines) {
  for (const std::string& line : lines) Header(line);
  return *this;
}

AppMsg& AppMsg::Uri(std::string_view requestUri) {
  SipAddrSpec* uri = Keep(SipAddrSpec{});
  SipHdrErrDetail detail{};
  EXPECT_EQ(SipParseUri(msg_->pstMemcp, Padded(requestUri), *uri, detail), kOk) << requestUri;
  return Element({.enIeId = SipIeId::RequestUri, .pValue = uri});
}

AppMsg& AppMsg::Body(std::string_view text) {
  if (text.empty()) return *this;
  SipStringBufferPtr body;
  SipSbCreateStringBuffer(&gSipSystemMemCp, static_cast<uint32_t>(text.size()), 0, body.out());
  SipSbCopyStringInner(*body, text);
  return Element({.enIeId = SipIeId::Body, .pValue = body.get()});
}

AppMsg& AppMsg::Element(const SipAppIe& element) {
  EXPECT_EQ(SipApiAddIeToSipAppMsg(*msg_, element), kOk);
  return *this;
}

SipString AppMsg::KeepText(std::string_view text) {
  SipString copy{};
  SipSmCopyString(msg_->pstMemcp, text, copy);
  return copy;
}

void UaTest::SetUp() {
  recorder = {};
  ASSERT_EQ(Start(), kOk);
  // Cleared after Start, so that nothing Start may have put into the tables remains and a slot
  // that is not recorded is null.
  gSipUaHiFns = {};
  gSipUaHookFns = {};
  for (const SlotFiller& filler : kSlots) {
    if (filler.byDefault) filler.fill();
  }
}

void UaTest::TearDown() {
  // Handlers may capture locals of the test body, which are gone by now, while the recorder is
  // global and lives on.
  recorder.handlers.clear();
  // A test that broke off leaves blocks behind as a matter of course, and reporting them would
  // hide the real failure.
  if (HasFailure()) return;
  EXPECT_THAT(UsedBlocks(), testing::IsEmpty());
}

void UaTest::Record(Slot slot) { std::ranges::find(kSlots, slot, &SlotFiller::slot)->fill(); }

void UaTest::On(Slot slot, std::function<void(const Indication&)> handler) {
  recorder.handlers[slot] = std::move(handler);
}

Indication UaTest::Await(Slot slot) {
  // With two recorded and one given out, 2 > 1 holds at once and index 1 is returned; the next
  // call then waits for a third. The count is kept by slot, so the order between slots goes
  // unchecked.
  if (host.PumpUntil([&] { return Indications(slot).size() > recorder.givenOut[slot]; })) {
    return Indications(slot)[recorder.givenOut[slot]++];
  }
  ADD_FAILURE() << "no indication in slot " << static_cast<int>(slot);
  return {};
}

std::vector<Indication> UaTest::Indications(Slot slot) {
  std::vector<Indication> found;
  std::ranges::copy_if(recorder.indications, std::back_inserter(found),
                       [&](const Indication& indication) { return indication.slot == slot; });
  return found;
}

void UaTest::AddCallRecord(AppMsg& msg) const {
  // `port` and `transport` are read as the message is built, so a test must change `transport`
  // before it calls Request or Response.
  const SipAsdInfo info{.ulDomainAddrIdx = kSipNullU32,
                        .ulDialogFlag = 1,
                        .stLocalAddr = {SipHostType::Ipv4, {127, 0, 0, 1}, port, transport}};
  SipRefStringPtr asd;
  SipSmCreateRefString(&gSipSystemMemCp, sizeof info, &info, asd.out());
  msg.Element({.enIeId = SipIeId::Asd, .pValue = asd.get()});
}

AppMsg UaTest::Request(const HeaderLines& headers, std::string_view body) const {
  AppMsg msg;
  AddCallRecord(msg.Headers(headers).Body(body));
  return msg;
}

AppMsg UaTest::Response(int32_t status, const HeaderLines& headers, std::string_view body) const {
  AppMsg msg(status);
  AddCallRecord(msg.Headers(headers).Body(body));
  return msg;
}

std::string UaTest::OurUri() const { return "sip:alice@127.0.0.1:" + std::to_string(port); }

std::string UaTest::PeerUri() const { return "sip:bob@" + peer.HostPort(); }

PeerMessage UaTest::PeerSends(std::string_view method, const HeaderLines& headers, std::string_view body) {
  const std::string serial = std::to_string(++requestsFromPeer_);
  const std::string name(method);
  const HeaderLines usual = {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bKpeer" + serial,
                             "Max-Forwards: 70",
                             "From: <" + PeerUri() + ">;tag=peer",
                             "To: <" + OurUri() + ">",
                             "Call-ID: peer-" + serial,
                             "CSeq: 1 " + name};
  const PeerMessage request{SipText(name + " " + OurUri() + " SIP/2.0", Merged(usual, headers), body)};
  peer.SendUdp(port, request.text);
  return request;
}

PeerMessage UaTest::PeerSendsInDialog(const PeerMessage& last, std::string_view method, uint32_t sequence,
                                      const HeaderLines& headers, std::string_view body) {
  // A request has no status. In a request from the library the peer is in To, so the two are
  // swapped; in a response to the peer's request the peer is already in From. After CallPeer
  // `last` is our ACK, after AnswerPeer our 200.
  const bool ours = last.Status() == 0;
  std::string from = last.Header(ours ? "To" : "From");
  // The To of a request that starts a dialog has no tag yet, so the peer's is added, the same that
  // PeerSends uses.
  if (ParameterOf(from, "tag").empty()) from += ";tag=peer";
  const HeaderLines dialog = {"From: " + from, "To: " + last.Header(ours ? "From" : "To"),
                              "Call-ID: " + last.Header("Call-ID"),
                              "CSeq: " + std::to_string(sequence) + " " + std::string(method)};
  return PeerSends(method, Merged(dialog, headers), body);
}

PeerMessage UaTest::ReceiveAnswer(const PeerMessage& request, std::string_view what) {
  PeerMessage answer = peer.Receive(what);
  while (answer && answer.Header("Call-ID") != request.Header("Call-ID")) answer = peer.Receive(what);
  return answer;
}

void UaTest::PeerCancels(const PeerMessage& invite) {
  PeerSends("CANCEL", SameTransaction(invite, "CANCEL", invite.Header("To")));
}

void UaTest::PeerAcksRefusal(const PeerMessage& invite, const PeerMessage& refusal) {
  PeerSends("ACK", SameTransaction(invite, "ACK", refusal.Header("To")));
}

// A request of a method that nobody allows is answered without an indication, and behind all that came before it.
void UaTest::Sync() {
  PeerSends("SYNC");
  EXPECT_TRUE(peer.Receive("405 SYNC"));
}

UaTest::Call UaTest::CallPeer(const HeaderLines& inviteHeaders, const HeaderLines& answerHeaders) {
  EXPECT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request(Merged({From(), To(), Contact()}, inviteHeaders))), kOk);
  const PeerMessage invite = peer.Receive("INVITE");
  peer.Respond(invite, "200 OK", Merged({PeerContact()}, answerHeaders));
  const SipSpConId spConId = Await(Slot::ConnectInd).spConId;
  EXPECT_EQ(SipUaConnectAckReq(kUa, spConId, kOurId, Request()), kOk);
  return {spConId, invite, peer.Receive("ACK")};
}

UaTest::Call UaTest::AnswerPeer(const HeaderLines& inviteHeaders, const HeaderLines& answerHeaders) {
  const PeerMessage invite = PeerSends("INVITE", Merged({PeerContact()}, inviteHeaders));
  const Indication offered = Await(Slot::SetupSsnInd);
  const AppMsg answer = Response(kSipStatusOk, Merged({Contact()}, answerHeaders));
  EXPECT_EQ(SipUaConnectReq(kUa, offered.spConId, kOurId, offered.txnId, answer), kOk);
  const PeerMessage ok = ReceiveAnswer(invite, "200 INVITE");
  // The ACK of a 200 carries the CSeq number of its INVITE, so the peer's next request in this
  // dialog needs a higher one.
  PeerSendsInDialog(ok, "ACK", invite.Sequence());
  Await(Slot::ConnectAckInd);
  return {offered.spConId, invite, ok};
}

void UaTest::HangUp(SipSpConId spConId, SipSuConId suConId) {
  EXPECT_EQ(SipUaReleaseSsnReq(kUa, spConId, suConId, kSipNullU32, Request()), kOk);
  peer.Respond(peer.Receive("BYE"), "200 OK");
  Await(Slot::ReleaseSsnCfm);
}

std::map<std::string, uint32_t> UaTest::UsedBlocks() {
  const SipUaObj* ua = SipUaFindConfiguredObj(kUa);
  // With no configured user agent there are no pools to look at, and the empty map counts as all
  // free.
  if (ua == nullptr) return {};
  const auto usedOf = [&](const SipUaComponentFns& component) {
    // The pool of a component that is not enabled is not asked for.
    return component.bEnabled ? SipLstmGetUsedCount(component.pfnPool(*ua)) : 0;
  };
  std::map<std::string, uint32_t> used = {{"sessions", usedOf(gSipUaFeatureFns.stSsm)},
                                          {"subscriptions", usedOf(gSipUaFeatureFns.stSum)},
                                          {"requests outside dialogs", usedOf(gSipUaFeatureFns.stDim)},
                                          {"connections", ua->pstUtilCxt->stSpConnPool.UsedCount()},
                                          {"dialogs", ua->pstDlmCxt->stDialogs.UsedCount()},
                                          {"dialog transactions", ua->pstDlmCxt->stTransactions.UsedCount()}};
  std::erase_if(used, [](const auto& pool) { return pool.second == 0; });
  return used;
}
