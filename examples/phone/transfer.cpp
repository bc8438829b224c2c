// Blind transfer, from both sides.

#include "calls.h"
#include "phone.h"

namespace {

// With no current call there is nothing to transfer, and the error goes back before a request is
// built. Otherwise the result is the library's own.
uint32_t Transfer(const std::string& target) {
  const Call* call = CurrentCall();
  if (call == nullptr) return SIP_E_ERR_NO_CONNECTION;
  SipDstInfo request{.enTransferType = SIP_E_TRANSFER_BLIND};
  Copy(request.stCallParam.aszRemoteNum, target);
  return SIP_TransferConnection(call->id, kLine, &request);
}

// The call stays up until the target has answered, so that a failed transfer loses nobody.
uint32_t OnTransferResult(uint32_t appId, uint32_t, uint32_t result) {
  if (result != SIP_E_OK) return Say("transfer-failed %u", result);
  Say("transferred");
  // The call may be gone by the time the result arrives, and then nothing is left to end.
  if (Call* call = FindCall(appId)) EndCall(*call);
  return SIP_E_OK;
}

// The first call is the transferor's to end.
uint32_t OnTransferRequest(uint32_t appId, const SipDstInfo* target) {
  const Call* call = FindCall(appId);
  // Accepting comes before dialling, so a transfer that the library refuses places no new call.
  if (call == nullptr || SIP_AccpetTransfer(call->id) != SIP_E_OK) return SIP_E_FAILED;
  Say("referred %s", target->stCallParam.aszRemoteNum);
  // The target is const, and its parameters still need the aim that matches the transfer type, so
  // a copy is dialled.
  SipCallParam parameters = target->stCallParam;
  parameters.enAim =
      target->enTransferType == SIP_E_TRANSFER_BLIND ? SIP_E_CALLAIM_BLIND_TRANSFER : SIP_E_CALLAIM_ATTENDED_TRANSFER;
  // The transfer is already accepted here, so a failed call is only reported and the callback
  // still returns success.
  if (const uint32_t result = PlaceCall(parameters); result != SIP_E_OK) SayFailure("call", result);
  return SIP_E_OK;
}

void FillCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnTransferResult = OnTransferResult;
  callbacks.pfnRemoteTransferRequest = OnTransferRequest;
}

constexpr Command kCommands[] = {{"transfer", "NUMBER", "has the peer call that number instead", Transfer}};

}  // namespace

const Feature kTransferFeature = {FillCallbacks, kCommands, "transferred, transfer-failed STATUS, referred NUMBER"};
