/*
 * Takes the calls that sessions and subscriptions make on a dialog: opening one, sending requests
 * and responses in it, attaching and detaching. Callers name dialogs and transactions by index,
 * and each call looks them up again and checks that they belong together. Requests get a
 * transaction record and go through SipUaDlmTgtHndlReq, while responses first claim the record of
 * the received request and then enter the state machine. Either path can free the record or the
 * dialog, so indexes are saved beforehand and a Watch guards what is used later.
 */
#include "ua/dialog/user.h"

#include <algorithm>

#include "message/model/message_factory.h"
#include "platform/util/scope_guard.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/creation.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/indications.h"
#include "ua/dialog/machine.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/targeting.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 143;
constexpr Site kNewDialogFailedSite{kLogFileId, 100};
constexpr Site kSessionDetachedSite{kLogFileId, 110};
constexpr Site kReasonPhraseSite{kLogFileId, 120};

// A dialog has at most one session but can have several subscriptions. A user of type None is not
// attached to anything.
bool IsAttached(const SipUaDlgCb& dialog, DialogUser user) {
  if (user.enType == DialogUserType::Session) return dialog.HasSession() && dialog.ulSsnCBIndex == user.ulObjId;
  return user.enType == DialogUserType::Subscription && std::ranges::count(dialog.Subscriptions(), user.ulObjId) != 0;
}

uint32_t Attach(SipUaDlgCb& dialog, DialogUser user) {
  if (user.enType == DialogUserType::Subscription) return SipUaDlmAddSubsId(dialog, user.ulObjId);
  UA_REFUSE_IF(dialog, user.enType != DialogUserType::Session, kDlmNoMatch, "Dialog user type = %u",
               Number(user.enType));
  // A session replaces whichever one was there, while a subscription joins a list.
  dialog.ulSsnCBIndex = user.ulObjId;
  return kOk;
}

// Null unless the record is in use in this dialog.
SipUaDlgTxnInfo* TransactionIn(const SipUaDlgCb& dialog, uint32_t spTxnId) {
  SipUaDlgTxnInfo* txn = SipUaDlmFindDlgTxnInfo(dialog.Ua(), spTxnId);
  // The index is looked up in the whole context, so it may name a record of another dialog. That
  // counts as not found.
  return txn != nullptr && txn->ulDlgObjId == dialog.ulDlgCBIndex ? txn : nullptr;
}

// The received request that a user answers. The first to answer it becomes its owner.
uint32_t Claim(const SipUaDlgCb& dialog, uint32_t spTxnId, SipMethodType method, uint32_t user, SipUaDlgTxnInfo*& txn) {
  txn = TransactionIn(dialog, spTxnId);
  UA_REFUSE_IF(dialog, txn == nullptr || txn->IsClient(), kDlmUnknownTransaction, "pstCurrDlgTxnInfo = %p", Ptr(txn));
  UA_REFUSE_IF(dialog, txn->Method() != method, kDlmWrongMethod, "Method1 = %d, method2 = %d", Number(txn->Method()),
               Number(method));
  // The method is checked first, so a wrong call does not take ownership. If user 5 answers an
  // unowned request, a later answer by user 9 gets kDlmWrongUser.
  if (txn->ulDlgUserObjId == kSipNullU32) txn->ulDlgUserObjId = user;
  UA_REFUSE_IF(dialog, txn->ulDlgUserObjId != user, kDlmWrongUser, "ulDlgUserObjId = %u", user);
  return kOk;
}

}  // namespace

uint32_t SipDlgUDlgNewDialogReq(SipUaObj& ua, DialogUser user, uint32_t suTxnId, SipSdu& sdu, uint32_t& dialog,
                                uint32_t& spTxnId, SipUaDlgUOpt* options) {
  UA_TRACE_ENTRY(ua);
  // Both indexes stay null on every failure, so the caller has nothing to release.
  dialog = spTxnId = kSipNullU32;
  const std::optional<DialogCreator> creator = CreatorOf(sdu.pstSipMsg->MethodType());
  UA_REFUSE_IF(ua, !creator, kDlmBadArgument, "Method = %d", Number(sdu.pstSipMsg->MethodType()));
  SipUaDlgCb* created = nullptr;
  UA_TRY(ua, SipUaDlmCreateDialog(ua, sdu, *creator, CallerType::Local, true, created));
  const Watch cb(*created);
  // Runs on each early return below and deletes the new dialog along with what was attached to it.
  // The Watch covers the case that the failed step has already deleted it.
  ScopeGuard undo([&] {
    if (cb) SipUaDlmDeleteDialog(*cb, kNewDialogFailedSite);
  });

  SipUaDlgUOpt defaults;
  if (options == nullptr) options = &defaults;
  SipUaDlgTxnInfo* txn = nullptr;
  SIP_TRY(Attach(*cb, user));
  UA_TRY(ua, SipUaDlgUDlgReqCreateDlgTxnInfo(*cb, user, suTxnId, DialogEvent::DlgCreateReq_App, sdu, *options, txn));
  // Saved now, as the record may be gone once the request has been handed on.
  const uint32_t txnIndex = txn->ulCurrIdx;
  // Any result but zero is a failure. Success can also mean that the request waits for its target.
  if (const uint32_t result = SipUaDlmTgtHndlReq(*cb, *txn, sdu, *options)) {
    UA_LOG_WARNING(ua, "enRetVal=%u", result);
    return result;
  }
  undo.Dismiss();
  dialog = cb->ulDlgCBIndex;
  spTxnId = txnIndex;
  return kOk;
}

uint32_t SipUaDlgUDlgReq(SipUaObj& ua, DialogUser user, uint32_t dialog, uint32_t suTxnId, DialogEvent event,
                         SipSdu& sdu, uint32_t& spTxnId, SipUaDlgUOpt* options) {
  UA_TRACE_ENTRY(ua);
  spTxnId = kSipNullU32;
  SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr || user.enType == DialogUserType::None, kDlmBadArgument, "pstCurrDlg=0x%p", Ptr(cb));
  // A CANCEL with options takes its own path, which is not given spTxnId, so the caller's index
  // stays null.
  if (event == DialogEvent::CancelReq_App && options != nullptr)
    return SipUaDlmDlgUDlgCancelHdl(*cb, user, suTxnId, sdu, *options);

  SipUaDlgUOpt defaults;
  if (options == nullptr) options = &defaults;
  SipUaDlgTxnInfo* record = nullptr;
  UA_TRY(ua, SipUaDlgUDlgReqCreateDlgTxnInfo(*cb, user, suTxnId, event, sdu, *options, record));
  const Watch txn(*record);
  const Watch alive(*cb);
  const uint32_t txnIndex = txn->ulCurrIdx;
  // A subscription that is already attached, sending its refresh, is not attached twice.
  const bool subscribes = (options->ulFlags & kDlgUFlagAddSubscription) != 0 &&
                          (txn->Method() == SipMethodType::Subscribe || txn->Method() == SipMethodType::Refer) &&
                          !IsAttached(*cb, user);
  // Attached before sending, so that the subscription is already known if an answer or a report
  // arrives during the call.
  uint32_t result = subscribes ? SipUaDlmAddSubsId(*cb, user.ulObjId) : kOk;
  const bool added = subscribes && result == kOk;
  if (result == kOk) result = SipUaDlmTgtHndlReq(*cb, *txn, sdu, *options);
  if (result != kOk) {
    UA_LOG_ERROR(ua, "enRetVal=%u", result);
    // After a failure the record is still ours to free, unless the attempt has already freed it.
    if (txn) SipUaDlmFreeDlgTxnInfo(*cb, *txn);
    // Only what this call added is taken back. A failed refresh leaves its subscription attached,
    // and one that was removed meanwhile is not removed twice.
    if (alive && added && IsAttached(*cb, user)) SipUaDlmDeleteSubsId(*cb, user.ulObjId);
    return result;
  }
  spTxnId = txnIndex;
  return kOk;
}

uint32_t SipUaDlgUDlgRsp(SipUaObj& ua, DialogUser user, uint32_t dialog, uint32_t spTxnId, DialogEvent event,
                         SipSdu& sdu, const SipUaDlgUOpt* options) {
  UA_TRACE_ENTRY(ua);
  SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr || user.enType == DialogUserType::None, kDlmBadArgument,
               "usUaCxtId = %u, enDlgUserType = %u, pstSipSdu = %p, ulDlgObjId = %u", ua.usUaCxtId, Number(user.enType),
               Ptr(&sdu), dialog);
  SipUaDlgTxnInfo* txn = nullptr;
  SIP_TRY(Claim(*cb, spTxnId, sdu.pstSipMsg->MethodType(), user.ulObjId, txn));
  // The flags belong to this one response, so those of an earlier response are overwritten even
  // when there are no options. The id to wait for, in contrast, stays unless options are given.
  txn->ulFlags = options != nullptr ? options->ulFlags : 0;
  if (options != nullptr) txn->ulWaitResultId = options->ulWaitResultId;
  const uint32_t result = SipUaDlmFsmHndlEvntFromApp(*cb, *txn, event, sdu);
  if (result != kOk) UA_LOG_WARNING(ua, "enRetVal=%u", result);
  return result;
}

uint32_t SipUaDlgUSendFailResponse(SipUaObj& ua, DialogUser user, uint32_t dialog, uint32_t spTxnId, DialogEvent event,
                                   const SipMethod& method, SipRefString* asd, const ErrorAnswer& answer) {
  // Neither method gets an error response, and having nothing to send counts as success.
  if (method.iMethodType == SipMethodType::Ack || method.iMethodType == SipMethodType::Cancel) return kOk;
  MsgRef response;
  UA_TRY_AS(ua, kCreateResponseFailed, SipDsmCreateRspMsg(answer.iStatus, method, response.out()));
  SIP_TRY(SipUaCompleteErrorAnswer(ua, answer, *response, asd));
  // Set before the response goes out, because a final response frees the record and there would be
  // nothing left to mark.
  if (SipUaErrorTerminateMode() == SipUaTerminateMode::Silent)
    SipUaDlmSetDlgTxnInfoDelFlag(ua, dialog, spTxnId, kSipNullU32, true);
  // The request is fetched from the record for this report, so the report has to come before the
  // sending.
  SipUaReportResponse(ua, SipUaDlmGetDlgTxnInfoMsg(ua, spTxnId), *response, asd);
  SipSdu sdu = SipDsmMakeSdu(response.get(), asd);
  UA_TRY(ua, SipUaDlgUDlgRsp(ua, user, dialog, spTxnId, event, sdu));
  return kOk;
}

uint32_t SipUaDlgUSendFailResponseWithReasonPhrase(SipUaObj& ua, DialogUser user, uint32_t dialog, uint32_t spTxnId,
                                                   DialogEvent event, int32_t status, Warning warning,
                                                   const SipMethod& method, std::string_view reasonPhrase,
                                                   SipRefString* asd) {
  return SipUaDlgUSendFailResponse(ua, user, dialog, spTxnId, event, method, asd,
                                   {status, warning, {kReasonPhraseSite}, RetryAfter::Never, reasonPhrase});
}

uint32_t SipUaDlmSendTryingResponse(SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t session, SipSdu& sdu) {
  SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr, kApiBadArgument, "pstCurrDlg = %p", Ptr(cb));
  SipUaDlgTxnInfo* txn = nullptr;
  SIP_TRY(Claim(*cb, spTxnId, SipMethodType::Invite, session, txn));
  // The caller's message lacks the headers that a response repeats from its request. They come
  // from the received INVITE in the record.
  UA_TRY_AS(ua, kDlmCopyHeaderFailed, SipDsmCopyMandHdrsToRsp(*txn->pSipMsg, *sdu.pstSipMsg));
  txn->ulFlags = 0;
  // Goes straight to the transaction and past the state machine, so the response raises no dialog
  // event.
  return SipUaDlmSendRspToTxn(*cb, *txn, sdu);
}

uint32_t SipUaDlgUDlgReqAck(SipUaObj& ua, DialogUser user, uint32_t dialog, uint32_t spTxnId) {
  UA_TRACE_ENTRY(ua);
  const SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  SipUaDlgTxnInfo* txn = cb != nullptr ? TransactionIn(*cb, spTxnId) : nullptr;
  UA_REFUSE_IF(ua, txn == nullptr || txn->IsClient(), kDlmInvalidRecord,
               "usUaCxtId = %u, enDlgUserType = %u, ulDlgObjId = %u", ua.usUaCxtId, Number(user.enType), dialog);
  // Unlike Claim, this does not ask who owned the record before: an attached user simply takes it
  // over. It sends nothing.
  UA_REFUSE_IF(ua, !IsAttached(*cb, user), kDlmBadArgument, "Dialog user type = %u", Number(user.enType));
  txn->enOrignator = user.enType;
  txn->ulDlgUserObjId = user.ulObjId;
  return kOk;
}

uint32_t SipUaDlgUDlgAssociate(SipUaObj& ua, DialogUser user, uint32_t dialog, uint32_t spTxnId,
                               const SipUaDlgUOpt* options) {
  SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr, kDlmBadArgument, "pstCurrDlg = %p, ulDlgObjId = %u", Ptr(cb), dialog);
  SipUaDlgTxnInfo* txn = TransactionIn(*cb, spTxnId);
  // A null index is allowed and means that there is no transaction to hand over. An index that is
  // given but not found is refused before the user is attached, so the dialog stays unchanged.
  UA_REFUSE_IF(ua, txn == nullptr && spTxnId != kSipNullU32, kDlmInvalidRecord, "pstCurrDlgTxnInfo = %p", Ptr(txn));
  SIP_TRY(Attach(*cb, user));
  if (txn != nullptr) {
    txn->enOrignator = user.enType;
    txn->ulDlgUserObjId = user.ulObjId;
  }
  // The backup is told here only for an association made by cloning.
  if (options == nullptr || !options->bCloneAssoc) return kOk;
  if (cb->IsActive()) ReportBackupChange(*cb, BackupChange::Everything);
  return user.enType == DialogUserType::Session ? NoteInviteForBackup(*cb, spTxnId) : kOk;
}

void SipUaDlgUDlgDissociate(SipUaObj& ua, DialogUser user, uint32_t dialog, bool silent) {
  SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr || !IsAttached(*cb, user), , "ulDlgObjId = %u, pstDlgCb = %p", dialog, Ptr(cb));
  // A subscription leaves through its own delete functions, which are given the dialog and the id.
  if (user.enType == DialogUserType::Subscription) {
    silent ? SipUaDlmDeleteSilentSubsId(*cb, user.ulObjId) : SipUaDlmDeleteSubsId(*cb, user.ulObjId);
  } else if (cb->ulNumOfSubId == 0) {
    silent ? SipUaDlmDeleteDialogSilently(*cb) : SipUaDlmDeleteDialog(*cb, kSessionDetachedSite);
  } else {
    cb->ulSsnCBIndex = kSipNullU32;
    if (cb->IsActive()) ReportBackupChange(*cb, BackupChange::Session);
  }
}

bool SipUaDlgUDlgIsAssocValid(const SipUaObj& ua, DialogUser user, uint32_t dialog) {
  const SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  return cb != nullptr && IsAttached(*cb, user);
}

uint32_t SipUaDlgUDlgGetDlgUId(const SipUaObj& ua, DialogUserType type, uint32_t dialog, uint32_t& user) {
  user = kSipNullU32;
  const SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr, kDlmBadArgument,
               "usUaCxtId = %u, enDlgUserType = %u, pulDlgUIdx = %p, ulDlgCbIdx = %u", ua.usUaCxtId, Number(type),
               Ptr(&user), dialog);
  UA_REFUSE_IF(ua, type == DialogUserType::None, kDlmNoMatch, "Dialog user type = %u", Number(type));
  user = SipUaDlmFirstUser(*cb, type);
  // A dialog without a user of this type gives kDlmInvalidRecord, and the output stays null.
  return user != kSipNullU32 ? kOk : kDlmInvalidRecord;
}

uint32_t SipUaDlgUDlgGetSuTxnID(const SipUaObj& ua, uint32_t dialog, SipMethodType method, uint32_t& suTxnId) {
  suTxnId = kSipNullU32;
  uint32_t index = kSipNullU32;
  SIP_TRY(SipUaDlmGetTxnInfoIdxByMethodAndType(ua, dialog, method, TxnType::Client, index));
  // The lookup has just returned this index as a client transaction of the dialog, so the record
  // is used without another test.
  suTxnId = SipUaDlmFindDlgTxnInfo(ua, index)->ulSuTxnId;
  return kOk;
}

uint32_t SipUaDlgUDlgUpdateAsd(SipUaObj& ua, uint32_t dialog, SipRefString* asd) {
  SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr, kDlmBadArgument, "CurrDlg =%p", Ptr(cb));
  // From now on, units that carry no call record of their own fall back to this one, as
  // SipUaDlmAsdOf shows.
  cb->hdlAsd = SipSmShareRefString(asd);
  return kOk;
}
