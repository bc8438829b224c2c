#include "ua/core/report.h"

#include "ua/core/log.h"

namespace ua {
namespace {

constexpr uint32_t kLogFileId = 166;

}  // namespace

ConnectionReport::ConnectionReport(SipUaObj& ua, SipUaConnIds ids, SipRefString* ownAsd, SipMsg* msg,
                                   const SipUaIndInfo& info)
    : ua_(ua),
      ids_(ids),
      msg_(SipDsmShareMsg(msg)),
      asd_(SipSmShareRefString(info.hdlAsd != nullptr ? info.hdlAsd : ownAsd)),
      info_(info) {
  info_.hdlAsd = asd_.get();
}

bool ConnectionReport::Send(const TxnIndication& indication, uint32_t txnId) const {
  return Call(indication, ids_.ulSuConId, ids_.ulSpConId, txnId, msg_.get(), info_);
}

bool ConnectionReport::Send(const SetupIndication& indication, uint32_t txnId) const {
  return Call(indication, ids_.ulSpConId, txnId, msg_.get(), info_);
}

bool ConnectionReport::SendCreated() const {
  return Call(UA_INDICATION(pfnSipUaAsdUpdateInd, kNotCounted), ids_.ulSpConId, ids_.ulSuConId);
}

bool ConnectionReport::Account(bool registered, const char* name, uint32_t counter) const {
  if (!registered) {
    UA_LOG(ua_, Error, kSipLogNotRegistered, "%s not registered", name);
  } else if (counter != kNotCounted) {
    SipUaCount(ua_, counter);
  }
  return registered;
}

}  // namespace ua
