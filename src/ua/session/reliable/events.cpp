// What each event of a session means for its reliable provisional responses.
#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/session/extensions.h"
#include "ua/session/reliable/sides.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kRel1xxFileId;

constexpr uint32_t kNoRel1xxInfo = 5641;

using Side = OptionUse SipUaSsm1xxRelInfo::*;
constexpr Side kOwn = &SipUaSsm1xxRelInfo::enExtPref;
constexpr Side kPeer = &SipUaSsm1xxRelInfo::enPeerExtPref;

void SipUaSsmSetOptionFlagIn1xxRelCb(SipUaSsmData& session, Side side, OptionUse use) {
  Created(session.pst1xxRelInfo).*side = use;
}

uint32_t RecordOption(SipUaSsmData& session, Side side, const SipMsg& invite) {
  if (Lists100Rel(SipHdrId::Require, invite)) {
    SipUaSsmSetOptionFlagIn1xxRelCb(session, side, OptionUse::Required);
  } else if (Lists100Rel(SipHdrId::Supported, invite)) {
    SipUaSsmSetOptionFlagIn1xxRelCb(session, side, OptionUse::Supported);
  } else if (session.pst1xxRelInfo) {
    SipUaSsmSetOptionFlagIn1xxRelCb(session, side, OptionUse::Unknown);
  }
  return kOk;
}

// A new INVITE restarts the numbering, and a PRACK that was challenged will not come again.
void ForgetChallengedPracks(SipUaSsmData& session) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  if (data == nullptr || !SipSoftConfigIsOn(SIP_SOFT_CONFIG_UA_PRACK_RETRY)) return;
  data->ulLastRSeqRecvd = kSipNullU32;
  data->ulNextRSeq = kFirstRSeq;
  for (Rel1xxRecords* records : {&data->astUasRec, &data->astUacRec}) {
    for (Rel1xxRecord& record : *records) {
      if (record.en1xxRelState == Rel1xxState::WaitRetriedPrack) record = {};
    }
  }
}

uint32_t ResetCallee(SipUaSsmData& session) {
  if (SipUaSsm1xxRelData* data = Rel1xxDataOf(session)) SipUaSsmUas1xxRelReset(session, *data);
  return kOk;
}

uint32_t ResetCaller(SipUaSsmData& session) {
  if (SipUaSsm1xxRelData* data = Rel1xxDataOf(session)) SipUaSsmUac1xxRelReset(*data);
  return kOk;
}

bool CalleeHasPendingPrack(SipUaSsmData& session) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  return data != nullptr && HasPendingPrack(data->astUasRec);
}

bool CallerHasPendingPrack(SipUaSsmData& session) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  return data != nullptr && FindRel1xxRecord(data->astUacRec, [](const Rel1xxRecord& record) {
           return record.en1xxRelState != Rel1xxState::Idle;
         });
}

// The 2xx to the INVITE waits while a PRACK is pending (RFC 3262 section 3), and goes once it has been answered.
uint32_t Hold2xx(SipUaSsmData& session, SipUaSsm1xxRelData& data, Input& input) {
  input.bDropMessage = true;
  UA_REFUSE_IF(session, data.pstHeld2xx, kRel1xxRefused, "A 2xx for the invite waits already");
  data.pstHeld2xx = ua::CopySdu(input.stSdu);
  UA_REFUSE_IF(session, !data.pstHeld2xx, ua::kDlmCopySduFailed, "enRetVal=%u", kSipNoMemory);
  data.ulHeld2xxTxnId = input.ulTxnId;
  UA_LOG_INFO(session, "Some (PRACK Txn)100rel request is pending so the 200 for invite waits");
  return kOk;
}

uint32_t HandleConnect(SipUaSsmData& session, Input& input) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  if (data == nullptr) {
    const bool supported = SipDsmGetHdrFromMsg<SipHdrId::Supported>(input.Msg()) != nullptr
                               ? Lists100Rel(SipHdrId::Supported, input.Msg())
                               : ContextSupports100Rel(session.Ua());
    if (supported) SipUaSsmSetOptionFlagIn1xxRelCb(session, kOwn, OptionUse::Supported);
    return kOk;
  }
  if (CalleeHasPendingPrack(session)) return Hold2xx(session, *data, input);
  return ResetCallee(session);
}

uint32_t HandleReInviteFinal(SipUaSsmData& session, const Input& input) {
  UA_REFUSE_IF(session, SipIsSuccess(input.Status()) && CalleeHasPendingPrack(session), kRel1xxRefused,
               "enResult = %u, Still PRACK txn are pending", kRel1xxRefused);
  return ResetCallee(session);
}

// A PRACK and its response make sense only after a reliable 1xx.
uint32_t SipUaSsm1xxRelDispatchTo1xxFSM(uint32_t (*side)(SipUaSsmData&, SipUaSsm1xxRelData&, Input&),
                                        SipUaSsmData& session, Input& input) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  UA_REFUSE_IF(session, data == nullptr, kRel1xxRefused, "ulEvent=%u", Number(input.enEvent));
  return side(session, *data, input);
}

uint32_t Handle(SipUaSsmData& session, Input& input) {
  switch (input.enEvent) {
    case Event::InviteApp: return RecordOption(session, kOwn, input.Msg());
    case Event::ReInviteApp:
    case Event::InviteNw:
      ForgetChallengedPracks(session);
      return RecordOption(session, input.enEvent == Event::InviteNw ? kPeer : kOwn, input.Msg());

    case Event::InviteProvisionalNw: return SipUaSsmUacHandle1xxInvFromDlm(session, input);
    case Event::PrackApp: return SipUaSsm1xxRelDispatchTo1xxFSM(SipUaSsmUacHandlePrackFromApp, session, input);
    case Event::PrackResponseNw:
      return SipUaSsm1xxRelDispatchTo1xxFSM(SipUaSsmUacHandlePrackRspFromDlm, session, input);
    case Event::InviteSuccessNw: return CallerHasPendingPrack(session) ? kOk : ResetCaller(session);
    case Event::ReInviteCancelApp:
    case Event::InviteFailureNw: return ResetCaller(session);

    case Event::AlertingApp:
    case Event::ReInviteProvisionalApp: return SipUaSsmUasHandle1xxInvFromApp(session, input);
    case Event::PrackNw: return SipUaSsm1xxRelDispatchTo1xxFSM(SipUaSsmUasHandlePrackFromDlm, session, input);
    case Event::PrackResponseApp:
      return SipUaSsm1xxRelDispatchTo1xxFSM(SipUaSsmUasHandlePrackRspFromApp, session, input);
    case Event::PrackTimeout: return SipUaSsm1xxRelDispatchTo1xxFSM(SipUaSsmUasHandlePrackTimeout, session, input);
    case Event::ConnectApp: return HandleConnect(session, input);
    case Event::ReInviteFinalApp: return HandleReInviteFinal(session, input);
    case Event::ReleaseCompleteApp:
    case Event::ByeNw:
    case Event::CancelNw: return ResetCallee(session);

    default: UA_LOG_ERROR(session, "ulEvent=%u", Number(input.enEvent)); return kInvalidEvent;
  }
}

}  // namespace

uint32_t SipUaSsm1xxRelHandleEvent(SipUaSsmData& session, Input& input) {
  const uint32_t result = Handle(session, input);
  if (result != kOk) UA_LOG_ERROR(session, "ulEvent=%u, enResult = %u", Number(input.enEvent), result);
  return result;
}

uint32_t SipUaSsm1xxRelCloneCb(bool serverSide, const SipUaSsmData& source, SipUaSsmData& clone) {
  if (!source.pst1xxRelInfo) return kNoRel1xxInfo;
  // The forks share only what the INVITE said.
  const Side sender = serverSide ? kPeer : kOwn;
  clone.pst1xxRelInfo.emplace().*sender = (*source.pst1xxRelInfo).*sender;
  return kOk;
}

void SipUaSsm1xxRelResetInfo(SipUaSsmData& session) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  if (data == nullptr) return;
  SipUaSsmUas1xxRelReset(session, *data);
  *data = {};
}

void SipUaSsm1xxRelDeletePrackTxn(SipUaSsmData& session, uint32_t spTxnId, uint32_t suTxnId, ua::TxnType type) {
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  if (data == nullptr) return;
  Rel1xxRecord* record = type == ua::TxnType::Server ? FindRel1xxRecordByPrack(data->astUasRec, spTxnId)
                                                     : FindRel1xxRecordByPrack(data->astUacRec, suTxnId);
  if (record == nullptr) return;
  record->en1xxRelState = Rel1xxState::WaitPrack;
  record->ulPrackTxnId = kSipNullU32;
}
