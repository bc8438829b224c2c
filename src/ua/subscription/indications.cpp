#include "ua/subscription/indications.h"

#include "ua/core/log.h"

namespace ua::sum {
namespace {

constexpr uint32_t kLogFileId = kFileId;

constexpr uint32_t kCloneCounter = 35;
constexpr uint32_t kReleaseCompleteCounter = 38;

}  // namespace

Report::Report(const SipUaSubsCb& subscription, SipMsg* msg, const SipUaIndInfo& info)
    : ua_(subscription.Ua()),
      ids_(subscription.ConnIds()),
      msg_(SipDsmShareMsg(msg)),
      asd_(SipSmShareRefString(info.hdlAsd != nullptr ? info.hdlAsd : subscription.hdlAsd.get())),
      info_(info) {
  info_.hdlAsd = asd_.get();
}

template <typename Slot, typename... Arguments>
bool Report::Call(Slot slot, const char* name, uint32_t counter, const Arguments&... arguments) const {
  if (slot == nullptr) {
    UA_LOG(ua_, Error, kSipLogNotRegistered, "%s not registered", name);
    return false;
  }
  if (counter != kNotCounted) SipUaCount(ua_, counter);
  slot(ua_.usUaCxtId, arguments...);
  return true;
}

bool Report::Send(const Indication& indication, uint32_t txnId) const {
  return Call(indication.Registered(), indication.pcName, indication.ulCounter, ids_.ulSuConId, ids_.ulSpConId, txnId,
              msg_.get(), info_);
}

bool Report::Send(const SetupIndication& indication, uint32_t txnId) const {
  return Call(indication.Registered(), indication.pcName, indication.ulCounter, ids_.ulSpConId, txnId, msg_.get(),
              info_);
}

bool Report::SendCreated() const {
  return Call(gSipUaHiFns.pfnSipUaAsdUpdateInd, "pfnSipUaAsdUpdateInd", kNotCounted, ids_.ulSpConId, ids_.ulSuConId);
}

bool Report::SendClone(SipSpConId source, uint32_t txnId) const {
  return Call(gSipUaHiFns.pfnSipUaCloneSubInd, "pfnSipUaCloneSubInd", kCloneCounter, ids_.ulSuConId, source,
              ids_.ulSpConId, txnId, msg_.get(), info_);
}

bool Report::SendReleaseComplete() const {
  return Call(gSipUaHiFns.pfnSipUaRelComSubInd, "pfnSipUaRelComSubInd", kReleaseCompleteCounter, ids_.ulSuConId,
              ids_.ulSpConId, msg_.get(), info_);
}

bool Report::SendIntercheck() const {
  return Call(gSipUaHiFns.pfnSipUaSubIntercheckInd, "pfnSipUaSubIntercheckInd", kNotCounted, ids_.ulSuConId,
              ids_.ulSpConId, info_);
}

}  // namespace ua::sum

void SipUaSumDeleteSubsAndRelComInd(SipUaSubsCb& subscription, ua::SumCause cause, SipMsg* msg, SipUaIndInfo info) {
  info.ulRelCause = Number(cause);
  const ua::sum::Report report(subscription, msg, info);
  SipUaSumDeleteSubs(subscription);
  report.SendReleaseComplete();
}
