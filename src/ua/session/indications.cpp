#include "ua/session/indications.h"

#include "platform/util/out_of_memory.h"
#include "ua/session/log.h"

namespace ua::ssm {
namespace {

constexpr uint32_t kLogFileId = kHelpersFileId;

constexpr uint32_t kSetupCounter = 16;
constexpr uint32_t kCloneCounter = 19;
constexpr uint32_t kReleaseCompleteCounter = 29;
constexpr uint32_t kNotCounted = kSipNullU32;

}  // namespace

Report::Report(const SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info)
    : ua_(session.Ua()),
      ids_(session.ConnIds()),
      msg_(SipDsmShareMsg(msg)),
      asd_(SipSmShareRefString(info.hdlAsd != nullptr ? info.hdlAsd : session.hdlAsd.get())),
      info_(info) {
  info_.hdlAsd = asd_.get();
}

template <typename Slot, typename... Arguments>
bool Report::Call(Slot slot, const char* name, uint32_t counter, Arguments... arguments) const {
  if (slot == nullptr) {
    UA_LOG(ua_, Error, kSipLogNotRegistered, "%s not registered", name);
    return false;
  }
  if (counter != kNotCounted) SipUaCount(ua_, counter);
  return RunsWithinMemory([&] { slot(ua_.usUaCxtId, arguments..., info_); });
}

bool Report::Send(const Indication& indication, uint32_t txnId) const {
  return Call(indication.Registered(), indication.pcName, indication.ulCounter, ids_.ulSuConId, ids_.ulSpConId, txnId,
              msg_.get());
}

bool Report::Send(const AckIndication& indication) const {
  return Call(indication.Registered(), indication.pcName, indication.ulCounter, ids_.ulSuConId, ids_.ulSpConId,
              msg_.get());
}

bool Report::SendSetup(uint32_t txnId) const {
  return Call(gSipUaHiFns.pfnSipUaSetupSsnInd, "pfnSipUaSetupSsnInd", kSetupCounter, ids_.ulSpConId, txnId, msg_.get());
}

bool Report::SendClone(SipSpConId source) const {
  return Call(gSipUaHiFns.pfnSipUaCloneSsnInd, "pfnSipUaCloneSsnInd", kCloneCounter, ids_.ulSpConId, ids_.ulSuConId,
              source, msg_.get());
}

bool Report::SendReleaseComplete() const {
  return Call(gSipUaHiFns.pfnSipUaRelComSsnInd, "pfnSipUaRelComSsnInd", kReleaseCompleteCounter, ids_.ulSpConId,
              ids_.ulSuConId, msg_.get());
}

bool Report::SendServerTimeout(uint32_t txnId) const {
  return Send({&SipUaHiFns::pfnSipUaSrvTxnTimeout, kNotCounted, "pfnSipUaSrvTxnTimeout"}, txnId);
}

bool Report::SendNotice(SipUaHiFns::SentFn slot, uint32_t txnId) const {
  return Call(slot, "Request sent indication", kNotCounted, ids_.ulSuConId, ids_.ulSpConId, txnId);
}

}  // namespace ua::ssm
