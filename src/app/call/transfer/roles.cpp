/*
 * Links calls to the REFER managers of a transfer through two dialog fields: ulTRRole says what
 * part the call plays and ulRefId which manager it is bound to. A table converts between the
 * host's transfer types and the transferor roles. sipGetRepaceCallInfo sets both fields on a new
 * call, and the other functions here read them.
 */
#include "app/call/transfer/roles.h"

#include "app/core/manager_pool.h"
#include "host/log.h"
#include "platform/util/result.h"

namespace {

struct Transferor {
  SipTransferType enType;
  SipTransferRole enRole;
};

// Each type and each role occurs once, so the two lookups below are inverses. A new row must keep
// that.
constexpr Transferor kTransferors[] = {
    {SIP_E_TRANSFER_BLIND, SipTransferRole::BlindTransferor},
    {SIP_E_TRANSFER_ATTENDED, SipTransferRole::AttendedTransferor},
    {SIP_E_TRANSFER_BLIND_STRICT, SipTransferRole::BlindTransferorType3},
    {SIP_E_TRANSFER_BLIND_PLAIN, SipTransferRole::BlindTransferorType4},
    {SIP_E_TRANSFER_ATTENDED_ALT, SipTransferRole::AttendedTransferorType5},
};

// A REFER counts as ours when the call it belongs to has a transferor role, for only those roles
// are in the table. Once that call has ended the role can't be checked, and the REFER is taken as
// received.
bool IsReceivedRefer(const SipManager& manager) {
  if (manager.stSubscribeManager.ucSubOpType != SipSubOpType::Refer) return false;
  const SipManager* call = SipMngFind(manager.stSubscribeManager.ulReaderId, SipMngType::Call);
  return call == nullptr || SipTransferTypeOf(call->stDialogManager.ulTRRole) == SIP_E_TRANSFER_NONE;
}

bool IsFollowedByAnother(const SipManager& refer, const SipManager& call) {
  // The new call itself is left out, and a matching ulRefId counts only with a role towards a
  // target, because in other roles the field may refer to something else.
  return SipMngFindIf(SipMngType::Call, [&](const SipManager& other) {
           return &other != &call && other.stDialogManager.ulRefId == refer.ulId && SipDiaCallsTransferTarget(other);
         }) != nullptr;
}

}  // namespace

SipTransferRole SipTransferorRoleOf(uint32_t transferType) {
  for (const Transferor& transferor : kTransferors) {
    if (transferor.enType == transferType) return transferor.enRole;
  }
  return SipTransferRole::None;
}

SipTransferType SipTransferTypeOf(SipTransferRole role) {
  for (const Transferor& transferor : kTransferors) {
    if (transferor.enRole == role) return transferor.enType;
  }
  return SIP_E_TRANSFER_NONE;
}

bool SipDiaCallsTransferTarget(const SipManager& call) {
  const SipTransferRole role = call.stDialogManager.ulTRRole;
  return role == SipTransferRole::ToBlindTarget || role == SipTransferRole::ToAttendedTarget;
}

SipManager* SipDiaReferOf(const SipManager& call) {
  // Asking for a subscription matters: a Replacing call keeps the id of another call in the same
  // field.
  return SipMngFind(call.stDialogManager.ulRefId, SipMngType::Subscription);
}

uint32_t sipGetRepaceCallInfo(SipManager& call, uint32_t aim, std::string& target) {
  const SipManager* oldest = nullptr;
  SipMngForEachOnLine(SipMngType::Subscription, call.Line(), [&](const SipManager& manager) {
    // The first received REFER is kept as a fallback, and each later one that no other call
    // follows takes its place. If A and then B are visited and only B is followed, A stays; if
    // neither is followed, B wins. The choice thus depends on the order of the walk.
    if (IsReceivedRefer(manager) && (oldest == nullptr || !IsFollowedByAnother(manager, call))) oldest = &manager;
  });
  // On failure neither the call nor the target has been changed.
  if (oldest == nullptr) {
    APP_LOG_ERROR("no subscribe!");
    return SIP_E_ERR_NO_SUBSCRIPTION;
  }
  target = oldest->stSubscribeManager.stReferToEnd.WireText();
  call.stDialogManager.ulRefId = oldest->ulId;
  // Any aim other than the blind one is treated as attended, so the caller must pass one of the
  // two transfer aims.
  call.stDialogManager.ulTRRole =
      aim == SIP_E_CALLAIM_BLIND_TRANSFER ? SipTransferRole::ToBlindTarget : SipTransferRole::ToAttendedTarget;
  return kOk;
}
