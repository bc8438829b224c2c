/*
 * Hands the application's callbacks a session's ids, message and info in the argument order of
 * each slot: ACKs, requests the stack sent, clones and completed releases.
 */
#include "ua/session/indications.h"

namespace ua::ssm {
namespace {

constexpr auto kCloneInd = UA_INDICATION(pfnSipUaCloneSsnInd, 19);
constexpr auto kReleaseCompleteInd = UA_INDICATION(pfnSipUaRelComSsnInd, 29);

}  // namespace

bool Report::Send(const AckIndication& indication) const {
  return Call(indication, ids_.ulSuConId, ids_.ulSpConId, msg_.get(), info_);
}

// A message given to the constructor is not passed on.
bool Report::Send(const SentIndication& indication, uint32_t txnId) const {
  return Call(indication, ids_.ulSuConId, ids_.ulSpConId, txnId, info_);
}

// ids_.ulSpConId goes first here, while the Send overloads above put ids_.ulSuConId first.
bool Report::SendClone(SipSpConId source) const {
  return Call(kCloneInd, ids_.ulSpConId, ids_.ulSuConId, source, msg_.get(), info_);
}

bool Report::SendReleaseComplete() const {
  return Call(kReleaseCompleteInd, ids_.ulSpConId, ids_.ulSuConId, msg_.get(), info_);
}

}  // namespace ua::ssm
