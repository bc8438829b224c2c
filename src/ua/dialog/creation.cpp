/*
 * Builds a dialog from the request that creates it, and attaches transaction records to dialogs
 * that exist. Creation takes a block from the pool, gives it its two buffers, fills it from the
 * application's or the peer's request and enters the Call-ID last; a failure on the way frees the
 * block. In both directions the Call-ID and the local party are copied into pstBufSame, the remote
 * party and the targets into pstBufClone, so the buffers must exist before the filling starts.
 */
#include "ua/dialog/creation.h"

#include "base/identifiers.h"
#include "message/model/header_operations.h"
#include "platform/util/scope_guard.h"
#include "ua/core/addresses.h"
#include "ua/core/connections.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/route_set.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 137;
constexpr uint32_t kCallIdClashCounter = 45;

// A Call-ID that the request brings wins. A generated one is stored in the dialog alone; the
// request is not changed here.
uint32_t TakeOrMakeCallId(SipUaDlgCb& dialog, const SipSdu& sdu) {
  SipMsg& request = *sdu.pstSipMsg;
  if (request.pCallID != nullptr) {
    UA_TRY_AS(dialog, kDlmCopyCallIdFailed,
              SipSmCopyDataToString(dialog.pstBufSame.get(), CallIdOf(request), dialog.stCallId));
    return kOk;
  }
  SipString* host = nullptr;
  UA_TRY_AS(dialog, kLocalHostFailed, SipUaGetLocalHost(dialog.Ua(), request, sdu.hdlAsd, host));
  UA_TRY_AS(dialog, kCallIdFailed, SipUtilGenCallId(dialog.pstBufSame.get(), *host, dialog.stCallId));
  return kOk;
}

uint32_t TakeTargets(SipUaDlgCb& dialog, const SipMsg& request) {
  const SipAddrSpec& uri = RequestUriOf(request);
  // With any other scheme the Request-URI cannot serve as the target, and the To URI takes its
  // place. The caller has already refused a request without To.
  const bool namesTarget = uri.iURISchemeType == SipUriScheme::Sip || uri.iURISchemeType == SipUriScheme::Tel;
  // Zero is a legal expiry and a legal q value, so both get their explicit "not set" values.
  dialog.stRemoteTarget = {.ulExpires = kSipNullU32, .stQValue = kSipNoQValue};
  UA_TRY_AS(dialog, kCopyUriFailed,
            SipDsmCopyUri(dialog.pstBufClone.get(), namesTarget ? uri : request.pTo->uri, dialog.stRemoteTarget.uri));
  // Contact is optional here; without one the local target is left as it was.
  if (const SipContact* contact = ContactOf(request)) {
    UA_TRY_AS(dialog, kCopyContactFailed, SipDsmCopyContact(dialog.pstBufClone.get(), *contact, dialog.stLocalTarget));
  }
  return kOk;
}

uint32_t SipUaDlmCreateDialogFromApp(SipUaDlgCb& dialog, const SipSdu& sdu) {
  SipMsg& request = *sdu.pstSipMsg;
  SIP_TRY(TakeOrMakeCallId(dialog, sdu));
  UA_REFUSE_IF(dialog, request.pFrom == nullptr, kCopyFromFailed);
  UA_REFUSE_IF(dialog, request.pTo == nullptr, kCopyToFailed);
  if (request.pFrom->strTag.Empty()) {
    // The tag is made in the request itself and in the request's memory. The copy of From below
    // then brings it into the dialog, so both carry the same tag; the other order would leave the
    // dialog without one.
    UA_TRY_AS(dialog, kDlmTagFailed, SipUtilGenTag(request.pMemCp, request.pFrom->strTag));
  }
  UA_TRY_AS(dialog, kCopyFromFailed, SipDsmCopyFrom(dialog.pstBufSame.get(), *request.pFrom, dialog.stLocal));
  UA_TRY_AS(dialog, kCopyToFailed, SipDsmCopyFrom(dialog.pstBufClone.get(), *request.pTo, dialog.stRemote));
  dialog.stRemote.strTag = {};  // Only a response can tell it.
  SIP_TRY(TakeTargets(dialog, request));
  // The unit's configured route goes in ahead of the request's own Route entries, and that order
  // is kept in the route set.
  UA_TRY_AS(dialog, kCopyRouteFailed, SipUaDlmAppendToRouteSet(dialog, &dialog.Ua().stRoute));
  UA_TRY(dialog, SipUaDlmAppendToRouteSet(dialog, SipDsmGetHdrFromMsg<SipHdrId::Route>(request)));

  dialog.bOwnRecordRoute = RecordRouteOf(request) != nullptr;
  // A request that gives CSeq 5 starts both numbers at 5; one whose number is not set starts them
  // at 1.
  dialog.ulLocalCSeq = dialog.ulInitLocalCSeq = SequenceOf(request) < kSipCSeqNotSet ? SequenceOf(request) : 1;
  dialog.bAppSuppliedBranch = request.usAppIdMark == kSipAppIdMark;
  // The mark is cleared once it has been noted, so the request goes on without it.
  if (dialog.bAppSuppliedBranch) request.usAppIdMark = 0;
  return kOk;
}

// The roles are the reverse of a request of our own: From describes the remote party and To the
// local one, and Contact is where the peer wants to be reached. The local CSeq is not set here.
uint32_t SipUaDlmCreateDialogFromNw(SipUaDlgCb& dialog, const SipMsg& request) {
  SipMemCp* same = dialog.pstBufSame.get();
  SipMemCp* own = dialog.pstBufClone.get();
  const SipContact* contact = ContactOf(request);
  UA_TRY_AS(dialog, kDlmCopyCallIdFailed, SipSmCopyDataToString(same, CallIdOf(request), dialog.stCallId));
  UA_TRY_AS(dialog, kDlmCopyFromFailed, SipDsmCopyHdr(SipHdrId::From, own, request.pFrom, &dialog.stRemote));
  UA_TRY_AS(dialog, kDlmCopyToFailed, SipDsmCopyHdr(SipHdrId::To, same, request.pTo, &dialog.stLocal));
  UA_TRY_AS(dialog, kDlmCopyContactFailed, SipDsmCopyHdrItem(SipHdrId::Contact, own, contact, &dialog.stRemoteTarget));
  UA_TRY_AS(dialog, kDlmCopyRouteFailed, SipUaDlmAppendToRouteSet(dialog, RecordRouteOf(request)));
  dialog.ulRemoteCSeq = SequenceOf(request);
  return kOk;
}

}  // namespace

uint32_t SipUaDlmCreateDialog(SipUaObj& ua, const SipSdu& sdu, DialogCreator creator, CallerType caller,
                              bool enterCallId, SipUaDlgCb*& out) {
  out = nullptr;
  SipUaDlgCb* dialog = SipUaDlmAllocDlgCb(ua);
  if (dialog == nullptr) return kDlmExhausted;
  // Covers each return below until it is dismissed, so a half-filled dialog goes back to the pool
  // and `out` stays null.
  ScopeGuard undo([&] { SipUaDlmFreeDlgCb(*dialog); });

  SIP_TRY(SipUaDlmCreateBuffers(*dialog));
  dialog->enCreator = creator;
  dialog->enCallerType = caller;
  dialog->hdlAsd = SipSmShareRefString(sdu.hdlAsd);
  if (BacksUpEarlyDialogs() && SipUaDlmAllocDlgTxnInfoBackupInfo(*dialog) == nullptr) return kSipNoMemory;
  SIP_TRY(caller == CallerType::Local ? SipUaDlmCreateDialogFromApp(*dialog, sdu)
                                      : SipUaDlmCreateDialogFromNw(*dialog, *sdu.pstSipMsg));
  // Comes last because it needs the Call-ID filled in, and nothing after it can fail. A spiral
  // skips it: its Call-ID already leads to the older dialog, to which it is chained.
  if (const uint32_t result = enterCallId ? SipUaAllocDlgTableRec(ua, dialog->stCallId, dialog->ulDlgCBIndex) : kOk) {
    SipUaCount(ua, kCallIdClashCounter);
    return result;
  }
  undo.Dismiss();
  out = dialog;
  return kOk;
}

uint32_t SipUaDlgUDlgReqCreateDlgTxnInfo(SipUaDlgCb& dialog, DialogUser user, uint32_t suTxnId, DialogEvent event,
                                         const SipSdu& sdu, const SipUaDlgUOpt& options, SipUaDlgTxnInfo*& out) {
  out = nullptr;
  SipMsg& request = *sdu.pstSipMsg;
  // RFC 3261 section 9.1 wants a CANCEL to carry the Request-URI and Route of the request that it
  // cancels, so they are not worked out anew.
  if (request.MethodType() != SipMethodType::Cancel) SIP_TRY(SipUaDlmSetReqUriRouteHdr(dialog, request));
  out = SipUaDlmAllocDlgTxnInfo(dialog, TxnType::Client, user, request);
  if (out == nullptr) return kDlmExhausted;
  out->ulSuTxnId = suTxnId;
  out->ulFlags = options.ulFlags;
  out->stClientInfo.enRetryOption = options.enRetryOption;
  out->stClientInfo.enDlgEventBeforeDnsQuery = event;
  return kOk;
}

uint32_t SipUaMpmDlmReqCreateDlgTxnInfo(SipUaDlgCb& dialog, DialogUserType user, SipUaTxnId txn, const SipSdu& sdu,
                                        SipUaDlgTxnInfo*& out) {
  out = nullptr;
  SipUaDlgTxnInfo* record = SipUaDlmAllocDlgTxnInfo(dialog, TxnType::Server, {user}, *sdu.pstSipMsg);
  if (record == nullptr) return kDlmExhausted;
  const auto takeOver = gSipUaLiFns.pFnSipUaLiSfRequestAckReq;
  // A hook that is not registered counts as a refusal. The record is then freed and the
  // transaction stays with the caller, who still has to answer the request.
  if (takeOver == nullptr || takeOver(txn, dialog.usUaCxtId, record->ulCurrIdx) != kOk) {
    UA_LOG_ERROR(dialog, "SIPUA_LIFN_SF_REQUESTACKREQ = %p", reinterpret_cast<void*>(takeOver));
    SipUaDlmFreeDlgTxnInfo(dialog, *record);
    return kTransactionNotTaken;
  }
  // Set only after the transaction layer has agreed, so a record given to the caller names a
  // transaction that was taken over.
  record->stTxnId = txn;
  out = record;
  return kOk;
}

// The copy lives in `memory`, which must last as long as `branch` is used. The caller decides
// whether a failure matters: the spiral handling only logs it.
uint32_t SipUaDlmKeepBranch(const SipUaDlgCb& dialog, const SipMsg& msg, const SipBufMemPtr& memory,
                            SipString*& branch) {
  UA_REFUSE_IF(dialog, SipSmCloneString(memory.get(), BranchOf(msg), branch) != kOk, kDlmCopyBranchFailed,
               "Faied to copy Branch-id into dialog CB");
  return kOk;
}
