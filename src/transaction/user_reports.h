// What a transaction tells its user. The TU may end the transaction inside any of these, so a caller that goes on
// afterwards holds a Watch.
#pragma once

#include <cstdint>

#include "transaction/function_tables.h"
#include "transaction/generated_messages.h"

namespace txn {

uint32_t SipTxnSendReqToTU(Block& block, SipSdu& sdu, const TptNwInfo& network);
uint32_t ReportUnmatchedCancelToUser(Block& block, SipSdu& sdu, const TptNwInfo& network);
void ReportMatchedCancelToUser(Block& invite, SipSdu& cancel, const TptNwInfo& network);
void ReportTimeoutToUser(Block& block, SipSdu& sdu);

// These say nothing of a transaction that the TU has terminated. `asd` may be null for the block's own.
void SipTxnSendRspToTU(Block& block, SipSdu& sdu, const TptNwInfo& network);
void SipTxnSendEncMsgToTU(Block& block, SipRefString* asd, const TptNwInfo& network);
void SipTxnSendFailRspToTU(Block& block, SipTxnFailureKind kind, SipRefString* asd);

// Ends a client transaction with a response that did not come from the peer.
void EndWithLocalResponse(Block& block, int32_t status, Origin origin, SipRefString* asd = nullptr);
// The same after a transport error.
void EndAfterTransportError(Block& block, const Input& input, Origin origin);
// Tells the TU that a server transaction's response did not leave; `ends` destroys the transaction too.
void ReportTransportError(Block& block, const Input& input, bool ends);

// Shows a 100 to the application's hook.
SipTxnTryingAnswer ReportTrying(const Block& block, const SipSdu& sdu);

// Lends a unit another ASD for a while.
class AsdLoan {
 public:
  AsdLoan(SipSdu& sdu, SipRefString* asd) : sdu_(sdu), original_(std::exchange(sdu.hdlAsd, asd)) {}
  AsdLoan(const AsdLoan&) = delete;
  AsdLoan& operator=(const AsdLoan&) = delete;
  ~AsdLoan() { sdu_.hdlAsd = original_; }

 private:
  SipSdu& sdu_;
  SipRefString* original_;
};

}  // namespace txn
