/*
 * Sends the subscription indications that need argument lists of their own, and tells the
 * application when the stack ends a subscription.
 */
#include "ua/subscription/indications.h"

#include "platform/util/number.h"

namespace ua::sum {
namespace {

constexpr auto kCloneInd = UA_INDICATION(pfnSipUaCloneSubInd, 35);
constexpr auto kReleaseCompleteInd = UA_INDICATION(pfnSipUaRelComSubInd, 38);
constexpr auto kIntercheckInd = UA_INDICATION(pfnSipUaSubIntercheckInd, kNotCounted);

}  // namespace

bool Report::SendClone(SipSpConId source, uint32_t txnId) const {
  return Call(kCloneInd, ids_.ulSuConId, source, ids_.ulSpConId, txnId, msg_.get(), info_);
}

bool Report::SendReleaseComplete() const {
  return Call(kReleaseCompleteInd, ids_.ulSuConId, ids_.ulSpConId, msg_.get(), info_);
}

bool Report::SendIntercheck() const { return Call(kIntercheckInd, ids_.ulSuConId, ids_.ulSpConId, info_); }

}  // namespace ua::sum

void SipUaSumDeleteSubsAndRelComInd(SipUaSubsCb& subscription, ua::SumCause cause, SipMsg* msg, SipUaIndInfo info) {
  // `info` is a copy, so the caller's own keeps its cause.
  info.ulRelCause = Number(cause);
  // Built first, because it reads the ids and asd from the subscription that the next line
  // deletes.
  const ua::sum::Report report(subscription, msg, info);
  SipUaSumDeleteSubs(subscription);
  report.SendReleaseComplete();
}
