#include "ua/dialog/completion.h"

#include "base/identifiers.h"
#include "message/model/equality.h"
#include "message/model/header_operations.h"
#include "message/model/message_factory.h"
#include "transport/link_manager/local_addresses.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/route_set.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 140;

bool IsCompressed(const SipSdu& sdu) { return sdu.stCompInfo.ulCompType != kSipNullU32; }

// The message's own From or To only gets the party's tag.
uint32_t SetParty(const SipUaDlgCb& dialog, SipMsg& msg, SipHdrId id, const SipNameAddr& party, uint32_t copyFailure) {
  SipNameAddr* own = id == SipHdrId::From ? msg.pFrom : msg.pTo;
  if (own != nullptr && IsSet(own->uri)) {
    UA_TRY_AS(dialog, kDlmCopyTagFailed, SipSmCopyString(msg.pMemCp, party.strTag, own->strTag));
  } else {
    UA_TRY_AS(dialog, copyFailure, SipDsmCloneHdrToMsg(id, msg, &party));
  }
  return kOk;
}

uint32_t SetCallId(const SipUaDlgCb& dialog, SipMsg& msg) {
  UA_TRY_AS(dialog, kDlmCopyCallIdFailed, SipDsmCloneHdrToMsg<SipHdrId::CallId>(msg, {dialog.stCallId}));
  return kOk;
}

uint32_t SettleLocalTag(SipUaDlgCb& dialog, const SipMsg& response) {
  SipMemCp* memory = dialog.pstBufSame.get();
  if (const std::string_view chosen = TagOf(response.pTo); !chosen.empty()) {
    UA_TRY_AS(dialog, kDlmCopyTagFailed, SipSmCopyString(memory, chosen, dialog.stLocal.strTag));
  } else {
    UA_TRY_AS(dialog, kDlmTagFailed, SipUtilGenTag(memory, dialog.stLocal.strTag));
  }
  return kOk;
}

// The application's branch, the request's CSeq number and, on the callee's side, a mark that keeps the two apart.
uint32_t DeriveBranch(const SipUaDlgCb& dialog, SipMemCp* memory, SipString& branch) {
  const std::string_view first = SipSmView(dialog.pstrSameDlgCreateReqBranchId);
  // Without the cookie no response would find its transaction.
  if (!first.starts_with(kSipBranchMagicCookie)) return SipUtilGenBranchID(memory, branch);
  char room[kSipMaxDecimalDigits];
  SipString digits{};
  SIP_TRY(SipSmNumToString(dialog.ulLocalCSeq + 1, room, digits));
  const std::string_view mark = dialog.enCallerType == CallerType::Network ? "sip" : "";
  SIP_TRY(SipSmAllocString(memory, branch, static_cast<uint32_t>(first.size() + digits.iLength + mark.size())));
  char* end = branch.pcData;
  for (const std::string_view part : {first, digits.View(), mark}) end += part.copy(end, part.size());
  return kOk;
}

uint32_t SetBranch(SipMsg& request, const SipUaDlgCb* dialog, SipString& branch) {
  const bool derives = dialog != nullptr && dialog->bAppSuppliedBranch && request.MethodType() != SipMethodType::Ack;
  if ((derives || dialog == nullptr) && !branch.Empty()) return kOk;
  return derives ? DeriveBranch(*dialog, request.pMemCp, branch) : SipUtilGenBranchID(request.pMemCp, branch);
}

uint32_t SipUaUtilFillViaWithHllmData(const SipUaObj& ua, const SipHostPort* sentBy, const TptAddr& source, SipSdu& sdu,
                                      SipVia& via, const SipUaDlgCb* dialog) {
  SipMsg& request = *sdu.pstSipMsg;
  if (via.stSentBy.stHost.iHostType == SipHostType::None) {
    UA_TRY_AS(ua, kSentByFailed,
              sentBy != nullptr ? SipDsmCopyHostPort(request.pMemCp, *sentBy, via.stSentBy)
                                : SipDsmCopyTptAddrToHostPort(SipHllmGetReachableAddr(source), via.stSentBy));
  }
  UA_TRY_AS(ua, kBranchFailed, SetBranch(request, dialog, via.strBranch));
  via.transport = {source.enProtocol};
  if (IsCompressed(sdu)) via.stComp = {SipCompType::Sigcomp};
  if (sdu.bRequestRport) via.iRport = kSipRportEmpty;
  return kOk;
}

}  // namespace

uint32_t SipUaDlgUAddViaHeader(const SipUaObj& ua, SipSdu& sdu, const SipHostPort* sentBy, const TptAddr& source,
                               const SipUaDlgCb* dialog) {
  SipMsg& request = *sdu.pstSipMsg;
  SipVia* via = SipFirstItem(request.pViaList);
  if (request.pViaList != nullptr) {
    UA_REFUSE_IF(ua, via == nullptr, kNoTopVia);
    return SipUaUtilFillViaWithHllmData(ua, sentBy, source, sdu, *via, dialog);
  }
  UA_TRY_AS(ua, kCreateHeaderFailed, SipDsmCreateViaItem(request.pMemCp, via));
  via->stSentBy.stHost = {};
  SIP_TRY(SipUaUtilFillViaWithHllmData(ua, sentBy, source, sdu, *via, dialog));
  UA_TRY_AS(ua, kInsertItemFailed, SipDsmInsertTopHdrItemToMsg<SipHdrId::Via>(request, *via));
  return kOk;
}

uint32_t SipUaDlmPreProcDlgUReq(SipUaDlgCb& dialog, SipMsg& request) {
  SIP_TRY(SetParty(dialog, request, SipHdrId::From, dialog.stLocal, kDlmCopyFromFailed));
  SIP_TRY(SetParty(dialog, request, SipHdrId::To, dialog.stRemote, kDlmCopyToFailed));
  SIP_TRY(SetCallId(dialog, request));
  if (request.MethodType() != SipMethodType::Ack) request.pCseq->iSequence = ++dialog.ulLocalCSeq;
  return IsTargetRefresh(request.MethodType()) ? SipUaDlmRefreshLocalTarget(dialog, request) : kOk;
}

// RFC 3261 section 8.2.6.2: an answer's From, Call-ID, CSeq and Vias are the request's as they came, and so is its To,
// which gets the dialog's tag when it had none. The dialog's own record of the parties may be worded otherwise.
uint32_t SipUaDlmPreProcDlgUResp(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn, SipMsg& response) {
  const SipMsg& request = *txn.pSipMsg;
  if (dialog.LocalTag().empty()) SIP_TRY(SettleLocalTag(dialog, response));
  UA_TRY_AS(dialog, kDlmCopyHeaderFailed, SipDsmCopyHdrsToMsg({SipHdrId::From, SipHdrId::To}, request, response));
  if (TagOf(response.pTo).empty()) {
    UA_TRY_AS(dialog, kDlmCopyTagFailed, SipSmCopyString(response.pMemCp, dialog.stLocal.strTag, response.pTo->strTag));
  }
  UA_TRY_AS(dialog, kDlmCopyCallIdFailed, SipDsmCopyHdrsToMsg({SipHdrId::CallId}, request, response));
  UA_TRY_AS(dialog, kDlmCopyHeaderFailed, SipDsmCopyHdrsToMsg({SipHdrId::CSeq}, request, response));
  if (response.pViaList == nullptr) {
    UA_TRY_AS(dialog, kDlmCopyViaFailed, SipDsmCopyHdrsToMsg({SipHdrId::Via}, request, response));
  }
  return kOk;
}

uint32_t SipUaDlmAddNewContactToMsg(SipUaDlgCb& dialog, SipSdu& sdu, const SipContact* offered) {
  if (SipContact* own = ContactOf(*sdu.pstSipMsg)) {
    SipUaDlmMarkCompressed(sdu, *own);
    return kOk;
  }
  UA_REFUSE_IF(dialog, offered == nullptr || !IsSet(offered->uri), kDlmBadArgument, "pstHllmAuxData = %p",
               Ptr(offered));
  SipContact& target = dialog.stLocalTarget;
  if (offered != &target && (!IsSet(target.uri) || !SipDsmIsUriEqual(kSipUriSkipNothing, offered->uri, target.uri))) {
    UA_TRY(dialog, SipDsmCopyContact(dialog.pstBufClone.get(), *offered, target));
  }
  SipUaDlmMarkCompressed(sdu, target);
  return SipUaDlmAddLocalTarget(dialog, *sdu.pstSipMsg);
}

void SipUaDlmMarkCompressed(const SipSdu& sdu, SipContact& contact) {
  if (IsCompressed(sdu) && contact.uri.AsSipUri() != nullptr) contact.uri.AsSipUri()->stComp = {SipCompType::Sigcomp};
}

uint32_t SipUaDlmRefreshLocalTarget(SipUaDlgCb& dialog, SipMsg& msg) {
  if (ContactOf(msg) == nullptr) return SipUaDlmAddLocalTarget(dialog, msg);
  bool changed = false;
  SIP_TRY(SipUaDlmUpdateLocalTarget(dialog, msg, changed));
  if (dialog.IsActive() || IsBackedUpEarly(dialog)) dialog.bLocalTargetChanged = changed;
  return kOk;
}

uint32_t SipUaDlmAddLocalTarget(const SipUaDlgCb& dialog, SipMsg& msg) {
  UA_REFUSE_IF(dialog, !IsSet(dialog.stLocalTarget.uri), kDlmInsertItemFailed);
  UA_TRY_AS(dialog, kDlmInsertItemFailed, SipDsmAppendHdrItemToMsg<SipHdrId::Contact>(msg, dialog.stLocalTarget));
  return kOk;
}
