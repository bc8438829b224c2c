// Our own requests outside dialogs, and their responses.
#include "base/identifiers.h"
#include "platform/util/scope_guard.h"
#include "ua/api/header_rules.h"
#include "ua/api/method_set.h"
#include "ua/core/features.h"
#include "ua/core/headers.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/dialog/user.h"
#include "ua/out_of_dialog/entries.h"
#include "ua/out_of_dialog/machine.h"
#include "ua/out_of_dialog/targeting.h"

namespace {

using namespace ua::dim;
using namespace ua::methods;

constexpr uint32_t kLogFileId = kFileId;

constexpr uint32_t kStatResponse = 103;
constexpr uint32_t kStatResponse503 = 112;
constexpr uint32_t kStatResponse499 = 113;
constexpr int32_t kStatusNotReachable = 499;

uint32_t SipUaDimCreateUriFrmHost(const SipUaObj& ua, SipMemCp* memory, const SipAddrSpec& source, SipAddrSpec& out) {
  UA_REFUSE_IF(ua, !ua::IsSipUri(source), ua::kWrongUriScheme, "URI scheme type = %u", Number(source.iURISchemeType));
  SipUri* uri = SipMmNew<SipUri>(memory);
  UA_REFUSE_IF(ua, uri == nullptr, kSipNoMemory);
  UA_TRY_AS(ua, kCopyHostFailed, SipDsmCopyHost(memory, source.AsSipUri()->stHostPort.stHost, uri->stHostPort.stHost));
  uri->stHostPort.iPort = kSipNoPort;
  uri->usTtl = kSipNullU16;
  out = {source.iURISchemeType, uri};
  return kOk;
}

uint32_t FillRequestUri(const SipUaObj& ua, SipMsg& request) {
  SipAddrSpec& uri = *SipDsmGetReqUriFromMsg(request);
  if (uri.iURISchemeType != SipUriScheme::None) return kOk;
  const SipAddrSpec& to = request.pTo->uri;
  if ((kRegister | kPublish).Has(request.MethodType())) return SipUaDimCreateUriFrmHost(ua, request.pMemCp, to, uri);
  UA_TRY_AS(ua, kRequestUriFailed, SipDsmSetReqUriToMsg(request, to));
  return kOk;
}

// RFC 3261, section 12.2.1.1.
uint32_t RouteStrictly(const SipUaObj& ua, SipMsg& request, const SipAddrSpec& router) {
  const SipRouteItem target{.uri = *SipDsmGetReqUriFromMsg(request)};
  UA_TRY_AS(ua, kAppendRouteFailed, SipDsmAppendHdrItemToMsg<SipHdrId::Route>(request, target));
  UA_TRY_AS(ua, kStrictRouteFailed, SipDsmSetReqUriToMsg(request, router));
  SipDsmRmvFirstHdrItemFromMsg(SipHdrId::Route, request);
  return kOk;
}

uint32_t SipUaDimFormReqUriAndNextHop(SipUaDimCb& block, SipMsg& request) {
  SIP_TRY(FillRequestUri(block.Ua(), request));
  const SipAddrSpec* nextHop = SipDsmGetReqUriFromMsg(request);
  if (const SipRouteItem* route = SipFirstItem(request.pRouteList)) {
    nextHop = &route->uri;
    UA_REFUSE_IF(block, !ua::IsSipUri(*nextHop), kBadRoute);
    if (nextHop->AsSipUri()->usLr == 0) {
      SIP_TRY(RouteStrictly(block.Ua(), request, *nextHop));
      nextHop = SipDsmGetReqUriFromMsg(request);  // The router's URI, now that its Route item is gone.
    }
  }
  UA_TRY_AS(block, kSipNoMemory, SipDsmCloneUri(block.pstBuffer.get(), *nextHop, block.stUacInfo.pstNextHopUri));
  return kOk;
}

uint32_t SipUaDimAddCommonHeaders(const SipUaObj& ua, SipSdu& sdu) {
  SipMsg& request = *sdu.pstSipMsg;
  const SipMethodType method = request.MethodType();
  SIP_TRY(SipUaDlgUAddCallIdHeader(ua, sdu));
  SIP_TRY(SipUaDlgUAddCommonHeaders(ua, request));
  SipUaUtilAddUserAgentHeader(ua, request);
  if (!(kBye | kNotify).Has(method)) SIP_TRY(SipUaDlgUAddOrganizationHeaders(ua, request));
  if (method != SipMethodType::Info) {
    SIP_TRY(SipUaUtilAddAllowHdr(ua, request));
    SIP_TRY(SipUaUtilAddSupportedHdr(ua, request));
  }
  if (method != SipMethodType::Message) UA_TRY_AS(ua, kAcceptFailed, SipUaUtilAddAcceptHdr(ua, request));
  return kOk;
}

uint32_t CompleteRequest(SipUaDimCb& block, SipSdu& sdu) {
  SipMsg& request = *sdu.pstSipMsg;
  SIP_TRY(SipUaDlgUAppendRouteIntoMsg(block.Ua(), request));
  SIP_TRY(SipUaDimFormReqUriAndNextHop(block, request));
  const SipAddrSpec& uri = *SipDsmGetReqUriFromMsg(request);
  if (request.MethodType() == SipMethodType::Register && ua::IsSipUri(uri)) uri.AsSipUri()->stUserInfo = {};
  SIP_TRY(SipUaDimAddCommonHeaders(block.Ua(), sdu));
  if (request.pFrom->strTag.Empty()) UA_TRY(block, SipUtilGenTag(request.pMemCp, request.pFrom->strTag));
  return kOk;
}

void CountResponse(const SipUaObj& ua, int32_t status) {
  SipUaStat(ua, kStatResponse);
  if (status == kSipStatusServiceUnavailable) SipUaStat(ua, kStatResponse503);
  if (status == kStatusNotReachable) SipUaStat(ua, kStatResponse499);
}

}  // namespace

uint32_t SipUaApmDimReq(SipUaObj& ua, SipSuConId suConId, SipSdu& sdu) {
  SipUaDimCb* block = nullptr;
  SIP_TRY(SipUaDimCreateDimObject(ua, suConId, sdu, block));
  const SipSpConId spConId = block->ulSpConnId;
  ScopeGuard freeBlock([&] { SipUaDimFreeDimObject(*block); });
  SIP_TRY(CompleteRequest(*block, sdu));
  SIP_TRY(SipUaDimTgtHndlReq(*block, sdu));
  freeBlock.Dismiss();

  if (const auto report = gSipUaHiFns.pfnSipUaDimReqSentInd) {
    report(ua.usUaCxtId, spConId, suConId, *sdu.pstSipMsg->pSipMethod, {.hdlAsd = sdu.hdlAsd});
  }
  return kOk;
}

uint32_t SipUaMpmDimRsp(SipUaObj& ua, SipUaTxnId txn, uint32_t index, SipSdu& sdu) {
  CountResponse(ua, sdu.pstSipMsg->iStatusCode);
  SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  UA_REFUSE_IF(ua, block == nullptr, kBadArgument, "ulDimObjId = %u", index);
  const SipUaTxnId own = block->stTxnId;
  UA_REFUSE_IF(ua, own.IsKnown() && own != txn, kBadArgument,
               "pstDimCb->usTxnCtxId = %u, usTxnCtxId = %u, pstDimCb->ulTxnObjId = %u, ulTxnObjId = %u", own.usTxnCtxId,
               txn.usTxnCtxId, own.ulTxnObjId, txn.ulTxnObjId);
  block->stTxnId = txn;

  const bool retry = gSipUaFeatureFns.bRetry && block->stUacInfo.bRetryAllowed && SipUaDlgUIsRetryResp(*sdu.pstSipMsg);
  return SipUaDimHandleEvent(*block, retry ? Event::Txn408_503 : Event::TxnRsp, sdu);
}

uint32_t SipUaMpmDimRequestAck(SipUaObj& ua, SipUaTxnId txn, uint32_t index) {
  SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  UA_REFUSE_IF(ua, block == nullptr, kBadArgument, "ulDimObjId = %u", index);
  UA_REFUSE_IF(ua, block->stTxnId.IsKnown(), kInvalidBlock);
  block->stTxnId = txn;
  return kOk;
}
