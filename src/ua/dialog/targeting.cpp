/*
 * Finds the address a request goes to and hands the request to the state machine, at once or when
 * the query's result comes in. SipUaDlmTgtHndlReq takes new requests: they go to a preset
 * destination, to a resolved target, or wait in their transaction record while the dialog's query
 * is outstanding. SipUaTgmDlmResult then serves or fails the records that wait.
 * SipUaDlmHandle408_503Resp sends a failed request again, usually to the next address. Sends and
 * hooks can free records, so a Watch is tested before a record is used after them.
 */
#include "ua/dialog/targeting.h"

#include "base/identifiers.h"
#include "message/model/equality.h"
#include "message/model/header_operations.h"
#include "message/model/message_factory.h"
#include "transport/link_manager/local_addresses.h"
#include "transport/link_manager/target_resolution.h"
#include "ua/core/addresses.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/completion.h"
#include "ua/dialog/creation.h"
#include "ua/dialog/indications.h"
#include "ua/dialog/machine.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/route_set.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/state.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 142;
constexpr ErrorAnswer kNotSent{kSipStatusServerInternalError, Warning::DialogInternalError, {{kLogFileId, 100}}};
constexpr ErrorAnswer kCancelled{kSipStatusServerInternalError, Warning::DeletionPendingOnHllm, {{kLogFileId, 110}}};
constexpr ErrorAnswer kNotResolved{kSipStatusTemporarilyUnavailable, Warning::HllmQueryFailed, {{kLogFileId, 120}}};

// The peer reaches us where we listen, or over UDP at the port that our requests leave from.
void TakeLocalPort(SipUaDlgCb& dialog) {
  const SipAddrSpec& uri = dialog.stLocalTarget.uri;
  const bool isSip = uri.iURISchemeType == SipUriScheme::Sip || uri.iURISchemeType == SipUriScheme::Sips;
  const int32_t port = SipHllmGetReachablePort(dialog.stNwInfo.stSrcAddr);
  // A port of zero or less means there is none to take, and the URI keeps the one it has.
  if (isSip && port > 0) uri.AsSipUri()->stHostPort.iPort = port;
}

// The three values name one link together, so they are cleared together.
void ForgetLink(TptNwInfo& network) {
  network.ulAppConnectId = network.ulLinkTimeStamp = network.ulLinkId = kSipNullU32;
}

uint32_t SipUaDlmTrgHdlSendAppReqToFsm(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu,
                                       const SipContact& contact) {
  uint32_t result = SipUaDlgUAddViaHeader(dialog.Ua(), sdu, nullptr, dialog.stNwInfo.stSrcAddr, &dialog);
  UA_REFUSE_IF(dialog, result != kOk, result, "Failed to Add Via in Outgoing request");
  // Only methods that refresh the target get a Contact. For the others the condition stops before
  // anything is added.
  UA_REFUSE_IF(dialog, IsTargetRefresh(txn.Method()) && SipUaDlmAddNewContactToMsg(dialog, sdu, &contact) != kOk,
               kDlmAddContactFailed, "Failed to add Contact in Outgoing request");
  // The event was noted in the record when the request came in, so a request that waited enters
  // the state machine just as one that did not.
  result = SipUaDlmFsmHndlEvntFromApp(dialog, txn, txn.stClientInfo.enDlgEventBeforeDnsQuery, sdu);
  if (result != kOk) UA_LOG(dialog, Warning, kSipLogMsgSendFailed, "Message Unit send failure");
  return result;
}

// Sends the record's request again, on a new transaction.
uint32_t SipUaDlmRetryRequest(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  SipMsg& request = *txn.pSipMsg;
  // Must be read before the Via gets its new branch below, which would no longer match the stored
  // one.
  const bool createsDialog = HasBranch(request, dialog.pstrDlgCreateReqBranchId);
  // With ulLocalCSeq at 7 the retry carries 8 and the dialog stays at 8. The old number is kept
  // only if the application asked for that and the dialog is still in ClientTrying.
  if (!dialog.bKeepCSeqOnRetry || dialog.enDlgState != DialogState::ClientTrying)
    request.pCseq->iSequence = ++dialog.ulLocalCSeq;
  SipVia* via = SipFirstItem(request.pViaList);
  UA_REFUSE_IF(dialog, via == nullptr || SipUtilGenBranchID(request.pMemCp, via->strBranch) != kOk, kBranchFailed,
               "failed to generate the Branch parameter in Via");
  // The local target may have taken another port since the first attempt, so the Contact is
  // written anew from it.
  if (IsTargetRefresh(txn.Method()) && IsSet(dialog.stLocalTarget.uri)) {
    SipContact* contact = ContactOf(request);
    UA_REFUSE_IF(dialog, contact == nullptr, kDlmNoContact);
    UA_TRY_AS(dialog, kDlmCopyContactFailed, SipDsmCopyContact(request.pMemCp, dialog.stLocalTarget, *contact));
  }
  if (txn.Method() == SipMethodType::Invite) {
    SIP_TRY(SipUaDlmKeepBranch(dialog, request, dialog.pstBufClone, dialog.pstrSpclInviteBranchId));
    // If this was the request that creates the dialog, the stored branch moves along with it.
    // Otherwise the next retry would not be recognised as the creating request.
    if (createsDialog) dialog.pstrDlgCreateReqBranchId = dialog.pstrSpclInviteBranchId;
  }
  return SipUaDlmSendReqToTxn(dialog, txn, sdu);
}

// Sends a request that waited, or tells its user why not.
void ServeWaitingRequest(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, PendingTxn pending) {
  const Watch alive(txn);
  // Moved out of the record, so that the unit outlives the record if sending frees it.
  const OwnedSdu sdu = std::move(txn.stClientInfo.pstWrapper);
  if (pending == PendingTxn::Cancelled) {
    return SipUaDlmSendFailRspForPendingClientTxn(dialog, txn, kCancelled, Reason::ServerInternalError);
  }
  // The record remembers which query result it used. A later retry asks for the address after that
  // one.
  txn.stClientInfo.ulHllmTupleMgrId = dialog.ulHllmTupleMgrId;
  const bool isRetry = pending == PendingTxn::RetryTarget;
  const uint32_t result = isRetry ? SipUaDlmRetryRequest(dialog, txn, *sdu)
                                  : SipUaDlmTrgHdlSendAppReqToFsm(dialog, txn, *sdu, dialog.stLocalTarget);
  if (!alive) return;
  if (result == kOk) {
    // The request has left, so the 408 or 503 that was kept for the user is no longer owed.
    txn.pstRetryRspSdu.reset();
    SipUaDlmReportReqCSeq(dialog, txn);
  } else if (isRetry) {
    SipUaDlmSendRetryRspForPendingClientTxn(dialog, txn);
  } else {
    UA_LOG_ERROR(dialog, "Failed To process request message after target resolution");
    SipUaDlmSendFailRspForPendingClientTxn(dialog, txn, kNotSent, Reason::ServerInternalError);
  }
}

void FailWaitingRequest(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, PendingTxn pending) {
  // The user of a retry gets the response that set it off, not an error about the query.
  if (pending == PendingTxn::RetryTarget) return SipUaDlmSendRetryRspForPendingClientTxn(dialog, txn);
  const Watch alive(txn);
  // The request that was to create the dialog never left. The dialog goes to Terminate before its
  // user hears of the failure.
  if (dialog.enDlgState == DialogState::Idle &&
      txn.stClientInfo.enDlgEventBeforeDnsQuery == DialogEvent::DlgCreateReq_App) {
    SipUaDlmSetDlgState(dialog, DialogState::Terminate);
  }
  if (alive) SipUaDlmSendFailRspForPendingClientTxn(dialog, txn, kNotResolved, Reason::TemporarilyUnavailable);
}

void SipUaTgmDlmResult(uint16_t context, uint32_t index, uint32_t stamp, uint32_t result, uint32_t queryIdx,
                       const TptNwInfo& network, SipHllmAuxData&) {
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  SipUaDlgCb* dialog = ua != nullptr ? SipUaDlmFindDlgCb(*ua, index) : nullptr;
  UA_REFUSE_IF(context, dialog == nullptr, , "Curr Dlg = %p", Ptr(dialog));
  // The stamp tells the current query from an earlier one, and from one made by a dialog that had
  // this index before. Such late results are dropped.
  UA_REFUSE_IF(context, stamp != dialog->ulHllmTimestamp, ,
               "Timestamp mismatch occurred. Dropping asynchronous notification "
               "ulTimestamp = %u, pstCurrDlg->ulHllmTimestamp = %u",
               stamp, dialog->ulHllmTimestamp);
  // Cleared before the waiting requests are served. A request that comes in meanwhile would
  // otherwise wait for a result that has already arrived.
  dialog->bDnsPending = false;
  dialog->ulHllmTimestamp = kSipNullU32;

  const bool resolved = result == kSipHllmResolved;
  if (resolved) {
    dialog->stNwInfo = network;
    dialog->ulHllmTupleMgrId = queryIdx;
    TakeLocalPort(*dialog);
  } else {
    UA_LOG_ERROR(context, "Failed to determine next hop for the request");
  }
  for (const auto& txn : SipUaDlmTransactionsOf(*dialog)) {
    // The record may have gone while an earlier one was served, hence the test. The mark is taken
    // off first, so a record that is queued again while being served keeps its new mark.
    const PendingTxn pending =
        txn ? std::exchange(txn->stClientInfo.enPendingTxn, PendingTxn::Nothing) : PendingTxn::Nothing;
    if (pending != PendingTxn::Nothing) (resolved ? ServeWaitingRequest : FailWaitingRequest)(*dialog, *txn, pending);
  }
}

// One of kSipHllm*. The query keeps no pointer into the dialog, whose memory may be compacted meanwhile.
uint32_t Resolve(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipRefString* asd, bool nextAddress) {
  // Each query gets a new stamp, set before the call because the requester carries it and the
  // callback compares it.
  dialog.ulHllmTimestamp = SipUaDlmGetHllmTimestamp(dialog.Ua());
  const SipHllmRequester requester{SipHllmCaller::Dialog,  dialog.usUaCxtId,  dialog.ulDlgCBIndex,
                                   dialog.ulHllmTimestamp, SipUaTgmDlmResult, asd};
  // A retry goes on from the result this record used, while a first attempt starts from the
  // dialog's latest.
  const uint32_t previous = nextAddress ? txn.stClientInfo.ulHllmTupleMgrId : dialog.ulHllmTupleMgrId;
  SipHllmAuxData aux{};
  const uint32_t result = SipHllmResolveRemoteTarget(requester, SipUaDlmGetNextHop(dialog, *txn.pSipMsg), previous,
                                                     nextAddress, dialog.ulHllmTupleMgrId, dialog.stNwInfo, aux);
  dialog.bDnsPending = result == kSipHllmPending;
  // No callback is expected after an immediate answer, so no stamp is left for one to match.
  if (!dialog.bDnsPending) dialog.ulHllmTimestamp = kSipNullU32;
  if (result == kSipHllmResolved) {
    txn.stClientInfo.ulHllmTupleMgrId = dialog.ulHllmTupleMgrId;
    TakeLocalPort(dialog);
  }
  return result;
}

uint32_t SipUaDlmTrgHdlHllmQueryQueuedHdl(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const SipSdu& sdu,
                                          PendingTxn pending) {
  txn.stClientInfo.pstWrapper = CopySdu(sdu);
  UA_REFUSE_IF(dialog, !txn.stClientInfo.pstWrapper, kDlmCopySduFailed, "Failed to process queued result from HLLM");
  // Marked only once the copy exists, because ServeWaitingRequest dereferences the copy for a
  // marked record that it sends.
  txn.stClientInfo.enPendingTxn = pending;
  return kOk;
}

void ApplyPresets(TptNwInfo& network, const SipSdu& sdu) {
  // An address that the unit does not give leaves the dialog's own in place.
  if (sdu.stSrcAddr.enAddressType != SipHostType::None) network.stSrcAddr = sdu.stSrcAddr;
  if (sdu.stDstAddr.enAddressType != SipHostType::None) network.stDstAddr = sdu.stDstAddr;
  // The old link is dropped in any case. A new one is taken only if the unit has both its id and
  // its time stamp, as one without the other does not identify a link.
  ForgetLink(network);
  if (sdu.ulAppConnectId != kSipNullU32 && sdu.ulLinkTimeStamp != kSipNullU32) {
    network.ulAppConnectId = sdu.ulAppConnectId;
    network.ulLinkTimeStamp = sdu.ulLinkTimeStamp;
  }
}

uint32_t SendToPresetDestination(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  TptAddr& source = dialog.stNwInfo.stSrcAddr;
  // The lookup runs only when no source address is known, and writes its answer straight into the
  // dialog through the reference.
  UA_REFUSE_IF(dialog,
               source.enAddressType == SipHostType::None &&
                   SipHllmGetLocalAddr(sdu.hdlAsd, sdu.stDstAddr.enProtocol, source) != kOk,
               kNoLocalAddress, "Cannot get Local address from HLLM");
  // The caller fixed the destination, so there is no next target to try. The Contact is built from
  // the source address here, not from the dialog's local target.
  txn.stClientInfo.enRetryOption = RetryOption::Never;
  SipContact* contact = nullptr;
  UA_TRY_AS(dialog, kDlmLocalContactFailed, SipUaUtilCreateUriFromTptAddr(sdu.pstSipMsg->pMemCp, source, contact));
  const uint32_t result = SipUaDlmTrgHdlSendAppReqToFsm(dialog, txn, sdu, *contact);
  if (result != kOk) UA_LOG_WARNING(dialog, "Failed To process request message after target resolution");
  return result;
}

// Once a user has sent BYE, only the BYE is worth another target.
void SipUaDlmRejectRetryClnTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& bye) {
  for (const auto& txn : SipUaDlmTransactionsOf(dialog)) {
    // This also hits the BYE itself, which is why its own option is set back after the loop.
    if (txn->enOrignator == bye.enOrignator) txn->stClientInfo.enRetryOption = RetryOption::Never;
  }
  bye.stClientInfo.enRetryOption = RetryOption::Allowed;
}

uint32_t SendToResolvedTarget(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  if (txn.stClientInfo.enDlgEventBeforeDnsQuery == DialogEvent::ByeReq_App) SipUaDlmRejectRetryClnTxn(dialog, txn);
  const uint32_t outcome = Resolve(dialog, txn, SipUaDlmAsdOf(dialog, sdu), false);
  // Waiting counts as success: the caller gets kOk although nothing has been sent, and a later
  // failure reaches the user through the record.
  if (outcome == kSipHllmPending) return SipUaDlmTrgHdlHllmQueryQueuedHdl(dialog, txn, sdu, PendingTxn::FirstTarget);
  if (outcome != kSipHllmResolved) {
    UA_LOG_WARNING(dialog, "Failed to process queued result from HLLM Hllm retval = %u", outcome);
    return kTargetRefused;
  }
  const uint32_t result = SipUaDlmTrgHdlSendAppReqToFsm(dialog, txn, sdu, dialog.stLocalTarget);
  UA_REFUSE_IF(dialog, result != kOk, result, "Failed to handle Message after synchronous HLLM query result");
  return kOk;
}

// With the application deciding, "while trying" includes the early state.
bool SipUaDlmIsRetryAllowed(const SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn, bool alsoEarly) {
  const DialogState state = dialog.enDlgState;
  const RetryOption option = txn.stClientInfo.enRetryOption;
  // For example, a WhileTrying request in ClientEarly may be retried if the application has a hook
  // to decide, but not without one.
  const bool trying = state == DialogState::ClientTrying || (alsoEarly && state == DialogState::ClientEarly);
  return option == RetryOption::Allowed || (option == RetryOption::WhileTrying && trying);
}

// `connection` is set when the application has asked for the retry.
uint32_t SipUaDlmRetryReqMsg(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const SipSdu& response,
                             const std::optional<SipUaConnIds>& connection) {
  // The old transaction lives on for a while, and with it the request as it was.
  MsgRef request;
  UA_TRY(dialog, SipDsmCloneMsg(*txn.pSipMsg, request.out()));
  txn.pSipMsg = SipDsmShareMsg(request.get());
  SipUaDlmClearCloneDlgTxnInfo(dialog, txn);
  // The retry runs on a new transaction, so the record must not point to the old one any more.
  txn.stTxnId = {};
  SipSdu sdu = SipDsmMakeSdu(request.get(), response.hdlAsd);

  if (const auto ask = gSipUaHookFns.pfnSipUaRetryReqHook; ask != nullptr && connection) {
    const Watch alive(txn);
    // These values hold if the hook leaves them alone: look for the next target and use a new
    // CSeq.
    bool sameTarget = false;
    bool newCSeq = true;
    const uint32_t refusal = ask(dialog.usUaCxtId, connection->ulSuConId, connection->ulSpConId, *request,
                                 *response.pstSipMsg, sameTarget, newCSeq);
    UA_REFUSE_IF(dialog, refusal != kOk || !alive, kHookRefused);
    dialog.bKeepCSeqOnRetry = !newCSeq;
    // The same target needs no query, so the dialog's address and link stay as they are.
    if (sameTarget) return SipUaDlmRetryRequest(dialog, txn, sdu);
  }

  // The link led to the target that failed. If a query is already running, the retry starts none
  // of its own and waits for that result.
  if (!dialog.bDnsPending) ForgetLink(dialog.stNwInfo);
  const uint32_t outcome = dialog.bDnsPending ? kSipHllmPending : Resolve(dialog, txn, response.hdlAsd, true);
  if (outcome == kSipHllmPending) return SipUaDlmTrgHdlHllmQueryQueuedHdl(dialog, txn, sdu, PendingTxn::RetryTarget);
  if (outcome != kSipHllmResolved) {
    UA_LOG_WARNING(dialog, "Failed to determine next hop for the request Hllm retval = %u", outcome);
    return kTargetRefused;
  }
  const Watch alive(txn);
  const uint32_t result = SipUaDlmRetryRequest(dialog, txn, sdu);
  UA_REFUSE_IF(dialog, result != kOk, result, "Failed to handle Message after synchronous HLLM query result");
  if (alive) SipUaDlmReportReqCSeq(dialog, txn);
  return kOk;
}

}  // namespace

uint32_t SipUaDlmTgtHndlReq(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu, SipUaDlgUOpt& options) {
  const Watch alive(dialog);
  if (dialog.bDnsPending) {
    // A BYE makes the waiting requests of its own kind of user pointless. They are rejected before
    // the BYE is queued, so that it is not rejected with them.
    if (txn.stClientInfo.enDlgEventBeforeDnsQuery == DialogEvent::ByeReq_App)
      SipUaDlmRejectPendClnTxn(dialog, txn.enOrignator);
    SIP_TRY(SipUaDlmTrgHdlHllmQueryQueuedHdl(dialog, txn, sdu, PendingTxn::FirstTarget));
  } else {
    ApplyPresets(dialog.stNwInfo, sdu);
    const bool hasDestination = sdu.stDstAddr.enAddressType != SipHostType::None;
    SIP_TRY(hasDestination ? SendToPresetDestination(dialog, txn, sdu) : SendToResolvedTarget(dialog, txn, sdu));
  }
  if (alive && (options.ulFlags & kDlgUFlagReportCSeq) != 0) {
    // While the request waits its CSeq is not settled, so the caller gets the null value.
    // ServeWaitingRequest reports the number once the request has left.
    options.ulCSeqUsed = dialog.bDnsPending ? kSipNullU32 : dialog.ulLocalCSeq;
  }
  return kOk;
}

bool SipUaDlmHandle408_503Resp(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const SipSdu& response) {
  const Watch alive(txn);
  const SipMsg& msg = *response.pstSipMsg;
  const auto ask = gSipUaHookFns.pfnSipUaRetry408503Query;
  if (!gSipUaFeatureFns.bRetry || !SipUaDlmIsRetryAllowed(dialog, txn, ask != nullptr)) return false;
  std::optional<SipUaConnIds> connection;
  // With a hook the application decides, even in an active dialog. Without one, the dialog must
  // not be active yet and the response itself must call for a retry.
  if (ask != nullptr) {
    connection = SipUaDlmGetSuConAndSpCondId(dialog.Ua(), txn.User());
    if (!connection || !ask(dialog.usUaCxtId, connection->ulSuConId, connection->ulSpConId, msg) || !alive)
      return false;
  } else if (dialog.IsActive() || !SipUaDlgUIsRetryResp(msg)) {
    return false;
  }

  // Copied before the retry starts, because a retry that waits for its target may fail long after
  // this response is gone.
  txn.pstRetryRspSdu = CopySdu(response);
  const bool started = txn.pstRetryRspSdu && SipUaDlmRetryReqMsg(dialog, txn, response, connection) == kOk;
  // Only a retry that still waits needs the copy. In the other cases the outcome is known now, and
  // the return value tells the caller whether the response is still to be handled.
  if (alive && txn.stClientInfo.enPendingTxn != PendingTxn::RetryTarget) txn.pstRetryRspSdu.reset();
  return started;
}
