// What the transaction layer reports about our own sends, which is only traced and passed on.
#include "ua/api/incoming/arrival.h"
#include "ua/api/result.h"
#include "ua/core/log.h"
#include "ua/core/lower_entries.h"
#include "ua/dialog/incoming.h"
#include "ua/out_of_dialog/entries.h"

namespace {

using ua::LowerEvent;

constexpr uint32_t kLogFileId = 162;

constexpr uint32_t kStatResponseFailure = 98;

// Null when the report cannot be passed on.
SipUaObj* BeginReport(uint16_t context, LowerEvent event, uint32_t uaObjId, SipUaTxnId txn = {},
                      const SipRefString* text = nullptr) {
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr || uaObjId == kSipNullU32, nullptr,
               "ulUaObjId = %u, usUaCxtId = %u, SIP_UA_CONTEXT_NUMBER = %u", uaObjId, context, SIP_UA_CONTEXT_NUMBER);
  ua::TraceLowerEvent(context, event, uaObjId, txn, nullptr, text);
  return ua;
}

SipUaObj* BeginTextReport(uint16_t context, LowerEvent event, uint32_t uaObjId, SipUaTxnId txn,
                          const SipRefString* text, const TptNwInfo& network) {
  if (text == nullptr && event == LowerEvent::EncodedAck) {
    UA_LOG_ERROR(context, "hdlEncMsg = %p, pstTptNwInfo = %p, ulUaObjId = %u, usUaCxtId = %u", ua::Ptr(text),
                 ua::Ptr(&network), uaObjId, context);
    return nullptr;
  }
  UA_REFUSE_IF(context, text == nullptr, nullptr, "hdlEncMsg = %p, pstNwInfo = %p, ulUaObjId = %u, usUaCxtId = %u",
               ua::Ptr(text), ua::Ptr(&network), uaObjId, context);
  return BeginReport(context, event, uaObjId, txn, text);
}

}  // namespace

uint32_t SipUaLiSfRequestAck(uint16_t context, uint32_t uaObjId, SipUaTxnId txn) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = BeginReport(context, LowerEvent::RequestAck, uaObjId, txn);
  if (ua == nullptr) return ua::kMpmBadArgument;
  return ua::IsDimObject(uaObjId) ? SipUaMpmDimRequestAck(*ua, txn, ua::DimIndexOf(uaObjId))
                                  : SipUaMpmDlmRequestAck(*ua, uaObjId, txn);
}

void SipUaLi2xxInvEncStrInf(uint16_t context, uint32_t session, SipUaTxnId txn, SipRefString* text,
                            const TptNwInfo& network) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = BeginTextReport(context, LowerEvent::Encoded2xx, session, txn, text, network);
  if (ua != nullptr) SipUaMpmDlmRecvEnc200OkMsg(*ua, session, text, network);
}

void SipUaLiSfFailRspInf(uint16_t context, uint32_t session, SipUaTxnId txn, uint32_t, SipRefString*) {
  ua::TraceLowerEvent(context, LowerEvent::ResponseFailure, session, txn, nullptr);
  SipLmStat(SipComponent::UserAgent, context, kStatResponseFailure);
}

void SipUaLiSlEncAckStrInf(uint16_t context, uint32_t session, uint32_t, SipRefString* text, const TptNwInfo& network) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = BeginTextReport(context, LowerEvent::EncodedAck, session, {}, text, network);
  if (ua != nullptr) SipUaMpmDlmRecvEncAckMsg(*ua, session, text, network);
}

void SipUaLiSlStrSendSuccInf(uint16_t context, uint32_t session, uint32_t, const TptNwInfo&) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = BeginReport(context, LowerEvent::TextSendResult, session);
  if (ua != nullptr) SipUaMpmDlmSlStrSendSuccInf(*ua, session);
}

void SipUaLiAckSendErr(uint16_t context, uint32_t session, uint32_t, uint32_t failureKind, SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = BeginReport(context, LowerEvent::AckSendError, session);
  if (ua != nullptr) SipUaMpmDlmAckSendErr(*ua, session, failureKind, asd);
}

void SipUaLiSlEncStrFailureInf(uint16_t context, uint32_t session, uint32_t, uint32_t failureKind, SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = BeginReport(context, LowerEvent::TextSendResult, session);
  if (ua != nullptr) SipUaMpmDlmRetransFailure(*ua, session, failureKind, asd);
}
