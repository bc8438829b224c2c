/*
 * Turns a subscription block into a backup record and fills a block from one, through callbacks
 * that are registered with the backup module. Write and the restoring side must agree on the order
 * and width of the fields, since the record does not name the leading ones. A restore reads the
 * whole record before it fills the block, then links the block and its connection record to each
 * other. SipUaSumBackupCheck does the work that spans all blocks, chosen by mode.
 */
#include "ua/subscription/backup.h"

#include "message/model/header_operations.h"
#include "ua/core/backup_items.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/dialog/backup.h"
#include "ua/subscription/timers.h"

using namespace ua::sum;

namespace {

constexpr uint32_t kLogFileId = 165;

// What the registry is told; nothing is allocated or copied by it.
constexpr uint32_t kReportedBlockSize = 56;

// Finds blocks in use and free ones alike, because a restore writes into free blocks.
// SipUaSumFindSubsCb would hide those.
SipUaSubsCb* BlockAt(uint16_t context, uint32_t index) {
  const SipUaObj* ua = SipUaFindObj(context);
  SipUaSubsCb* block = ua != nullptr && ua->pstSumCxt != nullptr ? ua->pstSumCxt->stSubscriptions.At(index) : nullptr;
  if (block == nullptr) UA_LOG_ERROR(context, "RetVal = %u,pstSubsCb = %p", kFailed, ua::Ptr(block));
  return block;
}

void Write(const SipUaSubsCb& subscription, ua::BackupWriter& out) {
  // A pending subscription puts nothing, not even its state. An idle one puts its state alone,
  // which makes the restoring side clear the block.
  if (subscription.unCbState == State::Pending) return;
  out.Put(subscription.unCbState);
  if (subscription.unCbState == State::Idle) return;
  // RestoreActive has to fill a connection record, so a subscription without one fails the whole
  // record.
  if (SipUaSpConnTableGetRec(subscription.Ua(), subscription.ulSpConId) == nullptr) out.Fail();
  out.Put(subscription.ulSpConId);
  out.Put(subscription.enType);
  out.Put(uint8_t{0});  // The place of `bNotfRecvdFlag`, which is never kept.
  out.Put(subscription.ulDialogCBIdx);
  out.Put(subscription.ulReferId);
  out.Put(subscription.ConnIds().ulSuConId);
  out.PutHeader(SipHdrId::Event, &subscription.stEvent);
  out.Put(ua::kBackupEndItem);
}

uint32_t RestoreActive(SipUaSubsCb& subscription, ua::BackupReader& in) {
  SipUaObj& ua = subscription.Ua();
  const auto spConId = in.Get<SipSpConId>();
  const auto role = in.Get<Role>();
  // Read only to keep the position: without it the dialog index would start one byte too early.
  in.Get<uint8_t>();
  const auto dialog = in.Get<uint32_t>();
  const auto referId = in.Get<uint32_t>();
  const auto suConId = in.Get<SipSuConId>();
  // A failed requirement is remembered by the reader and acted on at the single Ok() test below.
  in.Require(ua::AreRestorable(ua, spConId, dialog) && (role == Role::Subscriber || role == Role::Notifier));
  SipEvent event{};
  // Read into a local, so that a faulty record can free the Event's contents while the block stays
  // free.
  in.Require(in.GetHeader(&gSipSystemMemCp, SipHdrId::Event, &event));
  ua::ReadItemsToEndMark(in, ua::SkipItem);
  if (!in.Ok()) {
    SipDsmFreeHdrContent(SipHdrId::Event, &gSipSystemMemCp, &event);
    return kFailed;
  }

  subscription.bIsUsed = true;
  // The block takes over the heap contents without a copy; no failure return follows that would
  // free them.
  subscription.stEvent = event;
  subscription.enType = role;
  // Written directly, not through SipUaSumSetState, so no timer starts here and no change is
  // reported back to the backup.
  subscription.unCbState = State::Active;
  subscription.ulSpConId = spConId;
  subscription.ulDialogCBIdx = dialog;
  subscription.ulReferId = referId;
  *SipUaSpConnTableGetRec(ua, spConId) = {true, SipUaCbType::Subscription, suConId, subscription.ulIndex};
  subscription.iUserOpaqueData =
      SipUaReportCbAlloc(ua, SipUaCbKind::Subscription, subscription.ulIndex).iUserOpaqueData;
  return kOk;
}

}  // namespace

void SipUaSumBackupRegModule() {
  SipBackupRegModule(SipBackupModule::Subscription, kReportedBlockSize, SipUaSumPackBackupData,
                     SipUaSumUnpackBackupData, SipUaSumBackupCheck);
}

void SipUaSumBackupRegBlock(const SipUaObj& ua) {
  SipBackupRegBlock(SipBackupModule::Subscription, ua.usUaCxtId, ua.pstSumCxt->ulNumOfSubsCb,
                    ua.pstSumCxt->stSubscriptions.List());
}

uint32_t SipUaSumPackBackupData(uint16_t context, uint32_t index, std::span<uint8_t> record, uint32_t& length) {
  length = 0;
  const SipUaSubsCb* subscription = BlockAt(context, index);
  if (subscription == nullptr) return kFailed;
  return ua::WriteRecord(context, record, length, [&](ua::BackupWriter& out) { Write(*subscription, out); });
}

uint32_t SipUaSumUnpackBackupData(uint16_t context, uint32_t index, std::span<const uint8_t> record) {
  SipUaSubsCb* subscription = BlockAt(context, index);
  ua::BackupReader in(record);
  const auto state = in.Get<State>();
  if (subscription == nullptr || !in.Require(state == State::Idle || state == State::Active)) return kFailed;
  if (subscription->bIsUsed) {
    // Kept aside because SipUaSumFreeSubsCb resets the block's own ulSpConId to None.
    const SipSpConId spConId = subscription->ulSpConId;
    SipUaSumFreeSubsCb(*subscription);
    SipUaSpConnTableResetRec(subscription->Ua(), spConId);
  }
  return state == State::Active ? RestoreActive(*subscription, in) : kOk;
}

uint32_t SipUaSumBackupCheck(SipBackupModule module, uint16_t context, uint32_t mode) {
  const SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, module != SipBackupModule::Subscription || ua == nullptr || ua->pstSumCxt == nullptr,
               kSipBadArgument);
  if (mode == kSipUaBackupRebuildPools) return ua::RebuildPools(*ua, ua->pstSumCxt->stSubscriptions.List());
  // A mode other than these two is accepted and does nothing.
  if (mode == kSipUaBackupCheckUsers) SipUaSumStartSmoothIntercheckTimer(*ua, 0, ua::kFirstRestoreSliceMs);
  return kOk;
}
