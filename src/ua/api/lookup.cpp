#include "ua/api/lookup.h"

#include "ua/api/connection_check.h"
#include "ua/api/method_set.h"
#include "ua/core/log.h"
#include "ua/dialog/match.h"
#include "ua/out_of_dialog/entries.h"
#include "ua/session/manager.h"
#include "ua/subscription/entries.h"

namespace {

using namespace ua::methods;

constexpr uint32_t kLogFileId = 168;

constexpr uint32_t kNoDialogWithTags = 5522;
constexpr uint32_t kNoMatch = 5530;

// RFC 3891, section 6.1: stands for the missing tag of an RFC 2543 peer.
constexpr std::string_view kNoTag = "0";

// Whether the From of the message names the peer.
bool StartedByPeer(const SipMsg& msg) { return msg.IsRequest() == msg.bFromNetwork; }

uint32_t CheckKind(const SipUaObj& ua, const SipMsg& msg, uint32_t failure) {
  UA_REFUSE_IF(ua, !msg.IsRequest() && !msg.IsResponse(), failure, "bRequest = %u, bFrom Network = %u",
               Number(msg.bRequest), msg.bFromNetwork);
  return kOk;
}

// `ask` is the owning module's query.
uint32_t IdOf(const SipUaObj& ua, decltype(SipUaSsmGetSpSuConId) ask, uint32_t index, SipSuConId& suConId) {
  SipUaConnIds ids;
  SipRefString* asd = nullptr;
  SIP_TRY(ask(ua, index, ids, asd));
  suConId = ids.ulSuConId;
  return kOk;
}

uint32_t IdOfSession(const SipUaDlgCb& dialog, SipSuConId& suConId) {
  return IdOf(dialog.Ua(), SipUaSsmGetSpSuConId, dialog.ulSsnCBIndex, suConId);
}

uint32_t IdOfSubscription(const SipUaDlgCb& dialog, const SipMsg& msg, SipSuConId& suConId) {
  const SipUaObj& ua = dialog.Ua();
  const bool namesEvent = msg.IsRequest() && (kSubscribe | kNotify).Has(msg.MethodType());
  const SipEvent* event = SipDsmGetHdrFromMsg<SipHdrId::Event>(msg);
  UA_REFUSE_IF(ua, namesEvent && event == nullptr, ua::kApiNoEvent, "Method = %d,  bRequest = %u",
               Number(msg.MethodType()), Number(msg.bRequest));
  for (const uint32_t index : dialog.Subscriptions()) {
    if (namesEvent && !SipUaSumIsEventOf(ua, index, msg.MethodType(), *event)) continue;
    return IdOf(ua, SipUaSumGetSpSuConId, index, suConId);
  }
  return kNoMatch;
}

// The first dialog that fits, from this one on along a chain.
template <typename Fits>
const SipUaDlgCb* FindOnChain(const SipUaDlgCb* dialog, uint32_t SipUaDlgCb::*next, Fits fits) {
  while (dialog != nullptr && !fits(*dialog)) dialog = SipUaDlmFindDlgCb(dialog->Ua(), dialog->*next);
  return dialog;
}

const SipUaDlgCb* FindFamily(const SipUaDlgCb& first, std::string_view localTag) {
  return FindOnChain(&first, &SipUaDlgCb::ulFwdSpiralIndex,
                     [&](const SipUaDlgCb& dialog) { return SipSmIsStrEqualNoCase(dialog.LocalTag(), localTag); });
}

const SipUaDlgCb* FindFork(const SipUaDlgCb* family, std::string_view remoteTag) {
  return FindOnChain(family, &SipUaDlgCb::ulFwdCloneIndex, [&](const SipUaDlgCb& dialog) {
    return SipSmIsStrEqualNoCase(dialog.RemoteTag(), remoteTag) || (remoteTag == kNoTag && dialog.RemoteTag().empty());
  });
}

}  // namespace

uint32_t SipUaGetSuConIdBySIPMsg(uint16_t context, const SipMsg& msg, SipSuConId& suConId) {
  suConId = SipSuConId::None;
  SipUaObj* ua = nullptr;
  SIP_TRY(ua::FindContext(context, ua));
  UA_REFUSE_IF(context, !msg.pCallID || !msg.pFrom || !msg.pTo || !msg.pViaList || !msg.pCseq, ua::kApiInvalidMsg,
               "pCallID = %p, pFrom = %p, pTo = %p, pViaList = %p, pCseq = %p", ua::Ptr(msg.pCallID),
               ua::Ptr(msg.pFrom), ua::Ptr(msg.pTo), ua::Ptr(msg.pViaList), ua::Ptr(msg.pCseq));
  uint32_t firstIndex = kSipNullU32;
  UA_TRY(context, SipUaFindDlgTableRec(*ua, msg.pCallID->strCallId, firstIndex));
  if (msg.MethodType() == SipMethodType::Cancel) return SipUaGetSuConIdForCancel(context, firstIndex, msg, suConId);

  SipUaDlgCb* first = SipUaDlmFindDlgCb(*ua, firstIndex);
  UA_REFUSE_IF(context, first == nullptr, ua::kApiBadConnection);
  SIP_TRY(CheckKind(*ua, msg, kNoMatch));
  ua::Match match;
  StartedByPeer(msg) ? SipUaDlmDlgMatchReq(*first, msg, match) : SipUaDlmDlgMatchResp(*first, msg, true, match);
  UA_REFUSE_IF(context, match.pstDialog == nullptr || match.enMatchStatus == ua::MatchStatus::Half, kNoMatch,
               "enMatchStatus = %u", Number(match.enMatchStatus));
  const SipUaDlgCb& dialog = *match.pstDialog;
  return dialog.HasSession() ? IdOfSession(dialog, suConId) : IdOfSubscription(dialog, msg, suConId);
}

uint32_t SipUaGetSuConIdForCancel(uint16_t context, uint32_t firstDialog, const SipMsg& cancel, SipSuConId& suConId) {
  suConId = SipSuConId::None;
  SipUaObj* ua = nullptr;
  SIP_TRY(ua::FindContext(context, ua));
  const SipUaDlgCb* first = SipUaDlmFindDlgCb(*ua, firstDialog);
  UA_REFUSE_IF(context, first == nullptr, ua::kDlmInvalidRecord);
  SIP_TRY(CheckKind(*ua, cancel, ua::kApiInvalidMsg));
  UA_REFUSE_IF(context, cancel.pFrom == nullptr, ua::kApiInvalidMsg);
  const SipUaDlgCb* found = FindOnChain(first, &SipUaDlgCb::ulFwdSpiralIndex, [&](const SipUaDlgCb& dialog) {
    return SipSmIsStrEqualNoCase(StartedByPeer(cancel) ? dialog.RemoteTag() : dialog.LocalTag(), cancel.pFrom->strTag);
  });
  UA_REFUSE_IF(context, found == nullptr || !found->HasSession(), ua::kApiInvalidMsg);
  return IdOfSession(*found, suConId);
}

uint32_t SipUaGetSuConIdFromTuObjId(uint16_t context, uint32_t uaObjId, SipSuConId& suConId) {
  suConId = SipSuConId::None;
  SipUaObj* ua = nullptr;
  SIP_TRY(ua::FindContext(context, ua));
  const SipUaDlgTxnInfo* txn = ua::IsDimObject(uaObjId) ? nullptr : SipUaDlmFindDlgTxnInfo(*ua, uaObjId);
  const SipUaDlgCb* dialog = txn != nullptr ? SipUaDlmFindDlgCb(*ua, txn->ulDlgObjId) : nullptr;
  UA_REFUSE_IF(context, dialog == nullptr, ua::kApiBadArgument, "ulTuObjId = %u", uaObjId);
  UA_TRY_AS(context, ua::kApiBadArgument,
            dialog->HasSession() ? IdOfSession(*dialog, suConId)
                                 : IdOf(*ua, SipUaSumGetSpSuConId, dialog->aulSubsIdList[0], suConId));
  return kOk;
}

uint32_t SipUaGetSuConIdByDialogId(uint16_t context, std::string_view callId, std::string_view fromTag,
                                   std::string_view toTag, SipSuConId& suConId) {
  suConId = SipSuConId::None;
  SipUaObj* ua = nullptr;
  SIP_TRY(ua::FindContext(context, ua));
  UA_REFUSE_IF(context, fromTag.empty(), ua::kApiInvalidMsg, "Length = %zu , Data = %p", fromTag.size(),
               ua::Ptr(fromTag.data()));
  uint32_t firstIndex = kSipNullU32;
  UA_TRY(context, SipUaFindDlgTableRec(*ua, callId, firstIndex));
  const SipUaDlgCb* first = SipUaDlmFindDlgCb(*ua, firstIndex);
  UA_REFUSE_IF(context, first == nullptr, ua::kDlmInvalidRecord);
  UA_REFUSE_IF(context, first->enCreator != ua::DialogCreator::Invite || first->LocalTag().empty(),
               ua::kDlmInvalidRecord, "bIsUsed = %d, enCreator = %d, pLocalTag = %p", first->bIsUsed,
               Number(first->enCreator), ua::Ptr(first->LocalTag().data()));

  const SipUaDlgCb* family = FindFamily(*first, toTag);
  if (family == nullptr) UA_LOG_WARNING(context, "Cannot match To-tag in dialog cb");
  const SipUaDlgCb* dialog =
      family != nullptr ? FindFork(family, fromTag) : FindFork(FindFamily(*first, fromTag), toTag);
  UA_REFUSE_IF(context, dialog == nullptr, kNoDialogWithTags);
  return dialog->HasSession() ? IdOfSession(*dialog, suConId) : kOk;
}
