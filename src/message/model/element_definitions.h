// The fields of every value structure, for the walks of element_walk.h. A field that is added to a structure is
// added here too. For the message model's own source files.
#pragma once

#include <cstddef>
#include <type_traits>

#include "message/model/element_walk.h"
#include "message/model/header_values.h"
#include "message/model/mime_headers.h"

namespace dsm {

// A type that is not described below must be plain bytes.
template <typename T>
struct Element {
  static_assert(std::is_scalar_v<std::remove_extent_t<T>>, "describe this record in element_definitions.h");
  static constexpr SipAbnfElmDefS kDef = {.ulElmnType = SipElementType::Scalar, .ulElmnSize = sizeof(T)};
};

template <typename T>
inline constexpr const SipAbnfElmDefS& kDefOf = Element<T>::kDef;

template <typename T>
struct Element<T*> {
  static constexpr SipAbnfElmDefS kDef = {
      .ulElmnType = SipElementType::Pointer, .ulElmnSize = sizeof(T*), .pstTarget = &kDefOf<T>};
};

template <typename List>
constexpr SipAbnfElmDefS ListAt(uint32_t count, uint32_t array) {
  return {.ulElmnType = SipElementType::SequenceOf,
          .ulElmnSize = sizeof(List),
          .ulOffset = count,
          .ulPointerOffset = array - count,
          .bEmptyIsAbsent = std::is_same_v<List, SipGenericParamList>,
          .pstTarget = &kDefOf<typename List::Item>};
}

template <typename List>
concept BareList = requires {
  List::ArrayOffset();
};

template <BareList List>
struct Element<List> {
  static constexpr SipAbnfElmDefS kDef = ListAt<List>(0, List::ArrayOffset());
};

constexpr SipAbnfElmDefS At(uint32_t offset, SipAbnfElmDefS def) {
  def.ulOffset += offset;
  return def;
}

// T is the record being described.
#define FIELD(name) At(offsetof(T, name), kDefOf<decltype(T::name)>)
#define LIST(count, items) ListAt<T>(offsetof(T, count), offsetof(T, items))
#define TOKEN(kind, text)                                                                                     \
  SipAbnfElmDefS {                                                                                            \
    .ulElmnType = SipElementType::ConditionalPointer, .ulElmnSize = sizeof(T), .ulOffset = offsetof(T, kind), \
    .ulPointerOffset = offsetof(T, text) - offsetof(T, kind),                                                 \
    .iCondition = static_cast<int32_t>(decltype(T::kind)::Other), .pstTarget = &kDefOf<SipString>             \
  }
#define LEAF(type) \
  SipAbnfElmDefS { .ulElmnType = SipElementType::type, .ulElmnSize = sizeof(T) }
#define BYTES(type, name) \
  SipAbnfElmDefS { .ulElmnType = SipElementType::type, .ulElmnSize = sizeof(T::name), .ulOffset = offsetof(T, name) }

// A type that is a single element.
#define ELEMENT(Type, ...)                              \
  template <>                                           \
  struct Element<Type> {                                \
    using T = Type;                                     \
    static constexpr SipAbnfElmDefS kDef = __VA_ARGS__; \
  }
#define COMPOSITE(type, Type, ...)                                                           \
  template <>                                                                                \
  struct Element<Type> {                                                                     \
    using T = Type;                                                                          \
    static constexpr SipAbnfElmDefS kChildren[] = {__VA_ARGS__};                             \
    static constexpr SipAbnfElmDefS kDef = {                                                 \
        .ulElmnType = SipElementType::type, .ulElmnSize = sizeof(T), .children = kChildren}; \
  }
#define RECORD(Type, ...) COMPOSITE(Sequence, Type, __VA_ARGS__)
// The selector is the type's first field, and the alternatives follow in its order.
#define CHOICE(Type, ...) COMPOSITE(Choice, Type, __VA_ARGS__)

ELEMENT(SipString, LEAF(String));
ELEMENT(SipAddrSpec, LEAF(Uri));
ELEMENT(SipQValue, LEAF(Scalar));
RECORD(SipNameValue, FIELD(strName), FIELD(strValue));
ELEMENT(SipMethod, TOKEN(iMethodType, pstrMethodType));
RECORD(SipExtHdr, FIELD(strHdrName), FIELD(strHdrValue));

CHOICE(SipHost, FIELD(pstrHostName), BYTES(Ipv4Address, ulIpV4Addr), BYTES(Ipv6Address, aucIpV6Addr));
RECORD(SipHostPort, FIELD(stHost), FIELD(iPort));
ELEMENT(SipTransport, TOKEN(iTransportType, pstrTransportType));
ELEMENT(SipUserParam, TOKEN(iUserType, pstrUserType));
ELEMENT(SipComp, TOKEN(iCompType, pstrCompType));
RECORD(SipUserInfo, FIELD(strUser), FIELD(pstrPassword));
RECORD(SipUri, FIELD(stUserInfo), FIELD(stHostPort), FIELD(pMethod), FIELD(usTtl), FIELD(usLr), FIELD(pTransport),
       FIELD(pUser), FIELD(pMaddr), FIELD(pStrTokenizedBy), FIELD(stComp), FIELD(pUriParams), FIELD(pUriHeaders));
RECORD(SipPhoneNumber, FIELD(strDigits), FIELD(strText));
RECORD(SipTelParams, FIELD(pstrIsub), FIELD(pstExtension), FIELD(pParams));
RECORD(SipTelUri, FIELD(iTelNumberType), FIELD(stPhoneNumber), LIST(iNoOfPhoneContexts, ppstrPhoneContext),
       FIELD(pstTelParams));
RECORD(SipUrnService, FIELD(strService), LIST(iNoOfSubServices, ppstrSubService));

RECORD(SipNameAddr, FIELD(pstrDisplayName), FIELD(uri), FIELD(strTag), FIELD(pParams));
RECORD(SipRouteItem, FIELD(pstrDisplayName), FIELD(uri), FIELD(pParams));
RECORD(SipPAssertedIdVal, FIELD(pstrDisplayName), FIELD(uri));
RECORD(SipContact, FIELD(pstrDisplayName), FIELD(uri), FIELD(ulExpires), FIELD(stQValue), FIELD(pContactParams));
// The list comes last: that is where a Contact's items are looked for.
RECORD(SipContactList, FIELD(bIsStarSet), FIELD(ulStarExpires), LIST(iNoOfContact, ppContact));
RECORD(SipReferredBy, FIELD(pstrDisplayName), FIELD(uri), FIELD(strCid), FIELD(pParams));
RECORD(SipHistoryInfo, FIELD(pstrDisplayName), FIELD(uri), LIST(iNoOfIndex, ppulIndex), FIELD(pParams));
ELEMENT(SipDiversionReason, TOKEN(iReason, pstrReason));
ELEMENT(SipDiversionPrivacy, TOKEN(iPrivacy, pstrPrivacy));
ELEMENT(SipDiversionScreen, TOKEN(iScreen, pstrScreen));
CHOICE(SipDiversionParam, FIELD(stReason), FIELD(ulCounter), FIELD(ulLimit), FIELD(stPrivacy), FIELD(stScreen),
       FIELD(stExtParam));
RECORD(SipDiversion, FIELD(pstrDisplayName), FIELD(uri), FIELD(pDiversionParams));
RECORD(SipInfoParam, FIELD(uri), FIELD(pGenericParam));
RECORD(SipInfo, FIELD(uri), TOKEN(iPurpose, pstrPurpose), FIELD(pInfoParams));
RECORD(SipPServedUser, FIELD(pstrDisplayName), FIELD(uri), TOKEN(iSesCase, pstrSesCase), TOKEN(iRegState, pstrRegState),
       FIELD(pParams));
RECORD(SipPServedUserIdentity, FIELD(pstrDisplayName), FIELD(uri));
ELEMENT(SipRecipient, TOKEN(iRecipient, pstrRecipient));
RECORD(SipGeolocationParam, FIELD(iParamType), FIELD(pstrInsertedBy), FIELD(pRecipient), FIELD(pstExtParam));
RECORD(SipGeolocation, FIELD(uri), FIELD(pLocParams));
RECORD(SipGeolocationError, FIELD(ulErrorCode), FIELD(strErrorText), FIELD(pstrInserter), FIELD(pstrCode),
       FIELD(pstExtParam));

RECORD(SipVia, TOKEN(iProtocolType, pstrProtocolType), FIELD(strProtocolVersion), FIELD(transport), FIELD(stSentBy),
       FIELD(pstrSentByHost), FIELD(iTtl), FIELD(pMaddrHost), FIELD(pReceivedIP4IP6), FIELD(strBranch), FIELD(iRport),
       FIELD(bAlias), FIELD(stComp), FIELD(pParams));
RECORD(SipCallId, FIELD(strCallId));
RECORD(SipCSeq, FIELD(iSequence), FIELD(method));
ELEMENT(SipRSeq, LEAF(Scalar));
RECORD(SipRAck, FIELD(ulResponseNum), FIELD(cseqPart));
ELEMENT(SipMaxForwards, LEAF(Scalar));

ELEMENT(SipContentLength, LEAF(Scalar));
RECORD(SipMediaType, TOKEN(iMediaType, pstrMediaType), TOKEN(iSubMediaType, pstrSubMediaType), FIELD(bAllMediaTypes),
       FIELD(bAllSubMediaTypes), FIELD(pParams), FIELD(pstrBoundary));
RECORD(SipAcceptRange, FIELD(stMediaRange), FIELD(stQValue), FIELD(pAcceptParams));
RECORD(SipEncoding, TOKEN(iEncodingType, pstrEncodingType), FIELD(pParams));
RECORD(SipLanguage, FIELD(strLanguage), FIELD(pParams));
RECORD(SipContentDisposition, TOKEN(iDispType, pstrDispType), TOKEN(iHandling, pstrHandling), FIELD(pParams));
RECORD(SipMimeVersion, FIELD(ausVersion));
RECORD(SipMimeHdrs, FIELD(pstContentDisposition), FIELD(pstContentEncoding), FIELD(pstContentLanguage),
       FIELD(pstContentLength), FIELD(pstContentType), LIST(iNoOfExtHdrs, ppExtHdrs));
ELEMENT(SipOptionTag, TOKEN(iOptionTag, pstrOptionTag));
RECORD(SipServerVal, FIELD(pstrProduct), FIELD(pstrVersion), FIELD(pstrComment));
RECORD(SipCallerPref, FIELD(bRequire), FIELD(bExplicit), FIELD(pParams));
RECORD(SipRejectContact, FIELD(pParams));
RECORD(SipRequestDisposition, FIELD(iDirective));
RECORD(SipAnswerMode, TOKEN(iAnswerMode, pstrAnswerMode), FIELD(iRequire), FIELD(pParams));
ELEMENT(SipEarlyMedia, TOKEN(iEarlyMedia, pstrEarlyMedia));
ELEMENT(SipPriority, TOKEN(iPriority, pstrPriority));
RECORD(SipResourcePriority, FIELD(strNamespace), FIELD(strPriority));
RECORD(SipTextValue, FIELD(strText));

RECORD(SipDate, FIELD(ulYear), FIELD(ucWeekDay), FIELD(ucDay), FIELD(ucMonth), FIELD(ucHour), FIELD(ucMinute),
       FIELD(ucSecond), FIELD(usZone));
ELEMENT(SipDeltaSeconds, LEAF(Scalar));
RECORD(SipRetryAfter, FIELD(ulDeltaSeconds), FIELD(pstrComment), FIELD(ulDuration), FIELD(pParams));
RECORD(SipTimestamp, FIELD(ulSeconds), FIELD(ulMicroSeconds), FIELD(ulDelaySeconds), FIELD(ulDelayFraction),
       FIELD(ulMicroSecondDigits), FIELD(ulDelayFractionDigits));
RECORD(SipSessionExpires, FIELD(lDeltaSecs), FIELD(iRefresher), FIELD(pParams));
RECORD(SipMinSE, FIELD(lDeltaSecs), FIELD(pParams));
RECORD(SipWarningValue, FIELD(iWarnCode), FIELD(strWarnAgent), FIELD(strWarnText));
ELEMENT(SipEventTemplate, TOKEN(iTemplate, pstrTemplate));
RECORD(SipEventType, TOKEN(iEventPackage, pstrEventPackage), LIST(iNoOfTemplates, ppTemplate));
RECORD(SipEvent, FIELD(stEventType), FIELD(pstrId), FIELD(pParams));
ELEMENT(SipSubReason, TOKEN(iReason, pstrReason));
RECORD(SipSubscriptionState, TOKEN(iSubState, pstrSubState), FIELD(pReason), FIELD(ulExpires), FIELD(ulRetryAfter),
       FIELD(pParams));
RECORD(SipReasonValue, TOKEN(iProtocol, pstrProtocol), FIELD(pParams));
RECORD(SipReplaces, FIELD(stCallId), FIELD(pstrFromTag), FIELD(pstrToTag), FIELD(bEarlyOnly), FIELD(pParams));
RECORD(SipJoin, FIELD(stCallId), FIELD(pstrFromTag), FIELD(pstrToTag), FIELD(pParams));
RECORD(SipEntityTag, FIELD(strEntityTag));
RECORD(SipReferSub, FIELD(bReferSub), FIELD(pParams));

ELEMENT(SipAlgorithm, TOKEN(iAlgorithm, pstrAlgorithm));
RECORD(SipDigestCredentials, FIELD(strUserName), FIELD(strRealm), FIELD(strNonce), FIELD(strUri), FIELD(strResponse),
       FIELD(pAlgorithm), FIELD(pstrCNonce), FIELD(pstrOpaque), FIELD(pstrQop), FIELD(pstrNonceCount));
RECORD(SipCredentials, TOKEN(iAuthScheme, pstrAuthScheme), FIELD(stDigest), FIELD(pAuthParams),
       FIELD(iIntegrityProtected));
ELEMENT(SipQop, TOKEN(iQopType, pstrQopType));
RECORD(SipChallenge, TOKEN(iAuthScheme, pstrAuthScheme), FIELD(strRealm), FIELD(pstrDomain), FIELD(strNonce),
       FIELD(pstrOpaque), FIELD(iStale), FIELD(pAlgorithm), FIELD(pQopOptions), FIELD(pAuthParams), FIELD(pstrIk),
       FIELD(pstrCk));
RECORD(SipDigestInfo, FIELD(strNextNonce), FIELD(pstrQop), FIELD(pstrRspAuth), FIELD(pstrCNonce),
       FIELD(pstrNonceCount));
RECORD(SipSecDigestParams, FIELD(pstrDAlg), FIELD(pstrDQop), FIELD(pstrDVer), FIELD(pParams));
ELEMENT(SipSecIpsec3gpp, LEAF(Scalar));

// The selector and the union of a SipSecMechanism, which has more fields after them.
struct SecMechanismChoice {
  using T = SipSecMechanism;
  static constexpr SipAbnfElmDefS kChildren[] = {FIELD(stDigestParams), FIELD(stDigestParams), FIELD(stDigestParams),
                                                 FIELD(stDigestParams), FIELD(stIpsec3gpp),    FIELD(stDigestParams)};
  static constexpr SipAbnfElmDefS kDef = {.ulElmnType = SipElementType::Choice, .children = kChildren};
};
RECORD(SipSecMechanism, SecMechanismChoice::kDef, FIELD(pstrMechanism), FIELD(stQValue));
ELEMENT(SipPrivacyValue, TOKEN(iPrivacy, pstrPrivacy));

RECORD(SipVisitNetworkValue, FIELD(strNetwork), FIELD(pParams));
RECORD(SipPAccessNetworkInfo, TOKEN(iAccessType, pstrAccessType), FIELD(pstrCgi3gpp), FIELD(pstrUtranCellId3gpp),
       LIST(iNoOfExtParams, ppstrExtParam));
RECORD(SipPChargingFuncAddr, FIELD(pstrCcf), FIELD(pstrEcf), FIELD(pParams));
RECORD(SipPdpInfo, FIELD(ulPdpItem), FIELD(iPdpSig), FIELD(strGcid), LIST(iNoOfFlowIds, ppstrFlowId));
RECORD(SipGprsChargingInfo, FIELD(strGgsn), FIELD(strAuthToken), LIST(iNoOfPdpInfo, ppPdpInfo), FIELD(pstExtension));
RECORD(SipPChargingVector, FIELD(strIcidValue), FIELD(pstrOrigIoi), FIELD(pstrTermIoi), FIELD(pstrIcidGeneratedAt),
       FIELD(pstGprsChargingInfo), FIELD(pParams));
RECORD(SipPUserDatabase, FIELD(strDatabase), FIELD(pParams));
RECORD(SipPDcsLaes, FIELD(stSigHost), FIELD(pContentHost), FIELD(pstrKey), FIELD(pstrCccid), FIELD(pstrBcid),
       FIELD(pParams));

#undef FIELD
#undef LIST
#undef TOKEN
#undef LEAF
#undef BYTES
#undef ELEMENT
#undef COMPOSITE
#undef RECORD
#undef CHOICE

// The walks for a record whose type is known. They report the cause of a failure.

template <typename T>
uint32_t Copy(SipMemCp* memCp, const T& source, T& target) {
  T copy;  // So that a record can be copied onto itself.
  const uint32_t result = SipDsmCopyGeneralField(memCp, &source, &copy, kDefOf<T>, SipCopyReport::Cause);
  target = copy;
  return result;
}

template <typename T>
uint32_t Clone(SipMemCp* memCp, const T& source, T*& out) {
  void* clone = nullptr;
  const uint32_t result = SipDsmCloneGeneralField(memCp, &source, clone, kDefOf<T>, SipCopyReport::Cause);
  out = static_cast<T*>(clone);
  return result;
}

template <typename T>
void FreeContent(SipMemCp* memCp, T& value) {
  SipDsmFreeGeneralField(memCp, &value, kDefOf<T>);
}

template <typename T>
void Free(SipMemCp* memCp, T*& value) {
  if (value != nullptr) FreeContent(memCp, *value);
  SipMmDelete(memCp, value);
}

}  // namespace dsm
