#include "ua/api/building/builder.h"

#include <algorithm>

#include "message/model/message_factory.h"
#include "ua/api/building/elements.h"
#include "ua/api/method_set.h"
#include "ua/api/result.h"
#include "ua/core/log.h"

namespace {

using namespace ua::methods;
using ua::MsgForm;

constexpr uint32_t kLogFileId = 169;
constexpr uint32_t kLogCreateFailed = 243;

// They are added in this order, and only with a body.
constexpr SipHdrId kBodyHeaders[] = {SipHdrId::ContentDisposition, SipHdrId::ContentEncoding, SipHdrId::ContentLanguage,
                                     SipHdrId::ContentType};
constexpr SipMediaType kApplicationSdp{.iMediaType = SipMediaTypeKind::Application,
                                       .iSubMediaType = SipMediaSubType::Sdp};

MsgForm Decide(const SipAppMsg& source, MsgForm form) {
  if (form.enKind != SipMsgKind::None) return form;
  const SipAppIe* element = SipApiFindIe(source, SipIeId::MsgType);
  if (element == nullptr) return MsgForm::Request(form.enMethod);
  const SipMsgTypeIe& type = element->stMsgType;
  return type.isRequest ? MsgForm::Request(type.enMethod) : MsgForm::Response(SipMethodType::Invite, type.iStatusCode);
}

class Builder {
 public:
  Builder(const SipUaObj& ua, const SipAppMsg& source, MsgForm form) : ua_(ua), source_(source), form_(form) {}

  uint32_t Build(ua::BuiltMsg& out) {
    auto elements = source_.Elements();
    if (!elements.empty() && elements.front().enIeId == SipIeId::BaseMsg) {
      SIP_TRY(StartFromCopy(elements.front().As<SipMsg>()));
      elements = elements.subspan(1);
    } else {
      SIP_TRY(StartEmpty());
    }
    sdu_ = SipDsmMakeSdu(msg_.get());

    for (const SipAppIe& element : elements) {
      UA_TRY_AS(ua_, ua::kApiInvalidElement, SipApiAppIeValidity(element));
      SIP_TRY(Add(element));
    }
    if (const SipAppIe* random = Last(SipIeId::RandomData)) {
      SIP_TRY(SipUaApmApplyRandomData(ua_, random->As<SipString>(), *msg_));
    }
    if (Last(SipIeId::Body) != nullptr) SIP_TRY(AddBodyHeaders());
    out = {std::move(msg_), sdu_};
    return kOk;
  }

 private:
  bool IsRequest() const { return form_.enKind == SipMsgKind::Request; }
  // The name of an extension method comes with an element.
  bool KnowsMethod() const { return form_.enMethod != SipMethodType::Extension; }

  const SipAppIe* Last(SipIeId id) const {
    const auto elements = source_.Elements();
    const auto found = std::ranges::find(elements.rbegin(), elements.rend(), id, &SipAppIe::enIeId);
    return found != elements.rend() ? &*found : nullptr;
  }

  bool IsRepeated(const SipAppIe& element) const { return SipApiFindIe(source_, element.enIeId) != &element; }

  uint32_t CheckCreated(uint32_t result) const {
    UA_REFUSE_IF(ua_, result != kOk, ua::kApiCreateMsgFailed, "enResult=%u, *ppCreatedMsg = %p", result,
                 ua::Ptr(msg_.get()));
    return kOk;
  }

  uint32_t StartFromCopy(const SipMsg* base) {
    SIP_TRY(CheckCreated(base != nullptr ? SipDsmCloneMsg(*base, msg_.out()) : kSipBadArgument));
    if (KnowsMethod()) UA_TRY_AS(ua_, ua::kApiCSeqFailed, SipDsmSetMethodToMsg(*msg_, {form_.enMethod}));
    SipDsmRmvHdrFromMsg(SipHdrId::CallId, *msg_);
    msg_->bFromNetwork = false;
    msg_->usAppIdMark = 0;
    return kOk;
  }

  uint32_t StartEmpty() {
    SIP_TRY(CheckCreated(SipDsmCreateMsg(msg_.out())));
    msg_->bRequest = form_.enKind;
    if (IsRequest()) {
      UA_TRY_AS(ua_, ua::kApiRequestLineFailed, SipDsmInitReqLine(*msg_));
    } else {
      UA_TRY_AS(ua_, ua::kApiStatusLineFailed, SipDsmInitStatusLine(*msg_));
      SIP_TRY(SetStatus(form_.iDefaultStatus));
    }
    if (KnowsMethod()) UA_TRY_AS(ua_, ua::kApiCSeqFailed, SipDsmSetMethodToMsg(*msg_, {form_.enMethod}));
    return kOk;
  }

  uint32_t Add(const SipAppIe& element) {
    switch (element.enIeId) {
      case SipIeId::MsgType: return SetMsgType(element.stMsgType);
      case SipIeId::RequestUri: return SetRequestUri(element.As<SipAddrSpec>());
      case SipIeId::ReasonPhrase: return SetReasonPhrase(element.As<SipString>());
      case SipIeId::Body: return SipDsmSetBodyToMsg(*msg_, element.As<SipStringBuffer>());
      case SipIeId::NatAddress: return IsRequest() ? SetNatAddress(element) : kOk;
      case SipIeId::UndecodedHdr: return SetRawHeader(element.stUndecodedHdr);
      case SipIeId::ExtHdrs: return AddExtensionHeaders(element.stExtHdrs);
      case SipIeId::ExtensionMethod: return SetExtensionMethod(element.As<SipMethod>());
      case SipIeId::RandomData: return kOk;
      case SipIeId::Rport: sdu_.bRequestRport = IsRequest(); return kOk;
      case SipIeId::Asd: sdu_.hdlAsd = source_.hdlAsd; return kOk;
      case SipIeId::CompType: SetCompression(element.ulValue); return kOk;
      case SipIeId::CompartmentId: SetCompartment(element.ulValue); return kOk;
      case SipIeId::LinkId: SetLink(element.As<SipLinkIdIe>()); return kOk;
      default: return AddByRule(element);
    }
  }

  uint32_t SetStatus(int32_t status) {
    UA_TRY(ua_, SipDsmSetStatusCodeToMsg(*msg_, static_cast<uint16_t>(status)));
    return kOk;
  }

  uint32_t SetMsgType(const SipMsgTypeIe& type) {
    UA_REFUSE_IF(ua_, type.isRequest != IsRequest(), ua::kApiWrongMsgType, "pstMsgTypeIe->isRequest = %u",
                 type.isRequest);
    return IsRequest() ? kOk : SetStatus(type.iStatusCode);
  }

  uint32_t SetRequestUri(const SipAddrSpec* uri) {
    UA_REFUSE_IF(ua_, !IsRequest(), ua::kApiRequestUriInResponse,
                 "enIsRequest=%u pstMsgTypeIe=0x%p pstReasonPhrase=0x%p", !IsRequest(), ua::Ptr(Last(SipIeId::MsgType)),
                 ua::Ptr(Last(SipIeId::ReasonPhrase)));
    UA_REFUSE_IF(ua_, uri == nullptr || SipDsmSetReqUriToMsg(*msg_, *uri) != kOk, ua::kApiRequestUriFailed);
    return kOk;
  }

  uint32_t SetReasonPhrase(const SipString* phrase) {
    UA_REFUSE_IF(ua_, IsRequest(), ua::kApiReasonPhraseInRequest, "enIsRequest=%u pstMsgTypeIe=0x%p pstRequestUri=0x%p",
                 !IsRequest(), ua::Ptr(Last(SipIeId::MsgType)), ua::Ptr(Last(SipIeId::RequestUri)));
    UA_TRY_AS(ua_, ua::kApiReasonPhraseFailed, SipDsmSetReasonPhraseToMsg(*msg_, SipSmView(phrase)));
    return kOk;
  }

  uint32_t SetNatAddress(const SipAppIe& element) {
    UA_REFUSE_IF(ua_, IsRepeated(element), ua::kApiSecondNatAddress);
    const TptAddr* address = element.stNatAddr.pstPublicAddr;
    UA_REFUSE_IF(ua_, address == nullptr, ua::kApiNatAddressFailed);
    SipDsmRmvHdrFromMsg(SipHdrId::Via, *msg_);
    SIP_TRY(SipUaApmGenNATVia(*address, *msg_));
    const bool needsContact = (kInvite | kSubscribe | kRefer).Has(form_.enMethod);
    if (!needsContact || msg_->headerBitSet.Has(SipHdrId::Contact)) return kOk;
    return SipUaApmGenNATTarget(ua_, *address, *msg_);
  }

  uint32_t SetRawHeader(const SipUndecodedHdrIe& header) {
    const uint32_t result = SipUaApmUtilUndecHdrIeProc(*msg_, header);
    UA_REFUSE_IF(ua_, result != kOk, result, "IeId : %u, enHdrType: %u", Number(SipIeId::UndecodedHdr),
                 Number(header.enHdrType));
    return kOk;
  }

  uint32_t AddExtensionHeaders(const SipExtHdrsIe& headers) {
    UA_TRY_AS(ua_, ua::kApiExtHdrsFailed, SipUaApmAppendExtHdrs(*msg_, headers));
    return kOk;
  }

  uint32_t SetExtensionMethod(const SipMethod* method) {
    const SipMethodType type = method != nullptr ? method->iMethodType : SipMethodType::None;
    UA_REFUSE_IF(ua_, KnowsMethod() || type != form_.enMethod, ua::kApiWrongMsgType,
                 "Method mismatch in IE iMethodType = %u, enMethod = %u", Number(type), Number(form_.enMethod));
    UA_TRY_AS(ua_, ua::kApiMethodFailed, SipDsmSetMethodToMsg(*msg_, *method));
    return kOk;
  }

  void SetCompression(uint32_t type) {
    sdu_.stCompInfo.ulCompType = type;
    SipVia* via = SipFirstItem(msg_->pViaList);
    if (type != kSipNullU32 && IsRequest() && via != nullptr) via->stComp = {SipCompType::Sigcomp};
  }

  void SetCompartment(uint32_t id) {
    if (id != kSipNullU32) sdu_.stCompInfo.ulCompartmentId = id;
  }

  void SetLink(const SipLinkIdIe* link) {
    if (link == nullptr) return;
    sdu_.ulAppConnectId = link->ulAppConnectId;
    sdu_.ulLinkTimeStamp = link->ulLinkTimeStamp;
  }

  uint32_t AddByRule(const SipAppIe& element) {
    const SipHdrId header = SipApiHdrOfIe(element.enIeId);
    if (std::ranges::count(kBodyHeaders, header) != 0) return kOk;
    const bool mustBeSingle = (form_.enMethod == SipMethodType::Invite && header == SipHdrId::Replaces) ||
                              (form_.enMethod == SipMethodType::Refer && header == SipHdrId::ReferTo);
    UA_REFUSE_IF(ua_, IsRequest() && mustBeSingle && IsRepeated(element), kFailed,
                 "Invalid Application Msg (SipAppMsg)");
    return SipUaApmDefaultIeProcess(ua_, sdu_, element, form_.enMethod);
  }

  uint32_t AddBodyHeaders() {
    for (const SipHdrId header : kBodyHeaders) {
      if (const SipAppIe* element = Last(SipApiIeOfHdr(header))) {
        UA_TRY_AS(ua_, ua::kApiCopyHeaderFailed, SipDsmCloneHdrToMsg(header, *msg_, element->pValue));
      } else if (header == SipHdrId::ContentType) {
        UA_TRY_AS(ua_, ua::kApiContentTypeFailed, SipDsmCloneHdrToMsg(header, *msg_, &kApplicationSdp));
      }
    }
    return kOk;
  }

  const SipUaObj& ua_;
  const SipAppMsg& source_;
  const MsgForm form_;
  MsgRef msg_;
  SipSdu sdu_{};
};

}  // namespace

uint32_t SipUaApmCreateMsgFromIE(const SipUaObj& ua, const SipAppMsg& source, MsgForm form, ua::BuiltMsg& out) {
  const uint32_t result = Builder(ua, source, Decide(source, form)).Build(out);
  if (result != kOk) UA_LOG(ua, Error, kLogCreateFailed, "Return Val=%u", result);
  return result;
}

void SipUaApmRmvDlgHdrs(SipMsg& request) {
  for (const SipHdrId id : {SipHdrId::CallId, SipHdrId::Route, SipHdrId::RecordRoute}) SipDsmRmvHdrFromMsg(id, request);
  if (request.pCseq != nullptr) request.pCseq->iSequence = kSipCSeqNotSet;
}
