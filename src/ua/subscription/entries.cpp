/*
 * Carries the application's calls into the subscription state machine. The calls that create,
 * request or respond check their arguments, complete the message's headers and hand it to
 * SipUaSumEnterFSM as an event; release and silent delete go round the machine. Each of these
 * passes its result through Counted, so that a failure raises the statistic of its own entry. The
 * remaining functions look up or change what a subscription holds, such as its dialog, connection
 * ids and asd, and count nothing.
 */
#include "ua/subscription/entries.h"

#include "ua/core/connections.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/dialog/user.h"
#include "ua/subscription/indications.h"
#include "ua/subscription/machine.h"

using namespace ua::sum;
using ua::SumEvent;

namespace {

constexpr uint32_t kLogFileId = kFileId;

// The statistics that count each entry's failures.
enum class Failure : uint32_t { Request = 146, Response, Create, Release, SilentDelete, CreateOnDialog };

// Hands the result back unchanged, so it can wrap a whole call. The enumerators run on from 146: a
// failed Release, the fourth, is counted under 149.
uint32_t Counted(const SipUaObj& ua, Failure statistic, uint32_t result) {
  if (result != kOk) SipUaStat(ua, Number(statistic));
  return result;
}

// Logs the index that found nothing; the callers turn the null into kBadArgument.
SipUaSubsCb* Lookup(const SipUaObj& ua, uint32_t index) {
  SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index);
  if (subscription == nullptr) UA_LOG_ERROR(ua, "ulCbIndex = %u", index);
  return subscription;
}

uint32_t SipUaSumAddRequestHeaders(const SipUaObj& ua, SipMsg& request) {
  UA_TRY(ua, SipUaDlgUAddCommonHeaders(ua, request));
  UA_TRY(ua, SipUaDlgUAddUserAgentAndOrgnizationHeaders(ua, request));
  // A MESSAGE goes out without an Accept header.
  if (request.MethodType() != SipMethodType::Message)
    UA_TRY_AS(ua, kAcceptNotAdded, SipUaUtilAddAcceptHdr(ua, request));
  return kOk;
}

uint32_t AddResponseHeaders(const SipUaObj& ua, SipMsg& response) {
  UA_TRY(ua, SipUaDlgUAddUserAgentAndOrgnizationHeaders(ua, response));
  UA_TRY(ua, SipUaDlgUAddServerHeaders(ua, response));
  // A refused OPTIONS, such as a 486, gets no description of capabilities; a 200 does.
  if (response.MethodType() == SipMethodType::Options && SipIsSuccess(response.iStatusCode)) {
    UA_TRY(ua, SipUaAddOptionsResponseHeaders(ua, response));
  }
  return kOk;
}

// `dialog` is kSipNullU32 for a subscription that makes its own.
uint32_t Create(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, uint32_t dialog, SipSdu& sdu) {
  UA_REFUSE_IF(ua, ua.pstSumCxt == nullptr, kBadArgument);
  // The headers come before the block is made, so a failure here leaves nothing to free.
  SIP_TRY(SipUaSumAddRequestHeaders(ua, *sdu.pstSipMsg));
  SipUaSubsCb* subscription = nullptr;
  SIP_TRY(SipUaSumCreateSubsCbByApm(ua, suConId, sdu, subscription));
  // Must be set before the event: the idle handler reads it to choose between a new dialog and a
  // request in the existing one.
  subscription->ulDialogCBIdx = dialog;
  // The handler deletes the subscription itself when the request went out but the state could not
  // be set. The watch tells that case from a failed send, after which the block still exists.
  const ua::Watch alive(*subscription);
  const uint32_t result =
      SipUaSumEnterFSM(*subscription, {.enEvent = SumEvent::SubsFrmApp, .stSdu = sdu, .ulSuTxnId = suTxnId});
  if (!alive) return result;
  if (result == kOk) {
    Report(*subscription).SendCreated();
  } else {
    // A failed send leaves an idle block that the application has not been told of, so nobody else
    // would free it.
    SipUaSumFreeSubsCb(*subscription);
  }
  return result;
}

uint32_t Request(SipUaObj& ua, SipSuConId suConId, uint32_t index, const Input& input) {
  SipUaSubsCb* subscription = Lookup(ua, index);
  const SumEvent event = input.enEvent;
  if (subscription == nullptr ||
      (event != SumEvent::SubsFrmApp && event != SumEvent::NotfFrmApp && event != SumEvent::ReqFrmApp)) {
    return kBadArgument;
  }
  // A subscription takes requests only from the application connection it is bound to. The check
  // precedes the headers, so a refused call leaves the message as it was.
  const SipSuConId bound = subscription->ConnIds().ulSuConId;
  UA_REFUSE_IF(ua, bound != suConId, kBadArgument, "pstTblARec->ulSuConnId = %u ulSuConId = %u", Number(bound),
               Number(suConId));
  SIP_TRY(SipUaSumAddRequestHeaders(ua, input.Msg()));
  return SipUaSumEnterFSM(*subscription, input);
}

uint32_t Respond(SipUaObj& ua, SipSuConId suConId, uint32_t index, const Input& input) {
  SipUaSubsCb* subscription = Lookup(ua, index);
  if (subscription == nullptr) return kBadArgument;
  UA_REFUSE_IF(ua, input.enEvent != SumEvent::SubsOkFrmApp && input.enEvent != SumEvent::RespFrmApp, kBadArgument,
               "ulEvent = %u", Number(input.enEvent));
  SIP_TRY(AddResponseHeaders(ua, input.Msg()));
  if (SipUaSpConnRec* connection = SipUaSpConnTableGetRec(ua, subscription->ulSpConId)) {
    // On the notifier's side the id is unknown until the application first responds. If that
    // response comes with id 7, the record takes 7, and a later response with id 8 is refused.
    if (connection->ulSuConnId == SipSuConId::None) connection->ulSuConnId = suConId;
    UA_REFUSE_IF(ua, connection->ulSuConnId != suConId, kBadArgument, "ulSuConId=%u CBulSuConId=%u", Number(suConId),
                 Number(connection->ulSuConnId));
  }
  return SipUaSumEnterFSM(*subscription, input);
}

// Raises no event, so the subscription's state is not consulted. The block must not be used after
// this.
uint32_t Delete(SipUaObj& ua, uint32_t index, bool silent) {
  SipUaSubsCb* subscription = Lookup(ua, index);
  if (subscription == nullptr) return kBadArgument;
  SipUaSumDeleteSubs(*subscription, silent);
  return kOk;
}

}  // namespace

uint32_t SipUaApmSumCreate(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, SipSdu& sdu) {
  return Counted(ua, Failure::Create, Create(ua, suConId, suTxnId, kSipNullU32, sdu));
}

uint32_t SipUaApmSumCreateOnDlg(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, uint32_t dialog, SipSdu& sdu) {
  // kSipNullU32 would make Create open a new dialog, so it is refused here, and counted like other
  // failures of this entry.
  return Counted(ua, Failure::CreateOnDialog,
                 dialog != kSipNullU32 ? Create(ua, suConId, suTxnId, dialog, sdu) : kBadArgument);
}

uint32_t SipUaApmSumReq(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t suTxnId, SumEvent event,
                        SipSdu& sdu) {
  // The transaction id is the application's own, since it starts this request; a response carries
  // the id of the peer's transaction instead.
  const uint32_t result = Request(ua, suConId, index, {.enEvent = event, .stSdu = sdu, .ulSuTxnId = suTxnId});
  if (result != kOk) UA_LOG_ERROR(ua, "ulEvent = %u", Number(event));
  return Counted(ua, Failure::Request, result);
}

uint32_t SipUaApmSumRsp(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t spTxnId, SumEvent event,
                        SipSdu& sdu) {
  return Counted(ua, Failure::Response,
                 Respond(ua, suConId, index, {.enEvent = event, .stSdu = sdu, .ulSpTxnId = spTxnId}));
}

uint32_t SipUaApmSumRelease(SipUaObj& ua, uint32_t index) {
  return Counted(ua, Failure::Release, Delete(ua, index, false));
}

uint32_t SipUaApmSumDeleteSilent(SipUaObj& ua, uint32_t index) {
  return Counted(ua, Failure::SilentDelete, Delete(ua, index, true));
}

uint32_t SipUaApmSumGetDlgId(const SipUaObj& ua, uint32_t index, uint32_t& dialog) {
  const SipUaSubsCb* subscription = Lookup(ua, index);
  if (subscription == nullptr) return kBadArgument;
  // Can be kSipNullU32 while a new subscription has no dialog yet. On failure the caller's
  // variable is left alone.
  dialog = subscription->ulDialogCBIdx;
  return kOk;
}

uint32_t SipUaSumUpdateAsd(SipUaObj& ua, uint32_t index, SipRefString* asd) {
  SipUaSubsCb* subscription = Lookup(ua, index);
  if (subscription == nullptr) return kBadArgument;
  // The dialog goes first: if it refuses the update, the subscription keeps its old reference and
  // the two do not drift apart.
  if (asd != nullptr) UA_TRY(ua, SipUaDlgUDlgUpdateAsd(ua, subscription->ulDialogCBIdx, asd));
  subscription->hdlAsd = SipSmShareRefString(asd);
  return kOk;
}

uint32_t SipUaSumGetSpSuConId(const SipUaObj& ua, uint32_t index, SipUaConnIds& ids, SipRefString*& asd) {
  const SipUaSubsCb* subscription = Lookup(ua, index);
  if (subscription == nullptr) return kBadArgument;
  // The ids are given out only while the connection record exists; otherwise neither output is
  // written.
  UA_REFUSE_IF(ua, SipUaSpConnTableGetRec(ua, subscription->ulSpConId) == nullptr, kWrongConnectionId, "ulSpConId = %u",
               Number(subscription->ulSpConId));
  ids = subscription->ConnIds();
  // The subscription keeps the reference, so the pointer holds only until its asd is replaced or
  // the subscription goes.
  asd = subscription->hdlAsd.get();
  return kOk;
}

uint32_t SipUaSumGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId suConId, SipSpConId& spConId) {
  UA_REFUSE_IF(ua, ua.pstSumCxt == nullptr, kBadArgument);
  for (uint32_t index = 0; index < ua.pstSumCxt->ulNumOfSubsCb; ++index) {
    // Does not use Lookup, which would log an error for each index without a subscription.
    const SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index);
    if (subscription == nullptr || subscription->ConnIds().ulSuConId != suConId) continue;
    // The lowest index wins: if blocks 2 and 5 both belong to the id, the caller gets the
    // connection of block 2.
    spConId = subscription->ulSpConId;
    return kOk;
  }
  return kNoSuchConnection;
}
