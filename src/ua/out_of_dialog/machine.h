// The state machine of a request outside dialogs, and its reports to the application.
#pragma once

#include "ua/core/texts.h"
#include "ua/out_of_dialog/block.h"

namespace ua::dim {

enum class Event : uint32_t { UserReq, UserRsp, TxnReq, TxnRsp, Txn408_503 };

// A response that the application gets in place of one from the peer.
struct LocalError {
  int32_t iStatus;
  Reason enPhrase;
  Warning enWarning;
  Site stSite;
};

}  // namespace ua::dim

// After a failure the block is still there; after 0 it may be gone.
uint32_t SipUaDimHandleEvent(SipUaDimCb& block, ua::dim::Event event, SipSdu& sdu);

// Reports a response, in any state. A final one frees the block first.
uint32_t SipUaDimReqSent_TxnRsp(SipUaDimCb& block, SipSdu& response);
// Both free the block and then report.
void SipUaDimSendErrRespToApp(SipUaDimCb& block, const ua::dim::LocalError& error, uint32_t cause);
void SipUaDimSendServerTimeoutToApp(SipUaDimCb& block, const SipSdu* sdu);

void SipUaDimStateTransitionTimeout(uint32_t index, uint32_t parameter);
