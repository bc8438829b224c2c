#include "transaction/transport_glue.h"

#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/result.h"
#include "transaction/function_tables.h"
#include "transaction/transport_interface.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/send.h"

namespace {

SipTxnTptGlueCfg settings = {};

// The receive mutex is taken first: it is held while a message is processed, sends included.
Immortal<OsRecursiveMutex> receiveMutex;
Immortal<OsRecursiveMutex> sendMutex;

void SipGlueTxnLiMsgSendSuccInf(uint16_t txnCxtId, uint32_t objId, uint32_t timeStamp, SipRefString* text,
                                const TptNwInfo& network, bool /*movedToTcp*/, SipRefString* asd) {
  SipTxnLiMsgSendSuccInf(txnCxtId, objId, timeStamp, text, network, asd);
}

void SipGlueTxnLiMsgRcvdInf(uint16_t /*tptCxtId*/, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd) {
  const std::lock_guard lock(*receiveMutex);
  (settings.bStateless ? SipTxnLiSlMsgRcvdInf : SipTxnLiSfMsgRcvdInf)(settings.usTxnCxtId, sdu, network, asd);
}

void SipGlueTxnLiLinkLostInf(uint16_t /*tptCxtId*/, uint32_t appConnId, uint32_t linkTimeStamp, uint32_t failureCode) {
  SipTxnLiLinkLostInf(settings.usTxnCxtId, appConnId, linkTimeStamp, failureCode);
}

template <auto TransportSend, typename Payload>
uint32_t SendThrough(uint16_t txnCxtId, uint32_t objId, uint32_t timeStamp, Payload payload, const TptNwInfo& network,
                     uint32_t reportFlag, SipRefString* asd) {
  const std::lock_guard lock(*sendMutex);
  return TransportSend(settings.usTptCxtId, txnCxtId, objId, timeStamp, payload, network, reportFlag, asd);
}

constexpr SipTxnSendMsgFn SipGlueTptHiSendRequestMsgReq = SendThrough<SipTptHiSendReqeustMsgReq>;
constexpr SipTxnSendStrFn SipGlueTptHiSendRequestStrReq = SendThrough<SipTptHiSendRequestStrReq>;
constexpr SipTxnSendMsgFn SipGlueTptHiSendResponseMsgReq = SendThrough<SipTptHiSendResponseMsgReq>;
constexpr SipTxnSendStrFn SipGlueTptHiSendResponseStrReq = SendThrough<SipTptHiSendResponseStrReq>;

uint32_t RegisterTables() {
  SipTptHiFns upper;
  SipTxnLiFns lower;
  SIP_TRY(SipTptRegTptHiFnInit(upper));
  SIP_TRY(SipTxnRegTxnLiFnInit(lower));
  // A report carries the context id that its send was given, so three of them need no wrapper.
  upper = {.fnMsgSendSuccInf = SipGlueTxnLiMsgSendSuccInf,
           .fnStrSendSuccInf = SipTxnLiStrSendSuccInf,
           .fnMsgSendFailInf = SipTxnLiMsgSendFailInf,
           .fnStrSendFailInf = SipTxnLiStrSendFailInf,
           .fnMsgRcvdInf = SipGlueTxnLiMsgRcvdInf,
           .fnLinkLostInf = SipGlueTxnLiLinkLostInf};
  SIP_TRY(SipTptRegTptHiFn(upper));
  lower = {.fnSendRequestMsg = SipGlueTptHiSendRequestMsgReq,
           .fnSendRequestStr = SipGlueTptHiSendRequestStrReq,
           .fnSendResponseMsg = SipGlueTptHiSendResponseMsgReq,
           .fnSendResponseStr = SipGlueTptHiSendResponseStrReq};
  return SipTxnRegTxnLiFn(lower);
}

}  // namespace

uint32_t SipTxnTptGlueCfgOptParam(const SipTxnTptGlueCfg& config) {
  if (config.usTptCxtId != kSipTxnTptGlueKeepCxtId) settings.usTptCxtId = config.usTptCxtId;
  if (config.usTxnCxtId != kSipTxnTptGlueKeepCxtId) settings.usTxnCxtId = config.usTxnCxtId;
  if (config.bStateless <= 1) settings.bStateless = config.bStateless;
  return kSipOk;
}

uint32_t SipTxnTptGlueInit(uint32_t phase) { return phase == kSipTxnTptGluePhaseRegister ? RegisterTables() : kSipOk; }
