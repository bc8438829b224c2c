#include "ua/api/building/elements.h"

#include <algorithm>
#include <string>

#include "base/identifiers.h"
#include "message/model/header_operations.h"
#include "transport/link_manager/local_addresses.h"
#include "ua/api/building/element_rules.h"
#include "ua/api/header_rules.h"
#include "ua/api/result.h"
#include "ua/core/addresses.h"
#include "ua/core/log.h"

namespace {

using ua::ElementRule;

constexpr uint32_t kLogFileId = 169;

constexpr size_t kMaxRawHdrs = 2000;

constexpr size_t kCallIdLength = 32;
constexpr size_t kTagLength = 8;
constexpr size_t kBranchLength = 24;

uint32_t CheckContact(const SipUaObj& ua, const SipContactList* contacts, const SipMsg& msg) {
  UA_REFUSE_IF(ua, contacts == nullptr || msg.pSipMethod == nullptr, ua::kApiBadContact,
               "contact list = %p, Sip method = %p", ua::Ptr(contacts), ua::Ptr(msg.pSipMethod));
  const auto items = contacts->Items();
  const bool isRegister = msg.MethodType() == SipMethodType::Register;
  UA_REFUSE_IF(ua, contacts->bIsStarSet && (!isRegister || !items.empty()), ua::kApiBadContact);
  if (isRegister || !msg.IsRequest()) return kOk;
  UA_REFUSE_IF(ua, items.size() != 1, ua::kApiBadContact);
  UA_REFUSE_IF(ua, !ua::IsContactUri(items.front()->uri), ua::kApiBadContact, "UriScheme = %d",
               Number(items.front()->uri.iURISchemeType));
  return kOk;
}

uint32_t CopyHeader(const SipUaObj& ua, SipMsg& msg, SipHdrId header, const SipAppIe& element) {
  if (header == SipHdrId::Contact) {
    SIP_TRY(CheckContact(ua, element.As<SipContactList>(), msg));
    SipDsmRmvHdrFromMsg(header, msg);
  }
  if (header == SipHdrId::CSeq && msg.pCseq != nullptr && element.pValue != nullptr) {
    msg.pCseq->iSequence = element.As<SipCSeq>()->iSequence;
    return kOk;
  }
  const uint32_t result = SipDsmCloneHdrToMsg(header, msg, element.pValue);
  UA_REFUSE_IF(ua, result != kOk, ua::kApiCopyHeaderFailed, "pstIe->ieId-1=%d enResult=%u%s",
               Number(element.enIeId) - 1, result, header == SipHdrId::ReferSub ? " HEADER_TYPE_REFER_SUB" : "");
  return kOk;
}

// The source is where the request leaves from; its Via names where the answer can reach us.
uint32_t SipApiFillSrcAddrVia(const SipUaObj& ua, const TptAddr& source, SipMsg& request) {
  SipVia* via = nullptr;
  UA_TRY_AS(ua, kSipNoMemory, SipDsmCreateViaItem(request.pMemCp, via));
  UA_REFUSE_IF(ua, SipDsmCopyTptAddrToHostPort(SipHllmGetReachableAddr(source), via->stSentBy) != kOk,
               ua::kUnknownUriScheme, "Invalid source addr type = %u", Number(source.enAddressType));
  via->transport.iTransportType = source.enProtocol;
  const uint32_t result = SipDsmInsertTopHdrItemToMsg<SipHdrId::Via>(request, *via);
  UA_REFUSE_IF(ua, result != kOk, ua::kApiInsertViaFailed, "enReturnVal=%u", result);
  return kOk;
}

uint32_t SipApiCopyIeToSipSdu(const SipUaObj& ua, SipSdu& sdu, const SipAppIe& element) {
  SipMsg& msg = *sdu.pstSipMsg;
  const SipHdrId header = SipApiHdrOfIe(element.enIeId);
  if (header != SipHdrId::None && header != SipHdrId::Join) return CopyHeader(ua, msg, header, element);

  const bool isAddress = element.enIeId == SipIeId::SrcAddr || element.enIeId == SipIeId::DstAddr;
  UA_REFUSE_IF(ua, !isAddress || element.pValue == nullptr, ua::kApiUnsupported, "Invalid IE Id = %u",
               Number(element.enIeId));
  if (element.enIeId == SipIeId::DstAddr) {
    sdu.stDstAddr = *element.As<TptAddr>();
    return kOk;
  }
  sdu.stSrcAddr = *element.As<TptAddr>();
  return msg.IsRequest() && msg.pViaList == nullptr ? SipApiFillSrcAddrVia(ua, sdu.stSrcAddr, msg) : kOk;
}

bool IsLetIn(const SipUaObj& ua, const SipMsg& msg, SipIeId element, SipMethodType method) {
  if (msg.IsRequest()) {
    if (SipUaApmGetReqIeRule(element, method) == ElementRule::Copy) return true;
    UA_LOG_WARNING(ua, "IE is not allowed in this API. Not Allowed: pstSipAppIE->ieId=%d", Number(element));
    return false;
  }
  const ElementRule rule = SipUaApmGetRspIeRule(element, method);
  return rule == ElementRule::ByStatus ? SipUaApmGetRspIeStatusRule(element, method, msg.iStatusCode)
                                       : rule == ElementRule::Copy;
}

// A line as the decoder would have kept it.
uint32_t FillRawHdr(SipMsg& msg, SipHdrId header, std::string_view text, SipRawHdr& raw) {
  while (text.ends_with('\0')) text.remove_suffix(1);
  const std::string line = std::string(text).append(kSipRawTextPadding, '\0');
  SipString** lines = SipMmNew<SipString*>(msg.pMemCp);
  if (lines == nullptr) return kSipNoMemory;
  const uint32_t result = SipSmCloneString(msg.pMemCp, line, *lines);
  UA_REFUSE_IF(kSipNoContext, result != kOk, ua::kApiCopyHeaderFailed, "IeId : %u ulRetVal=%u",
               Number(SipIeId::UndecodedHdr), result);
  raw = {.enHdrType = header, .ulNoOfHdrLines = 1, .ppHdrLines = lines};
  return kOk;
}

uint32_t ApplyToRequest(const SipUaObj& ua, std::string_view data, SipMsg& request) {
  const SipCallId callId{SipSmBorrow(data.substr(0, kCallIdLength))};
  UA_TRY_AS(ua, ua::kApiCallIdFailed, SipDsmCloneHdrToMsg<SipHdrId::CallId>(request, callId));
  UA_REFUSE_IF(ua, request.pFrom == nullptr, ua::kApiNoFrom);
  UA_TRY_AS(ua, ua::kApiFromTagFailed,
            SipSmCopyString(request.pMemCp, data.substr(kCallIdLength, kTagLength), request.pFrom->strTag));

  if (SipFirstItem(request.pViaList) == nullptr) {
    SipVia* created = nullptr;
    UA_TRY_AS(ua, ua::kApiCreateViaFailed, SipDsmCreateViaItem(request.pMemCp, created));
    UA_TRY_AS(ua, ua::kApiAppendViaFailed, SipDsmAppendHdrItemToMsg<SipHdrId::Via>(request, *created));
  }
  SipVia& via = *SipFirstItem(request.pViaList);
  const std::string branch = std::string(kSipBranchMagicCookie).append(data.substr(kCallIdLength + kTagLength));
  UA_TRY_AS(ua, ua::kApiCopyTextFailed, SipSmCopyString(request.pMemCp, branch, via.strBranch));
  via.stSentBy.stHost = {};  // Filled in once the target is known.
  return kOk;
}

uint32_t ApplyToResponse(const SipUaObj& ua, std::string_view data, SipMsg& response) {
  UA_REFUSE_IF(ua, response.pTo == nullptr && SipDsmCreateHdrInMsg<SipHdrId::To>(response) == nullptr,
               ua::kApiCreateToFailed);
  UA_TRY_AS(ua, ua::kApiCopyTextFailed,
            SipSmCopyString(response.pMemCp, data.substr(kCallIdLength, kTagLength), response.pTo->strTag));
  return kOk;
}

}  // namespace

uint32_t SipUaApmDefaultIeProcess(const SipUaObj& ua, SipSdu& sdu, const SipAppIe& element, SipMethodType method) {
  if (!IsLetIn(ua, *sdu.pstSipMsg, element.enIeId, method)) return kOk;
  UA_REFUSE_IF(ua, SipApiCopyIeToSipSdu(ua, sdu, element) != kOk, kFailed, "Copy failed: pstSipAppIE->ieId=%d",
               Number(element.enIeId));
  return kOk;
}

uint32_t SipUaApmGenNATVia(const TptAddr& address, SipMsg& request) {
  SipVia* via = nullptr;
  UA_TRY_AS(kSipNoContext, ua::kApiCreateItemFailed, SipDsmCreateViaItem(request.pMemCp, via));
  UA_TRY_AS(kSipNoContext, ua::kApiNatAddressFailed, SipDsmCopyTptAddrToHostPort(address, via->stSentBy));
  UA_TRY_AS(kSipNoContext, ua::kApiCreateItemFailed, SipDsmInsertTopHdrItemToMsg<SipHdrId::Via>(request, *via));
  return kOk;
}

uint32_t SipUaApmGenNATTarget(const SipUaObj& ua, const TptAddr& address, SipMsg& request) {
  SipContact* contact = nullptr;
  UA_TRY_AS(ua, ua::kApiBadArgument, SipUaUtilCreateUriFromTptAddr(request.pMemCp, address, contact));
  SipTransport transport{address.enProtocol};
  if (SipIsLinkOriented(address.enProtocol)) contact->uri.AsSipUri()->pTransport = &transport;
  UA_TRY_AS(ua, ua::kApiCreateItemFailed, SipDsmInsertTopHdrItemToMsg<SipHdrId::Contact>(request, *contact));
  return kOk;
}

uint32_t SipUaApmUtilUndecHdrIeProc(SipMsg& msg, const SipUndecodedHdrIe& element) {
  const SipHdrId header = element.enHdrType;
  const auto held = msg.NonDecodedHdrs();
  if (!SipDsmIsValidHdrId(header) || held.size() > kMaxRawHdrs) return ua::kApiBadArgument;
  const auto found = std::ranges::find(held, header, &SipRawHdr::enHdrType);

  if (element.pstrValue == nullptr) {
    if (found != held.end()) {
      SipListRemove(msg.iNoOfNonDecodedHdrs, msg.ppNonDecodedHdrs, static_cast<size_t>(found - held.begin()));
    }
    msg.undecodedHeaderBitSet.Clear(header);
    return kOk;
  }
  SipRawHdr* raw =
      found != held.end() ? *found : SipListAddNew(msg.pMemCp, msg.iNoOfNonDecodedHdrs, msg.ppNonDecodedHdrs);
  if (raw == nullptr) return kSipNoMemory;
  msg.undecodedHeaderBitSet.Set(header);
  return FillRawHdr(msg, header, *element.pstrValue, *raw);
}

uint32_t SipUaApmAppendExtHdrs(SipMsg& msg, const SipExtHdrsIe& element) {
  SipExtHdrsIe copies{};
  SIP_TRY(SipDsmCopyExtHdrs(msg.pMemCp, element.Items(), copies.iNoOfExtHdrs, copies.ppExtHdrs));
  for (SipExtHdr* header : copies.Items()) SIP_TRY(SipListAdd(msg.pMemCp, msg.iNoOfExtHdrs, msg.ppExtHdrs, header));
  return kOk;
}

uint32_t SipUaApmApplyRandomData(const SipUaObj& ua, const SipString* data, SipMsg& msg) {
  UA_REFUSE_IF(ua, data == nullptr, ua::kApiBadRandomData, "pstAppRandomData=%p enIsRequest=%d", ua::Ptr(data),
               msg.IsResponse());
  UA_REFUSE_IF(ua, data->iLength != kCallIdLength + kTagLength + kBranchLength || data->pcData == nullptr,
               ua::kApiBadRandomData, "Length=%d pcData=%p", data->iLength, ua::Ptr(data->pcData));
  SIP_TRY(msg.IsRequest() ? ApplyToRequest(ua, *data, msg) : ApplyToResponse(ua, *data, msg));
  msg.usAppIdMark = kSipAppIdMark;
  return kOk;
}
