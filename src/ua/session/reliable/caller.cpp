// The caller checks the RSeq of each reliable 1xx and gives the application's PRACK its RAck.
#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/session/ending.h"
#include "ua/session/indications.h"
#include "ua/session/reliable/sides.h"
#include "ua/session/sending.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kRel1xxFileId;

constexpr uint32_t kRAckFailed = 5634;
constexpr uint32_t kNoRSeq = 5638;

constexpr ua::Site kCancelReInviteSite = {kRel1xxFileId, 1274};

uint32_t SipUaSsmUac1xxRelSIdleE1xxRelNw(SipUaSsmData& session, Rel1xxRecord& record, Input& input) {
  const SipRSeq* rseq = SipDsmGetHdrFromMsg<SipHdrId::RSeq>(input.Msg());
  UA_REFUSE_IF(session, rseq == nullptr, kNoRSeq);
  record.ulRSeq = rseq->ulResponseNum;
  record.en1xxRelState = Rel1xxState::WaitPrack;
  Rel1xxDataOf(session)->ulLastRSeqRecvd = record.ulRSeq;
  return kOk;
}

uint32_t SipUaSsmUac1xxRelSWaitPrackAppEPrackApp(SipUaSsmData& session, Rel1xxRecord& record, Input& input) {
  const SipRAck rack = {record.ulRSeq, {session.ulInviteCseqNo, {SipMethodType::Invite, nullptr}}};
  UA_TRY_AS(session, kRAckFailed, SipDsmCloneHdrToMsg<SipHdrId::RAck>(input.Msg(), rack));
  const ua::Watch alive(session);
  SIP_TRY(SipUaSsmSendRequest(session, input.ulTxnId, input.stSdu));
  if (!alive) return kOk;
  record.ulPrackTxnId = input.ulTxnId;
  record.en1xxRelState = Rel1xxState::WaitPrackResponse;
  Rel1xxDataOf(session)->bPrackSent = true;
  return kOk;
}

uint32_t SipUaSsmUac1xxRelSWaitPrackRspNwEPrackRspNw(SipUaSsmData& session, Rel1xxRecord& record, Input& input) {
  const bool challenged =
      input.Status() == kSipStatusUnauthorized || input.Status() == kSipStatusProxyAuthenticationRequired;
  if (challenged && SipSoftConfigIsOn(SIP_SOFT_CONFIG_UA_PRACK_RETRY)) {
    record.en1xxRelState = Rel1xxState::WaitRetriedPrack;
  } else {
    record = {};
  }
  SipUaSsmNotifyEarlyBackup(session);
  SipUaSsmIndicate(session, kRequestCfm, input);
  return kOk;
}

constexpr Rel1xxTransition kTransitions[] = {
    {Rel1xxState::Idle, Rel1xxEvent::Provisional, SipUaSsmUac1xxRelSIdleE1xxRelNw},
    {Rel1xxState::WaitPrack, Rel1xxEvent::Prack, SipUaSsmUac1xxRelSWaitPrackAppEPrackApp},
    {Rel1xxState::WaitPrackResponse, Rel1xxEvent::PrackResponse, SipUaSsmUac1xxRelSWaitPrackRspNwEPrackRspNw},
    {Rel1xxState::WaitRetriedPrack, Rel1xxEvent::Prack, SipUaSsmUac1xxRelSWaitPrackAppEPrackApp},
};
constexpr Rel1xxMachine kMachine = {"enUac1xxRelEvent", &SipUaSsm1xxRelData::astUacRec, kTransitions};

uint32_t CancelReInvite(SipUaSsmData& session) {
  const ua::Watch alive(session);
  SIP_TRY(
      SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Cancel, ua::Reason::UacWithout100Rel, kCancelReInviteSite));
  if (alive) SipUaSsmSetState(session, State::ModifyCancelSent);
  return kOk;
}

uint32_t GiveUpCall(SipUaSsmData& session, const Input& input) {
  SipUaIndInfo info = InfoWithCause(input.bForClone ? Cause::ForkedRel1xxMismatch : Cause::Rel1xxMismatch);
  info.hdlAsd = input.stSdu.hdlAsd;
  return session.bIsCloned
             ? SipUaSsmPrepAndSendByeNRelComInd(session, nullptr, info, ua::Reason::Invite1xxInvalid)
             : SipUaSsmPrepAndSendCancelNRelComInd(session, nullptr, info, ua::Reason::ReliableProvisionalProblem);
}

// For a 1xx on whose reliability the two sides disagree. It consumes the event.
uint32_t SipUaSsm1xxRelSendCancelByeToPeer(SipUaSsmData& session, Input& input) {
  input.bDropMessage = true;
  const bool initial = IsAnyOf(session.enState, State::InviteSent, State::ProvisionalRecvd);
  const uint32_t result = initial ? GiveUpCall(session, input) : CancelReInvite(session);
  if (result != kOk) UA_LOG_ERROR(session, "enRetVal = %u", result);
  return kOk;
}

uint32_t HandleUnreliable1xx(SipUaSsmData& session, Input& input) {
  if (!session.pst1xxRelInfo || session.pst1xxRelInfo->enExtPref != OptionUse::Required) return kOk;
  UA_LOG_ERROR(session, "1xx without 100rel but local side require 100rel enExtPref = %d", Number(OptionUse::Required));
  return SipUaSsm1xxRelSendCancelByeToPeer(session, input);
}

}  // namespace

uint32_t SipUaSsmUacHandle1xxInvFromDlm(SipUaSsmData& session, Input& input) {
  if (!Lists100Rel(SipHdrId::Require, input.Msg())) return HandleUnreliable1xx(session, input);

  if (!session.pst1xxRelInfo && ContextSupports100Rel(session.Ua())) {
    session.pst1xxRelInfo.emplace().enExtPref = OptionUse::Supported;
  }
  const SipRSeq* rseq = SipDsmGetHdrFromMsg<SipHdrId::RSeq>(input.Msg());
  if (!session.pst1xxRelInfo || rseq == nullptr) {
    UA_LOG_ERROR(session, "Peer 1xx rsp with 100rel but local does not support");
    return SipUaSsm1xxRelSendCancelByeToPeer(session, input);
  }
  if (const OptionUse own = session.pst1xxRelInfo->enExtPref; own < OptionUse::Supported) {
    UA_LOG_ERROR(session, "local does not support or require 100 rel enExtPref = %d", Number(own));
    return SipUaSsm1xxRelSendCancelByeToPeer(session, input);
  }

  if (const SipUaSsm1xxRelData* data = Rel1xxDataOf(session); data != nullptr && data->ulLastRSeqRecvd != kSipNullU32) {
    if (rseq->ulResponseNum != data->ulLastRSeqRecvd + 1) {
      UA_LOG_WARNING(session, "RSeq not valid");
      input.bDropMessage = true;
      return kOk;
    }
    UA_REFUSE_IF(session, !data->bPrackSent, kRel1xxRefused, "First 1xx with 100rel not send prack");
  }
  const uint32_t result = BeginRel1xx(kMachine, session, input);
  if (result != kOk) UA_LOG_ERROR(session, "1xx fsm handle fail enRetVal = %u", result);
  return result;
}

uint32_t SipUaSsmUacHandlePrackFromApp(SipUaSsmData& session, SipUaSsm1xxRelData& data, Input& input) {
  const SipRAck* rack = SipDsmGetHdrFromMsg<SipHdrId::RAck>(input.Msg());
  Rel1xxRecord* record = FindRel1xxRecord(data.astUacRec, [&](const Rel1xxRecord& candidate) {
    const Rel1xxState state = candidate.en1xxRelState;
    return (state == Rel1xxState::WaitPrack || state == Rel1xxState::WaitRetriedPrack) &&
           (rack == nullptr || rack->ulResponseNum == candidate.ulRSeq);
  });
  UA_REFUSE_IF(session, record == nullptr, kUnexpectedEvent, "pstRackHdr  %p", ua::Ptr(rack));
  return RunRel1xxMachine(kMachine, session, *record, Rel1xxEvent::Prack, input);
}

uint32_t SipUaSsmUacHandlePrackRspFromDlm(SipUaSsmData& session, SipUaSsm1xxRelData& data, Input& input) {
  Rel1xxRecord* record = FindRel1xxRecordByPrack(data.astUacRec, input.ulTxnId);
  UA_REFUSE_IF(session, record == nullptr, kUnexpectedEvent, "ulTxnId = %u", input.ulTxnId);
  return RunRel1xxMachine(kMachine, session, *record, Rel1xxEvent::PrackResponse, input);
}

void SipUaSsmUac1xxRelReset(SipUaSsm1xxRelData& data) {
  data.ulLastRSeqRecvd = kSipNullU32;
  data.astUacRec.fill({});
}
