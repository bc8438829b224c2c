// The callee numbers each reliable 1xx, repeats it until its PRACK comes, and ends the call when none does.
#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/session/dispatch.h"
#include "ua/session/ending.h"
#include "ua/session/extensions.h"
#include "ua/session/indications.h"
#include "ua/session/reliable/sides.h"
#include "ua/session/sending.h"
#include "ua/session/timers.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kRel1xxFileId;

constexpr uint32_t kNotNumbered = 11;
constexpr uint32_t kNoRAck = 5401;
constexpr uint32_t kRSeqFailed = 5633;

constexpr ua::Site kUnmatchedPrackSite = {kRel1xxFileId, 619};
constexpr ua::Site kNoPrackSite = {kRel1xxFileId, 1919};

constexpr Answer kUnmatchedPrackAnswer = {.iStatus = kSipStatusCallDoesNotExist,
                                          .enMethod = SipMethodType::Prack,
                                          .enWarning = ua::Warning::PrackWithoutMatch,
                                          .stSite = kUnmatchedPrackSite,
                                          .bMarkForDeletion = true};
constexpr Answer kLatePrackAnswer = {.iStatus = kSipStatusOk, .enMethod = SipMethodType::Prack};
constexpr Answer kNoPrackAnswer = {.iStatus = kSipStatusServerInternalError,
                                   .enMethod = SipMethodType::Invite,
                                   .enEvent = ua::DialogEvent::DlgCreateRejResp_App,
                                   .enWarning = ua::Warning::NoPrackReceived,
                                   .stSite = kNoPrackSite};

uint32_t SipUaSsmAddRseqHeader(const SipUaSsmData& session, uint32_t rseq, SipMsg& response) {
  UA_TRY_AS(session, kRSeqFailed, SipDsmCloneHdrToMsg<SipHdrId::RSeq>(response, {rseq}));
  return kOk;
}

void StopRepeating(SipUaSsmData& session, SipUaSsm1xxRelData& data) {
  SipUaSsmStopTimer(session, Timer::Rel1xxRetransmission);
  SipUaSsmStopTimer(session, Timer::Rel1xxLong);
  data.pstRel1xxMsg.reset();
}

uint32_t SipUaSsmUas1xxRelSIdleE1xxRelApp(SipUaSsmData& session, Rel1xxRecord& record, Input& input) {
  SipUaSsm1xxRelData& data = *Rel1xxDataOf(session);
  const uint32_t result = SipUaSsmAddRseqHeader(session, data.ulNextRSeq, input.Msg());
  UA_REFUSE_IF(session, result != kOk, kNotNumbered, "ret=%u", result);
  data.pstRel1xxMsg = SipUaDlgUAddMsgRef(input.stSdu);
  record.ulRSeq = data.ulNextRSeq;
  record.en1xxRelState = Rel1xxState::WaitPrack;

  const SipUaSsmExtraCfgEntry lengths = SipUaSsmTimerValues(session);
  data.ulRetransInterval = lengths.ulT1;
  SipUaSsmStartTimer(session, Timer::Rel1xxRetransmission, data.ulRetransInterval);
  SipUaSsmStartTimer(session, Timer::Rel1xxLong, lengths.stTimers.ul1xxRelLongTimer);
  return kOk;
}

uint32_t SipUaSsmUas1xxRelSWaitRetryPrackReqNwEPrackReqNw(SipUaSsmData& session, Rel1xxRecord& record, Input& input) {
  record.en1xxRelState = Rel1xxState::WaitPrackResponse;
  record.ulPrackTxnId = input.ulTxnId;
  return SipUaSsmIndicate(session, kRequestInd, input) ? kOk : ua::kNoUserSlot;
}

uint32_t SipUaSsmUas1xxRelSWaitPrackReqNwEPrackReqNw(SipUaSsmData& session, Rel1xxRecord& record, Input& input) {
  SipUaSsm1xxRelInfo& info = *session.pst1xxRelInfo;
  StopRepeating(session, *info.pst1xxRelData);
  ++info.pst1xxRelData->ulNextRSeq;
  info.enExtPref = info.enPeerExtPref = OptionUse::Supported;
  return SipUaSsmUas1xxRelSWaitRetryPrackReqNwEPrackReqNw(session, record, input);
}

// SDP alone or among the parts of a multipart; a body without a type is taken for SDP.
bool CarriesSessionDescription(const SipMsg& message) {
  if (SipSbGetStringBufferLen(message.pMsgBody) == 0) return false;
  const SipMediaType* type = SipDsmGetHdrFromMsg<SipHdrId::ContentType>(message);
  return type == nullptr || type->iMediaType == SipMediaTypeKind::Multipart ||
         (type->iMediaType == SipMediaTypeKind::Application && type->iSubMediaType == SipMediaSubType::Sdp);
}

bool IsWaitingForPrack(const Rel1xxRecord& record) { return record.en1xxRelState == Rel1xxState::WaitPrack; }

// Once nothing holds it, the 2xx that waited for the exchange goes on as the application sent it.
void SendHeld2xx(SipUaSsmData& session) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  if (data == nullptr || !data->pstHeld2xx || SipUaSsmUasHolds2xx(*data)) return;
  const ua::OwnedSdu held = std::move(data->pstHeld2xx);
  Input input{Event::ConnectApp, data->ulHeld2xxTxnId, *held};
  const uint32_t result = SipUaSsmHandleMsgFromApmOrDlm(session, input);
  if (result != kOk) UA_LOG_ERROR(session, "enRetVal=%u", result);
}

// The record moves on even when the response cannot be sent.
uint32_t SipUaSsmUas1xxRelSWaitPrackRspAppEPrackRspApp(SipUaSsmData& session, Rel1xxRecord& record, Input& input) {
  if (input.Status() == kSipStatusUnauthorized && SipSoftConfigIsOn(SIP_SOFT_CONFIG_UA_PRACK_RETRY)) {
    record.en1xxRelState = Rel1xxState::WaitRetriedPrack;
  } else {
    record = {};
  }
  const ua::Watch alive(session);
  const uint32_t result = SipUaSsmSendResponse(session, input.ulTxnId, input.stSdu);
  if (!alive) return result;
  SipUaSsmNotifyEarlyBackup(session);
  SendHeld2xx(session);
  return result;
}

uint32_t SipUaSsmUas1xxRelSWaitPrackRspAppEPrackTxnTimeout(SipUaSsmData& session, Rel1xxRecord& record, Input&) {
  record = {};
  SipUaSsmNotifyEarlyBackup(session);
  SendHeld2xx(session);
  return kOk;
}

constexpr Rel1xxTransition kTransitions[] = {
    {Rel1xxState::Idle, Rel1xxEvent::Provisional, SipUaSsmUas1xxRelSIdleE1xxRelApp},
    {Rel1xxState::WaitPrack, Rel1xxEvent::Prack, SipUaSsmUas1xxRelSWaitPrackReqNwEPrackReqNw},
    {Rel1xxState::WaitPrackResponse, Rel1xxEvent::PrackResponse, SipUaSsmUas1xxRelSWaitPrackRspAppEPrackRspApp},
    {Rel1xxState::WaitPrackResponse, Rel1xxEvent::PrackTimeout, SipUaSsmUas1xxRelSWaitPrackRspAppEPrackTxnTimeout},
    {Rel1xxState::WaitRetriedPrack, Rel1xxEvent::Prack, SipUaSsmUas1xxRelSWaitRetryPrackReqNwEPrackReqNw},
};
constexpr Rel1xxMachine kMachine = {"enUas1xxRelEvent", &SipUaSsm1xxRelData::astUasRec, kTransitions};

void SipUaSsm_PrackWait_RelShortTimer_Timeout(SipUaSsmData& session, SipUaSsm1xxRelData& data) {
  data.ulRetransInterval *= 2;
  SipUaSsmStartTimer(session, Timer::Rel1xxRetransmission, data.ulRetransInterval);
  const MsgRef response = SipDsmShareMsg(data.pstRel1xxMsg.get());
  if (!response) return;
  SipSdu sdu = SipDsmMakeSdu(response.get());
  SipUaSsmSendResponse(session, session.ulInviteRecvdTxn, sdu, ua::DialogEvent::DlgCreateProvResp_App);
}

void SipUaSsm_PrackWait_RelLongTimer_Timeout(SipUaSsmData& session, SipUaSsm1xxRelData& data) {
  StopRepeating(session, data);
  data.pstHeld2xx.reset();
  session.pstLast1xxUnreliableSent.reset();
  const ua::Watch alive(session);
  SipUaSsmDlmCreateAndSendResponse(session, session.ulInviteRecvdTxn, kNoPrackAnswer);
  if (!alive) return;
  if (session.enState == State::Modify1xxSent) {
    SipUaSsmPrepAndSendByeNRelComInd(session, nullptr, InfoWithCause(Cause::NoPrack), ua::Reason::PrackTimeout);
  } else {
    SipUaSsmDestroySsmDisassociateAndRelComInd(session, nullptr, InfoWithCause(Cause::NoPrack));
  }
}

}  // namespace

uint32_t SipUaSsmUasHandle1xxInvFromApp(SipUaSsmData& session, Input& input) {
  const OptionUse peer = session.pst1xxRelInfo ? session.pst1xxRelInfo->enPeerExtPref : OptionUse::Unknown;
  if (!Lists100Rel(SipHdrId::Require, input.Msg())) {
    UA_REFUSE_IF(session, peer == OptionUse::Required, kRel1xxRefused, "Peer require 100rel ");
    return kOk;
  }
  UA_REFUSE_IF(session, peer < OptionUse::Supported, kRel1xxRefused,
               "Either peer does not support or reuire 100rel enOption = %d", Number(peer));
  if (!IsAnyOf(session.enState, State::InviteRecvd, State::ProvisionalSent, State::ModifyInviteRecvd,
               State::Modify1xxSent)) {
    return kOk;
  }
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  UA_REFUSE_IF(session, data != nullptr && HasRel1xxRecordIn(data->astUasRec, Rel1xxState::WaitPrack), ua::kWrongState,
               "Waiting for prack request for last 1xx (100rel) rsp");
  return BeginRel1xx(kMachine, session, input);
}

uint32_t SipUaSsmUasHandlePrackFromDlm(SipUaSsmData& session, SipUaSsm1xxRelData& data, Input& input) {
  const SipRAck* rack = SipDsmGetHdrFromMsg<SipHdrId::RAck>(input.Msg());
  UA_REFUSE_IF(session, rack == nullptr, kNoRAck);
  Rel1xxRecord* record = FindRel1xxRecord(
      data.astUasRec, [&](const Rel1xxRecord& candidate) { return candidate.ulRSeq == rack->ulResponseNum; });
  const SipCSeq& invite = rack->cseqPart;
  if (record != nullptr && invite.iSequence == session.ulInviteCseqNo &&
      invite.method.iMethodType == SipMethodType::Invite) {
    return RunRel1xxMachine(kMachine, session, *record, Rel1xxEvent::Prack, input);
  }

  // The PRACK of a 1xx that the 2xx did not wait for, which is no less acknowledged for coming late.
  if (record == nullptr && rack->ulResponseNum == data.ulPassedRSeq && invite.iSequence == session.ulInviteCseqNo &&
      invite.method.iMethodType == SipMethodType::Invite) {
    data.ulPassedRSeq = kSipNullU32;
    input.bDropMessage = true;
    SipUaSsmDlmCreateAndSendResponse(session, input.ulTxnId, kLatePrackAnswer);
    return kOk;
  }
  const size_t position =
      record != nullptr ? static_cast<size_t>(record - data.astUasRec.data()) : data.astUasRec.size();
  UA_LOG_ERROR(session, "ulIter = %zu, pstRackHdr->cseqPart.iSequence = %u, iMethodType = %d, ulCseqNo = %u", position,
               invite.iSequence, Number(invite.method.iMethodType), session.ulInviteCseqNo);
  input.bDropMessage = true;
  SipUaSsmDlmCreateAndSendResponse(session, input.ulTxnId, kUnmatchedPrackAnswer);
  return kOk;
}

uint32_t SipUaSsmUasHandlePrackRspFromApp(SipUaSsmData& session, SipUaSsm1xxRelData& data, Input& input) {
  Rel1xxRecord* record = FindRel1xxRecordByPrack(data.astUasRec, input.ulTxnId);
  UA_REFUSE_IF(session, record == nullptr, kUnexpectedEvent, "ulTxnId = %u", input.ulTxnId);
  return RunRel1xxMachine(kMachine, session, *record, Rel1xxEvent::PrackResponse, input);
}

uint32_t SipUaSsmUasHandlePrackTimeout(SipUaSsmData& session, SipUaSsm1xxRelData& data, Input& input) {
  Rel1xxRecord* record = FindRel1xxRecordByPrack(data.astUasRec, input.ulTxnId);
  UA_REFUSE_IF(session, record == nullptr, kOk, "ulTxnId = %u", input.ulTxnId);
  return RunRel1xxMachine(kMachine, session, *record, Rel1xxEvent::PrackTimeout, input);
}

void SipUaSsmUas1xxRelReset(SipUaSsmData& session, SipUaSsm1xxRelData& data) {
  if (HasRel1xxRecordIn(data.astUasRec, Rel1xxState::WaitPrack)) StopRepeating(session, data);
  data.pstHeld2xx.reset();
  data.ulNextRSeq = kFirstRSeq;
  data.astUasRec.fill({});
}

bool SipUaSsmUasHolds2xx(SipUaSsm1xxRelData& data) {
  if (HasRel1xxRecordIn(data.astUasRec, Rel1xxState::WaitPrackResponse)) return true;
  return FindRel1xxRecord(data.astUasRec, IsWaitingForPrack) != nullptr && data.pstRel1xxMsg &&
         CarriesSessionDescription(*data.pstRel1xxMsg);
}

void SipUaSsmUasPass2xx(SipUaSsmData& session, SipUaSsm1xxRelData& data) {
  const Rel1xxRecord* unacknowledged = FindRel1xxRecord(data.astUasRec, IsWaitingForPrack);
  const uint32_t rseq = unacknowledged != nullptr ? unacknowledged->ulRSeq : kSipNullU32;
  SipUaSsmUas1xxRelReset(session, data);
  data.ulPassedRSeq = rseq;
}

void SipUaSsm1xxRelGroupTimeout(SipUaSsmData& session, Timer timer) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  if (data == nullptr) {
    UA_LOG_ERROR(session, "TempSsnCB = %p, timer name = %u", ua::Ptr(&session), Number(timer));
    return;
  }
  if (!HasRel1xxRecordIn(data->astUasRec, Rel1xxState::WaitPrack)) return;
  if (timer == Timer::Rel1xxRetransmission) SipUaSsm_PrackWait_RelShortTimer_Timeout(session, *data);
  if (timer == Timer::Rel1xxLong) SipUaSsm_PrackWait_RelLongTimer_Timeout(session, *data);
}
