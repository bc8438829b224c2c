// The backup record of a dialog: its kind, tagged items, and the end tag.

#include <algorithm>

#include "base/soft_config.h"
#include "message/model/message_factory.h"
#include "ua/core/backup_record.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/indications.h"
#include "ua/dialog/message_facts.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 149;
constexpr uint32_t kRegisteredRecordSize = 340;

// The tags inside the transaction item.
enum class TxnTag : uint8_t {
  // These numbers are written into the record, so the writing and the reading instance must agree
  // on them. They do not overlap with the item tags in kItems.
  Index = 21,
  Type = 22,
  SuTxnId = 23,
  TxnContext = 24,
  CSeq = 25,
  RecordRoute = 26,
  Via = 27,
  RequestUri = 28,
  Branch = 29,
  InviteBegin = 30,
  InviteEnd = 31,
  RequestsBegin = 32,
  RequestsEnd = 33,
  ReleaseBegin = 34,
  ReleaseEnd = 35,
  End = 36,
  Route = 40,
};

// The type of the value sets how many bytes are written, so the matching GetTagged must name a
// type of the same size.
template <typename Value>
void PutTagged(BackupWriter& out, TxnTag tag, Value value) {
  out.Put(tag);
  out.Put(value);
}

void PutTaggedHeader(BackupWriter& out, TxnTag tag, SipHdrId id, const void* value) {
  out.Put(tag);
  out.PutHeader(id, value);
}

// The first four values have a fixed order that the reader insists on. The headers and the URI
// after them are read by tag, in any order.
void SipUaDlmPackDlgTxnInfoData(BackupWriter& out, const SipUaDlgTxnInfo& txn) {
  const SipMsg& invite = *txn.pSipMsg;
  out.Put(TxnTag::InviteBegin);
  PutTagged(out, TxnTag::Index, txn.ulCurrIdx);
  PutTagged(out, TxnTag::Type, txn.enTxntype);
  PutTagged(out, TxnTag::SuTxnId, txn.ulSuTxnId);
  PutTagged(out, TxnTag::TxnContext, txn.stTxnId.usTxnCtxId);
  PutTaggedHeader(out, TxnTag::CSeq, SipHdrId::CSeq, invite.pCseq);
  PutTaggedHeader(out, TxnTag::RecordRoute, SipHdrId::RecordRoute, RecordRouteOf(invite));
  PutTaggedHeader(out, TxnTag::Via, SipHdrId::Via, invite.pViaList);
  out.Put(TxnTag::RequestUri);
  out.PutUri(RequestUriOf(invite));
  if (invite.pRouteList != nullptr) PutTaggedHeader(out, TxnTag::Route, SipHdrId::Route, invite.pRouteList);
  out.Put(TxnTag::InviteEnd);
}

// Writes no count: the end tag closes the list, and each sequence number must be followed directly
// by its branch.
void SipUaDlmPackExtendCbInfo(BackupWriter& out, const SipUaDlgExtendInfo& info) {
  out.Put(TxnTag::RequestsBegin);
  for (const SipUaDlgTxnBackupEntry* entry : info.stRequests.Items()) {
    PutTaggedHeader(out, TxnTag::CSeq, SipHdrId::CSeq, &entry->stCSeq);
    out.Put(TxnTag::Branch);
    out.PutText(entry->strBranch);
  }
  out.Put(TxnTag::RequestsEnd);
}

bool HasTransactionNews(const SipUaDlgCb& dialog) {
  const SipUaDlgExtendInfo* info = dialog.pstDlgExtendInfo;
  // A release counts even when the dialog is no longer early, or the other instance would keep the
  // INVITE. A true result also promises that the information exists, which WriteTransactions and
  // SipUaDlmPackData rely on.
  return info != nullptr && BacksUpEarlyDialogs() && (info->bInviteReleased || IsBackedUpEarly(dialog));
}

void WriteTransactions(BackupWriter& out, const SipUaDlgCb& dialog) {
  const SipUaDlgExtendInfo& info = *dialog.pstDlgExtendInfo;
  // The length in front lets a reader that has early backup turned off step over the whole item.
  const uint32_t start = out.BeginLength();
  // A release excludes the other parts, since the one index field then names the released INVITE.
  // If nothing applies, the item holds just its end tag.
  if (info.bInviteReleased) {
    out.Put(TxnTag::ReleaseBegin);
    PutTagged(out, TxnTag::Index, info.ulTxnInfoIdx);
    out.Put(TxnTag::ReleaseEnd);
  } else {
    const SipUaDlgTxnInfo* invite = SipUaDlmFindDlgTxnInfo(dialog.Ua(), info.ulTxnInfoIdx);
    // The index may by now belong to another dialog's transaction, so the owner is compared before
    // anything is written.
    if (info.bInviteRecorded && invite != nullptr && invite->ulDlgObjId == dialog.ulDlgCBIndex)
      SipUaDlmPackDlgTxnInfoData(out, *invite);
    if (info.bRequestsRecorded) SipUaDlmPackExtendCbInfo(out, info);
  }
  out.Put(TxnTag::End);
  out.EndLength(start);
}

template <typename Value>
Value GetTagged(BackupReader& in, TxnTag tag) {
  // A wrong tag marks the reader as failed but still returns a value, so callers must ask Ok()
  // before using it.
  in.Require(in.Get<TxnTag>() == tag);
  return in.Get<Value>();
}

// The header is made in the message's own memory, so it lasts as long as the message that points
// to it.
template <SipHdrId Id>
void GetHeaderInto(BackupReader& in, SipMsg& msg) {
  auto* value = SipMmNew<SipHdrValue<Id>>(msg.pMemCp);
  if (in.Require(value != nullptr) && in.GetHeader(msg.pMemCp, Id, value))
    in.Require(SipDsmSetHdrToMsg<Id>(msg, value) == kOk);
}

void SipUaDlmUnPackDlgTxnInfoDestroy(SipUaDlgCb& dialog, uint32_t index) {
  SipUaDlgTxnInfo* txn = SipUaDlmFindDlgTxnInfo(dialog.Ua(), index);
  // The index comes from the record, so a transaction of another dialog in that slot is left
  // alone.
  if (txn != nullptr && txn->ulDlgObjId == dialog.ulDlgCBIndex) SipUaDlmFreeDlgTxnInfo(dialog, *txn);
}

// The request gets the rest of what a CANCEL or an answer needs from the dialog.
uint32_t CompleteInvite(const SipUaDlgCb& dialog, TxnType type, SipMsg& invite) {
  // On the client side From is the local party and To the remote one; on the server side they
  // change places. For a client with local tag a and remote tag b, From keeps a and To has no tag,
  // as in an INVITE that creates a dialog. Only the copy loses its tag.
  const bool isOurs = type == TxnType::Client;
  SipNameAddr to = isOurs ? dialog.stRemote : dialog.stLocal;
  to.strTag = {};
  SIP_TRY(SipDsmCloneHdrToMsg<SipHdrId::From>(invite, isOurs ? dialog.stLocal : dialog.stRemote));
  SIP_TRY(SipDsmCloneHdrToMsg<SipHdrId::To>(invite, to));
  return SipDsmCloneHdrToMsg<SipHdrId::CallId>(invite, {dialog.stCallId});
}

// The transaction itself stayed with the other instance, so the record has none.
void SipUaDlmUnPackInvDlgTxnInfo(BackupReader& in, SipUaDlgCb& dialog) {
  const auto index = GetTagged<uint32_t>(in, TxnTag::Index);
  const auto type = GetTagged<TxnType>(in, TxnTag::Type);
  const auto suTxnId = GetTagged<uint32_t>(in, TxnTag::SuTxnId);
  const auto txnContext = GetTagged<uint16_t>(in, TxnTag::TxnContext);
  MsgRef invite;
  // If the message cannot be made, the reader has failed and the loop below never enters its body,
  // so the empty reference is not used.
  in.Require(SipDsmCreateReqMsg({SipMethodType::Invite}, invite.out()) == kOk);
  for (TxnTag tag = in.Get<TxnTag>(); in.Ok() && tag != TxnTag::InviteEnd; tag = in.Get<TxnTag>()) {
    switch (tag) {
      case TxnTag::CSeq: GetHeaderInto<SipHdrId::CSeq>(in, *invite); break;
      case TxnTag::RecordRoute: GetHeaderInto<SipHdrId::RecordRoute>(in, *invite); break;
      case TxnTag::Via: GetHeaderInto<SipHdrId::Via>(in, *invite); break;
      case TxnTag::Route: GetHeaderInto<SipHdrId::Route>(in, *invite); break;
      case TxnTag::RequestUri: in.GetUri(invite->pMemCp, invite->firstLine.requestLine.requestUri); break;
      default: in.Require(false);
    }
  }
  if (!in.Ok()) return;
  // Waits until the whole INVITE has been read, so a broken record does not remove the old one
  // here. A repeated record for the same INVITE then finds its slot free.
  SipUaDlmUnPackDlgTxnInfoDestroy(dialog, index);
  SipUaDlgTxnInfo* txn = dialog.Ua().pstDlmCxt->stTransactions.At(index);
  // Rejects an index outside the pool, a slot that another dialog still uses, and a type beyond
  // the last enumerator.
  if (!in.Require(txn != nullptr && !txn->bIsUsed && type <= TxnType::Server &&
                  CompleteInvite(dialog, type, *invite) == kOk))
    return;
  // The creator, users, addresses and Call-ID must be restored by now. They are, because the
  // transaction item comes after them in kItems.
  const DialogUserType user = UserOf(dialog.enCreator);
  SipUaDlmAddDlgTxnInfo(dialog, index, type, {user, SipUaDlmFirstUser(dialog, user)}, *invite);
  // `txn` is the slot that SipUaDlmAddDlgTxnInfo has just filled; these two values are not among
  // those it sets.
  txn->ulSuTxnId = suTxnId;
  txn->stTxnId.usTxnCtxId = txnContext;
}

// Entries are added to those that the dialog already has. The first fault stops the loop, and the
// failed reader makes the caller drop the dialog.
void SipUaDlmUnPackExtendCbInfo(BackupReader& in, SipUaDlgCb& dialog) {
  for (TxnTag tag = in.Get<TxnTag>(); in.Ok() && tag != TxnTag::RequestsEnd; tag = in.Get<TxnTag>()) {
    SipCSeq cseq{};
    in.Require(tag == TxnTag::CSeq && in.GetHeader(dialog.pstBufClone.get(), SipHdrId::CSeq, &cseq));
    in.Require(in.Get<TxnTag>() == TxnTag::Branch);
    const std::string_view branch = in.GetText();
    in.Require(in.Ok() && SipUaDlmAddDlgTxnInfoBackupEntry(dialog, branch, cseq) == kOk);
  }
}

void ReadTransactions(BackupReader& outer, SipUaDlgCb& dialog) {
  // The bytes are taken from the outer reader even when the setting is off, so that it stands at
  // the next item's tag. The inner reader keeps a missing end tag from running into later items.
  BackupReader in(outer.GetBytes(outer.Get<uint32_t>()));
  if (!BacksUpEarlyDialogs()) return;
  for (TxnTag tag = in.Get<TxnTag>(); in.Ok() && tag != TxnTag::End; tag = in.Get<TxnTag>()) {
    switch (tag) {
      case TxnTag::InviteBegin: SipUaDlmUnPackInvDlgTxnInfo(in, dialog); break;
      case TxnTag::RequestsBegin: SipUaDlmUnPackExtendCbInfo(in, dialog); break;
      case TxnTag::ReleaseBegin:
        SipUaDlmUnPackDlgTxnInfoDestroy(dialog, GetTagged<uint32_t>(in, TxnTag::Index));
        in.Require(in.Get<TxnTag>() == TxnTag::ReleaseEnd);
        break;
      default: in.Require(false);
    }
  }
  // The inner reader's failure would otherwise go unnoticed, since the outer one has only skipped
  // bytes.
  outer.Require(in.Ok());
}

// The items of a dialog.

using Cb = SipUaDlgCb;

// One row of the table that drives both writing and reading. An item that is not present is left
// out with its tag, so the reader keeps what the dialog has.
struct Item {
  uint32_t ulMaskBit;  // 0 for one that is in every record.
  uint8_t ucTag;
  void (*pfnWrite)(BackupWriter& out, const Cb& dialog);
  void (*pfnRead)(BackupReader& in, Cb& dialog);
  bool (*pfnIsPresent)(const Cb& dialog) = nullptr;
};

// `Highest` sets both the type that is read and the largest value accepted. For an enumeration, a
// value past the last enumerator fails the record and leaves the field as it was; the default lets
// every 32-bit value through.
template <auto Field, auto Highest = kSipNullU32>
constexpr Item Word(uint32_t bit, uint8_t tag) {
  return {bit, tag, [](BackupWriter& out, const Cb& dialog) { out.Put(dialog.*Field); },
          [](BackupReader& in, Cb& dialog) {
            const auto value = in.Get<decltype(Highest)>();
            if (in.Require(value <= Highest)) dialog.*Field = value;
          }};
}

// A plain value behind its length.
template <auto Field>
constexpr Item Sized(uint32_t bit, uint8_t tag) {
  using Value = std::remove_reference_t<decltype(Cb().*Field)>;
  // The length reveals an instance whose type has another size. The field is assigned even then,
  // but the reader has failed and SipUaDlmUnPackData releases the dialog.
  return {bit, tag,
          [](BackupWriter& out, const Cb& dialog) {
            out.Put(uint32_t{sizeof(Value)});
            out.Put(dialog.*Field);
          },
          [](BackupReader& in, Cb& dialog) {
            in.Require(in.Get<uint32_t>() == sizeof(Value));
            dialog.*Field = in.Get<Value>();
          }};
}

// `Memory` names the buffer that takes the texts: the shared one for the local address, the
// dialog's own for the rest. The field is emptied before reading, so a changed record replaces the
// old value and does not add to it.
template <SipHdrId Id, auto Field, auto Memory>
constexpr Item Header(uint32_t bit, uint8_t tag, bool (*isPresent)(const Cb&) = nullptr) {
  return {
      bit, tag, [](BackupWriter& out, const Cb& dialog) { out.PutHeader(Id, &(dialog.*Field)); },
      [](BackupReader& in, Cb& dialog) { in.Require(in.GetHeader((dialog.*Memory).get(), Id, &(dialog.*Field = {}))); },
      isPresent};
}

template <SipContact Cb::*Field>
constexpr Item Target(uint32_t bit, uint8_t tag) {
  // A target travels as a Contact header with one entry, and the reader accepts exactly one. The
  // local copy is there because the list needs a pointer that is not const.
  return {bit, tag,
          [](BackupWriter& out, const Cb& dialog) {
            SipContact target = dialog.*Field;
            SipContact* items[] = {&target};
            const SipContactList list{.iNoOfContact = 1, .ppContact = items};
            out.PutHeader(SipHdrId::Contact, &list);
          },
          [](BackupReader& in, Cb& dialog) {
            SipContactList list{};
            in.GetHeader(dialog.pstBufClone.get(), SipHdrId::Contact, &list);
            if (in.Require(list.Items().size() == 1)) dialog.*Field = *list.Items().front();
          },
          [](const Cb& dialog) { return IsSet((dialog.*Field).uri); }};
}

void WriteCallId(BackupWriter& out, const Cb& dialog) {
  const SipCallId callId{dialog.stCallId};
  out.PutHeader(SipHdrId::CallId, &callId);
}

// Goes into the shared memory, which SipUaDlmReSizeBufClone does not touch, so the Call-ID stays
// valid when the dialog's own memory is replaced.
void ReadCallId(BackupReader& in, Cb& dialog) {
  SipCallId callId{};
  in.Require(in.GetHeader(dialog.pstBufSame.get(), SipHdrId::CallId, &callId));
  dialog.stCallId = callId.strCallId;
}

// Reads through the pointer unchecked; the presence test in kItems keeps a null branch from
// getting here.
void WriteBranch(BackupWriter& out, const Cb& dialog) { out.PutText(*dialog.pstrDlgCreateReqBranchId); }

void ReadBranch(BackupReader& in, Cb& dialog) {
  in.Require(SipSmCloneString(dialog.pstBufClone.get(), in.GetText(), dialog.pstrDlgCreateReqBranchId) == kOk);
}

void WriteSubscriptions(BackupWriter& out, const Cb& dialog) {
  out.Put(dialog.ulNumOfSubId);
  for (const uint32_t subscription : dialog.Subscriptions()) out.Put(subscription);
}

void ReadSubscriptions(BackupReader& in, Cb& dialog) {
  const auto count = in.Get<uint32_t>();
  // A larger count would run on into the next dialog's slice of the shared id array.
  if (!in.Require(count <= dialog.Ua().stDlmMandCfg.ulDlmNumOfUaSubPerDlg)) return;
  // Clears by the old count before the new one is set. Going from three ids to one empties entries
  // 0 to 2 and then fills entry 0, so no stale id stays behind.
  for (uint32_t& subscription : dialog.Subscriptions()) subscription = kSipNullU32;
  dialog.ulNumOfSubId = count;
  for (uint32_t& subscription : dialog.Subscriptions()) subscription = in.Get<uint32_t>();
}

// In the order of the record.
constexpr Item kItems[] = {
    Word<&Cb::enDlgState, DialogState::Terminate>(kBackupState, 1),
    Word<&Cb::ulLocalCSeq>(kBackupLocalCSeq, 2),
    Word<&Cb::ulRemoteCSeq>(kBackupRemoteCSeq, 3),
    Word<&Cb::enCallerType, CallerType::Network>(kBackupCallerType, 4),
    Word<&Cb::enCreator, DialogCreator::Refer>(kBackupCreator, 5),
    Word<&Cb::ulSsnCBIndex>(kBackupSession, 6),
    Word<&Cb::ulFwdSpiralIndex>(kBackupFwdSpiral, 14),
    Word<&Cb::ulBwdSpiralIndex>(kBackupBwdSpiral, 15),
    Word<&Cb::ulFwdCloneIndex>(kBackupFwdClone, 16),
    Word<&Cb::ulBwdCloneIndex>(kBackupBwdClone, 17),
    {kBackupCallId, 8, WriteCallId, ReadCallId},
    Header<SipHdrId::From, &Cb::stLocal, &Cb::pstBufSame>(kBackupLocal, 9),
    Header<SipHdrId::From, &Cb::stRemote, &Cb::pstBufClone>(kBackupRemote, 10),
    Target<&Cb::stLocalTarget>(kBackupLocalTarget, 11),
    Target<&Cb::stRemoteTarget>(kBackupRemoteTarget, 12),
    Header<SipHdrId::Route, &Cb::stRouteSet, &Cb::pstBufClone>(
        kBackupRouteSet, 13, [](const Cb& dialog) { return !dialog.stRouteSet.Items().empty(); }),
    {kBackupCreateBranch, 19, WriteBranch, ReadBranch,
     [](const Cb& dialog) { return dialog.pstrDlgCreateReqBranchId != nullptr; }},
    Sized<&Cb::stNwInfo>(0, 18),
    {kBackupSubscriptions, 7, WriteSubscriptions, ReadSubscriptions},
    {kBackupTransactions, 20, WriteTransactions, ReadTransactions, HasTransactionNews},
    Sized<&Cb::ulInitLocalCSeq>(kBackupInitLocalCSeq, 41),
};

void SipUaDlmSerDlgObject(BackupWriter& out, const Cb& dialog, uint32_t mask) {
  // A dialog that is still trying leaves out one target, even in a full record: the remote one for
  // a client, the local one for a server.
  if (dialog.enDlgState == DialogState::ClientTrying) mask &= ~kBackupRemoteTarget;
  if (dialog.enDlgState == DialogState::ServerTrying) mask &= ~kBackupLocalTarget;
  for (const Item& item : kItems) {
    // A bit of 0 always passes. A mask of 0x22 writes tag 2 for the local sequence number, tag 6
    // for the session, and tag 18, which is in every record.
    if ((mask & item.ulMaskBit) != item.ulMaskBit || (item.pfnIsPresent != nullptr && !item.pfnIsPresent(dialog)))
      continue;
    out.Put(item.ucTag);
    item.pfnWrite(out, dialog);
  }
}

bool SipUaDlmDeserDlgObject(BackupReader& in, Cb& dialog) {
  for (uint8_t tag = in.Get<uint8_t>(); in.Ok() && tag != kBackupEndTag; tag = in.Get<uint8_t>()) {
    // An unknown tag fails the record, because items have no common length by which one could be
    // skipped.
    const Item* item = std::ranges::find(kItems, tag, &Item::ucTag);
    if (in.Require(item != std::end(kItems))) item->pfnRead(in, dialog);
  }
  return in.Ok();
}

// Makes a full record due. False for an early dialog that has nothing to back up.
bool ForceFullRecord(Cb& dialog) {
  if (IsBackedUpEarly(dialog)) {
    const SipUaDlgTxnInfo* first = dialog.pstTxnInfoList;
    SipUaDlgExtendInfo* info = SipUaDlmAllocDlgTxnInfoBackupInfo(dialog);
    // Only an INVITE at the head of the list can stand for an early dialog. Without one,
    // SipUaDlmPackData succeeds with a length of 0.
    if (first == nullptr || first->Method() != SipMethodType::Invite || info == nullptr) return false;
    info->bInviteRecorded = true;
    info->ulTxnInfoIdx = first->ulCurrIdx;
  } else if (!dialog.IsActive()) {
    // Leaves state and mask alone; SipUaDlmGetBackupState then decides what becomes of such a
    // dialog.
    return true;
  }
  dialog.enBackupState = BackupState::Full;
  // An active dialog gets 0xFFF7FFFF, without transactions, while an early one needs its INVITE
  // and so gets every item.
  dialog.ulBackupMask = dialog.IsActive() ? ~uint32_t{kBackupTransactions} : uint32_t{kBackupAllItems};
  return true;
}

// The kind of record to write, or Nothing.
BackupState SipUaDlmGetBackupState(const Cb& dialog) {
  // An unused slot still yields a record, which tells the other instance to drop its dialog.
  if (!dialog.bIsUsed) return BackupState::Deleted;
  // An active dialog with nothing pending is written in full when a record is asked for.
  if (dialog.enBackupState == BackupState::Nothing) return dialog.IsActive() ? BackupState::Full : BackupState::Nothing;
  // A pending change to a dialog that is neither active nor backed up early becomes a deletion, so
  // the other instance keeps no dialog that this one does not back up.
  return dialog.IsActive() || IsBackedUpEarly(dialog) ? dialog.enBackupState : BackupState::Deleted;
}

// Null for a context or an index that does not exist.
Cb* SlotOf(uint16_t context, uint32_t index) {
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  return ua != nullptr ? ua->pstDlmCxt->stDialogs.At(index) : nullptr;
}

}  // namespace

void SipUaDlmBackupRegModule() {
  SipBackupRegModule(SipBackupModule::Dialog, kRegisteredRecordSize, SipUaDlmPackData, SipUaDlmUnPackData,
                     SipUaDlmBackupCheck);
}

// A length of 0 with kOk means that there was nothing to write; failures leave it at 0 too.
uint32_t SipUaDlmPackData(uint16_t context, uint32_t index, std::span<uint8_t> record, uint32_t& length) {
  length = 0;
  Cb* dialog = SlotOf(context, index);
  UA_REFUSE_IF(context, dialog == nullptr || record.empty(), kFailed,
               "pulLengthCopied = %p, pucBackupBuf = %p, ulBackupBufLen = %zu, usUaCxtId= %u", Ptr(&length),
               Ptr(record.data()), record.size(), context);
  if (SipBackupGetEnable() == 0 && !ForceFullRecord(*dialog)) return kOk;
  const BackupState kind = SipUaDlmGetBackupState(*dialog);
  SipStringBuffer* buffer = dialog->Ua().pstDlmCxt->hdlBackupBuffer.get();
  // The writer fills the caller's bytes directly. The buffer object belongs to the user agent and
  // is shared by its dialogs, so only one record can be packed at a time.
  if (kind == BackupState::Nothing || SipSbSetStaticFiniteStringBuffer(buffer, record) != kOk) return kFailed;

  // With nothing pending, the stored mask says nothing about what a full record needs, so all
  // items are taken.
  const uint32_t mask =
      dialog->enBackupState == BackupState::Nothing ? uint32_t{kBackupAllItems} : dialog->ulBackupMask;
  BackupWriter out(context, *buffer);
  out.Put(kind);
  if (kind != BackupState::Deleted) SipUaDlmSerDlgObject(out, *dialog, mask);
  out.Put(kBackupEndTag);
  // Returns before any mark is cleared, so the change stays due and the next attempt can write it.
  if (!out.Ok()) return kFailed;

  length = out.Length();
  // The same two conditions decided whether the transaction item was written, so marks and entries
  // that did not go out are kept.
  if ((mask & kBackupTransactions) != 0 && HasTransactionNews(*dialog))
    *dialog->pstDlgExtendInfo = {.ulTxnInfoIdx = kSipNullU32};
  dialog->ulBackupMask = 0;
  dialog->enBackupState = BackupState::Nothing;
  return kOk;
}

// A full record normally starts the dialog anew. With early backup on and transactions on its
// list, the dialog is kept and the items are read over it, so those transactions survive.
uint32_t SipUaDlmUnPackData(uint16_t context, uint32_t index, std::span<const uint8_t> record) {
  Cb* dialog = SlotOf(context, index);
  BackupReader in(record);
  const auto kind = in.Get<BackupState>();
  UA_REFUSE_IF(context, dialog == nullptr || !in.Ok() || kind > BackupState::Changed, kFailed, "ulBackupBufLen = %zu",
               record.size());
  if (kind == BackupState::Changed) {
    UA_REFUSE_IF(context, !dialog->bIsUsed, kFailed, "pstDlgCb = %p", Ptr(dialog));
    // Changed records keep reading new texts into this memory, so it is rebuilt once its use
    // reaches the threshold. The result can be ignored: on failure the dialog keeps its old memory
    // and the record is read into that.
    if (SipMmGetBufMemUsedSize(dialog->pstBufClone.get()) >= SipSoftConfigValue(SIP_SOFT_CONFIG_DLG_MEM_THRESHOLD)) {
      SipUaDlmReSizeBufClone(*dialog);
    }
  } else if (kind == BackupState::Deleted || !BacksUpEarlyDialogs() || dialog->pstTxnInfoList == nullptr) {
    SipUaDlmReleaseRestoredDlg(*dialog);
    if (kind == BackupState::Deleted) return kOk;
    // The slot is fixed by the record's index, so it is marked directly and not taken from the
    // pool, whose list is rebuilt afterwards.
    dialog->bIsUsed = true;
    dialog->iUserOpaqueData = SipUaReportCbAlloc(dialog->Ua(), SipUaCbKind::Dialog, index).iUserOpaqueData;
    // A failure here fails the reader, so no item is read into missing memory and the dialog is
    // released below.
    in.Require(SipUaDlmCreateBuffers(*dialog) == kOk);
  }
  if (SipUaDlmDeserDlgObject(in, *dialog)) return kOk;
  // Also drops a dialog that existed before a broken change, since some of its fields may already
  // be overwritten.
  SipUaDlmReleaseRestoredDlg(*dialog);
  return kFailed;
}
