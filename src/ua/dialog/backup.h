// Backup of dialogs, from which a standby instance could take them over: what is due, and the records themselves.
#pragma once

#include "base/backup.h"
#include "ua/dialog/records.h"

namespace ua {

enum class BackupChange : uint32_t {
  Everything,
  Deleted,
  LocalCSeqAndTarget,
  LocalTarget,
  RemoteCSeqAndTarget,
  RemoteTarget,
  LocalCSeq,
  RemoteCSeq,
  Subscriptions,
  Session,
  Transactions,
  Volatile,  // All that can change in a confirmed dialog.
};

// The bits of a dialog's change mask, one for each item of its record.
enum BackupItem : uint32_t {
  kBackupState = 0x1,
  kBackupLocalCSeq = 0x2,
  kBackupRemoteCSeq = 0x4,
  kBackupCallerType = 0x8,
  kBackupCreator = 0x10,
  kBackupSession = 0x20,
  kBackupSubscriptions = 0x40,
  kBackupFwdSpiral = 0x80,
  kBackupBwdSpiral = 0x100,
  kBackupFwdClone = 0x200,
  kBackupBwdClone = 0x400,
  kBackupCallId = 0x800,
  kBackupLocal = 0x1000,
  kBackupRemote = 0x2000,
  kBackupLocalTarget = 0x4000,
  kBackupRemoteTarget = 0x8000,
  kBackupRouteSet = 0x10000,
  kBackupSpare = 0x20000,
  kBackupCreateBranch = 0x40000,
  kBackupTransactions = 0x80000,
  kBackupInitLocalCSeq = 0x800000,
  kBackupAllItems = 0xFFFFFFFF,
};

// Whether early dialogs are backed up, and whether even those without a response are.
bool BacksUpEarlyDialogs();
bool BacksUpTryingDialogs();
// Whether this dialog is unconfirmed and yet backed up.
bool IsBackedUpEarly(const SipUaDlgCb& dialog);

// Does nothing while nobody watches the registry.
void ReportBackupChange(SipUaDlgCb& dialog, BackupChange change);

// These do nothing for a dialog whose transactions are not backed up.
uint32_t NoteInviteForBackup(SipUaDlgCb& dialog, uint32_t txnInfo);
void NoteInviteReleased(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn);
void NoteRequestFinished(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn);

}  // namespace ua

// A `state` of Nothing leaves the dialog's own.
void SipUaDlmUpdateBackupMask(SipUaDlgCb& dialog, ua::BackupState state, ua::BackupChange change);

// The dialog's extend information, made when it is missing; null when memory runs out.
SipUaDlgExtendInfo* SipUaDlmAllocDlgTxnInfoBackupInfo(SipUaDlgCb& dialog);
uint32_t SipUaDlmAddDlgTxnInfoBackupEntry(SipUaDlgCb& dialog, std::string_view branch, const SipCSeq& cseq);
// Whether the request was dealt with before, perhaps by the instance that we took over from.
bool SipUaDlmFindDlgTxnInfoBackupEntry(const SipUaDlgCb& dialog, const SipMsg& request);
// Copies the extend information into the other record's own memory.
uint32_t SipUaDlmReSizeExtendInfo(const SipUaDlgCb& dialog, SipUaDlgCb& target);

void SipUaDlmBackupRegModule();
uint32_t SipUaDlmPackData(uint16_t context, uint32_t index, std::span<uint8_t> record, uint32_t& length);
// A record that fails leaves the dialog unused. The pool must be rebuilt before a dialog is allocated again.
uint32_t SipUaDlmUnPackData(uint16_t context, uint32_t index, std::span<const uint8_t> record);

// Frees a dialog and its records without sending anything. Its links may still be those of the other instance.
void SipUaDlmReleaseRestoredDlg(SipUaDlgCb& dialog);

constexpr uint32_t kSipUaBackupRebuildPools = 0;
constexpr uint32_t kSipUaBackupCheckUsers = 2;  // Drops dialogs without users, and links the others up again.
uint32_t SipUaDlmBackupCheck(SipBackupModule module, uint16_t context, uint32_t mode);
