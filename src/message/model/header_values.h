// The value of each header; header_types.h says which header has which. All are plain records. Absent is a null
// pointer, an empty string, kSipNullU32 for the numbers marked optional, and Absent where an enumeration has it, so
// a zeroed record needs those last two set. Texts are as written, with their quotes and escapes.
#pragma once

#include <cstdint>

#include "message/model/parameters.h"
#include "message/model/uri.h"

// Addresses

// From and To.
struct SipNameAddr {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
  SipString strTag;
  SipGenericParamList* pParams;
};

struct SipRouteItem {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
  SipGenericParamList* pParams;
};
SIP_LIST(SipRouteList, SipRouteItem, iNoOfRoutes, ppRoute);

struct SipPAssertedIdVal {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
};
SIP_LIST(SipPAssertedIdList, SipPAssertedIdVal, iNoOfPAssertedIdVals, ppPAssertedIdVals);

struct SipContact {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
  uint32_t ulExpires;  // Optional.
  SipQValue stQValue;
  SipGenericParamList* pContactParams;
};

struct SipContactList {
  bool bIsStarSet;         // The value is "*", whatever the list holds.
  uint32_t ulStarExpires;  // kSipNullU32 after "*"; never written.
  SIP_LIST_FIELDS(SipContact, iNoOfContact, ppContact)
};

struct SipReferredBy {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
  SipString strCid;
  SipGenericParamList* pParams;
};

struct SipHistoryInfo {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
  SIP_LIST_FIELDS(uint32_t, iNoOfIndex, ppulIndex)  // The levels of the index parameter.
  SipGenericParamList* pParams;
};
SIP_LIST(SipHistoryInfoList, SipHistoryInfo, iNoOfHistoryInfo, ppHistoryInfo);

struct SipDiversionReason {
  SipDiversionReasonType iReason;
  SipString* pstrReason;
};

struct SipDiversionPrivacy {
  SipDiversionPrivacyType iPrivacy;
  SipString* pstrPrivacy;
};

struct SipDiversionScreen {
  SipDiversionScreenType iScreen;
  SipString* pstrScreen;
};

struct SipDiversionParam {
  SipDiversionParamType iParamType;
  union {
    SipNameValue stExtParam;
    SipDiversionReason stReason;
    uint32_t ulCounter;
    uint32_t ulLimit;
    SipDiversionPrivacy stPrivacy;
    SipDiversionScreen stScreen;
  };
};
SIP_LIST(SipDiversionParamList, SipDiversionParam, iNoOfParams, ppParam);

struct SipDiversion {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
  SipDiversionParamList* pDiversionParams;
};
SIP_LIST(SipDiversionList, SipDiversion, iNoOfDiversion, ppDiversion);

// Alert-Info and Error-Info.
struct SipInfoParam {
  SipAddrSpec uri;
  SipGenericParamList* pGenericParam;
};
SIP_LIST(SipInfoParamList, SipInfoParam, iNoOfInfoParams, ppInfoParam);

// Call-Info.
struct SipInfo {
  SipAddrSpec uri;
  SipPurposeType iPurpose;
  SipString* pstrPurpose;
  SipGenericParamList* pInfoParams;
};
SIP_LIST(SipInfoList, SipInfo, iNoOfCallInfo, ppInfo);

struct SipPServedUser {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
  SipSesCase iSesCase;
  SipString* pstrSesCase;
  SipServedRegState iRegState;
  SipString* pstrRegState;
  SipGenericParamList* pParams;
};

struct SipPServedUserIdentity {
  SipString* pstrDisplayName;
  SipAddrSpec uri;
};

struct SipRecipient {
  SipRecipientType iRecipient;
  SipString* pstrRecipient;
};

struct SipGeolocationParam {
  SipGeolocationParamType iParamType;
  SipString* pstrInsertedBy;
  SipRecipient* pRecipient;
  SipNameValue* pstExtParam;
};
SIP_LIST(SipGeolocationParamList, SipGeolocationParam, iNoOfParams, ppParam);

struct SipGeolocation {
  SipAddrSpec uri;
  SipGeolocationParamList* pLocParams;
};
SIP_LIST(SipGeolocationList, SipGeolocation, iNoOfGeolocation, ppGeolocation);

struct SipGeolocationError {
  uint32_t ulErrorCode;
  SipString strErrorText;
  SipString* pstrInserter;
  SipString* pstrCode;
  SipNameValue* pstExtParam;
};
SIP_LIST(SipGeolocationErrorList, SipGeolocationError, iNoOfErrors, ppError);

// Routing and sequencing

constexpr int32_t kSipRportAbsent = -1;
constexpr int32_t kSipRportEmpty = -2;          // ";rport" without a value.
constexpr int32_t kSipRportEmptyRepeated = -3;  // The same after an earlier rport.

struct SipVia {
  SipProtocolType iProtocolType;
  SipString* pstrProtocolType;
  SipString strProtocolVersion;
  SipTransport transport;
  SipHostPort stSentBy;
  SipString* pstrSentByHost;  // An IPv6 sent-by as the peer spelled it, which answers give back (RFC 3261 8.2.6.2).
  uint32_t iTtl;              // Optional.
  SipHostPort* pMaddrHost;
  SipHostPort* pReceivedIP4IP6;
  SipString strBranch;
  int32_t iRport;  // A port or one of kSipRport*.
  bool bAlias;
  SipComp stComp;
  SipGenericParamList* pParams;
};
SIP_LIST(SipViaList, SipVia, iNoOfVia, ppVia);

struct SipCallId {
  SipString strCallId;
};
SIP_LIST(SipCallIdList, SipCallId, iNoOfCallID, ppCallID);

constexpr uint32_t kSipCSeqNotSet = 0x80000000;

struct SipCSeq {
  uint32_t iSequence;
  SipMethod method;
};

struct SipRSeq {
  uint32_t ulResponseNum;
};

struct SipRAck {
  uint32_t ulResponseNum;
  SipCSeq cseqPart;
};

struct SipMaxForwards {
  uint32_t iMaxForwards;
};

// Content and negotiation

struct SipContentLength {
  uint32_t iLength;
};

struct SipMediaType {
  SipMediaTypeKind iMediaType;
  SipString* pstrMediaType;
  SipMediaSubType iSubMediaType;
  SipString* pstrSubMediaType;
  bool bAllMediaTypes;
  bool bAllSubMediaTypes;
  SipGenericParamList* pParams;  // All but the boundary.
  SipString* pstrBoundary;
};

struct SipAcceptRange {
  SipMediaType stMediaRange;
  SipQValue stQValue;
  SipGenericParamList* pAcceptParams;
};
SIP_LIST(SipAcceptList, SipAcceptRange, iNoOfAcceptRange, ppAcceptRange);

struct SipEncoding {
  SipEncodingType iEncodingType;
  SipString* pstrEncodingType;
  SipGenericParamList* pParams;
};
SIP_LIST(SipEncodingList, SipEncoding, iNoOfEncoding, ppEncoding);

struct SipLanguage {
  SipString strLanguage;
  SipGenericParamList* pParams;
};
SIP_LIST(SipLanguageList, SipLanguage, iNoOfLanguages, ppLanguage);
SIP_LIST(SipLanguageTagList, SipString, iNoOfLanguages, ppstrLanguage);

struct SipContentDisposition {
  SipDispositionType iDispType;
  SipString* pstrDispType;
  SipHandlingType iHandling;
  SipString* pstrHandling;
  SipGenericParamList* pParams;
};

struct SipMimeVersion {
  enum { kMajor, kMinor, kParts };
  uint16_t ausVersion[kParts];  // The minor is in ten-thousandths, or kSipNullU16.
};

SIP_LIST(SipMethodList, SipMethod, iNoOfMethods, ppMethod);

struct SipOptionTag {
  SipOptionTagType iOptionTag;
  SipString* pstrOptionTag;
};
SIP_LIST(SipOptionTagList, SipOptionTag, iNoOfOptionTags, ppOptionTag);

// A product, or else a comment.
struct SipServerVal {
  SipString* pstrProduct;
  SipString* pstrVersion;
  SipString* pstrComment;
};
SIP_LIST(SipServerValList, SipServerVal, iNoOfServerVal, ppServerVal);

struct SipCallerPref {
  bool bRequire;
  bool bExplicit;
  SipGenericParamList* pParams;
};
SIP_LIST(SipCallerPrefList, SipCallerPref, iNoOfCallerPref, ppCallerPref);

struct SipRejectContact {
  SipGenericParamList* pParams;
};
SIP_LIST(SipRejectContactList, SipRejectContact, iNoOfRejectContact, ppRejectContact);

struct SipRequestDisposition {
  SipDirective iDirective;
};
SIP_LIST(SipRequestDispositionList, SipRequestDisposition, iNoOfReqDispositions, ppReqDisposition);

struct SipAnswerMode {
  SipAnswerModeType iAnswerMode;
  SipString* pstrAnswerMode;
  SipRequireParam iRequire;
  SipGenericParamList* pParams;
};

struct SipEarlyMedia {
  SipEarlyMediaType iEarlyMedia;
  SipString* pstrEarlyMedia;
};
SIP_LIST(SipEarlyMediaList, SipEarlyMedia, iNoOfEarlyMedia, ppPEarlyMedia);

struct SipPriority {
  SipPriorityType iPriority;
  SipString* pstrPriority;
};

struct SipResourcePriority {
  SipString strNamespace;
  SipString strPriority;
};
SIP_LIST(SipResourcePriorityList, SipResourcePriority, iNuOfResourcePriority, ppResourcePriority);

struct SipTextValue {
  SipString strText;
};

// Dialogs, events and time

struct SipDate {
  uint32_t ulYear;
  uint8_t ucWeekDay;  // 0 is Monday.
  uint8_t ucDay;
  uint8_t ucMonth;  // 0 is January.
  uint8_t ucHour;
  uint8_t ucMinute;
  uint8_t ucSecond;
  uint16_t usZone;  // Not read: the zone is always GMT.
};

struct SipDeltaSeconds {
  uint32_t ulDeltaSeconds;
};

struct SipRetryAfter {
  uint32_t ulDeltaSeconds;
  SipString* pstrComment;
  uint32_t ulDuration;  // Optional.
  SipGenericParamList* pParams;
};

// All but the seconds are optional. A fraction is padded with leading zeros to its digit count.
struct SipTimestamp {
  uint32_t ulSeconds;
  uint32_t ulMicroSeconds;  // The digits after the point.
  uint32_t ulDelaySeconds;
  uint32_t ulDelayFraction;
  uint32_t ulMicroSecondDigits;
  uint32_t ulDelayFractionDigits;
};

struct SipSessionExpires {
  uint32_t lDeltaSecs;
  SipRefresher iRefresher;
  SipGenericParamList* pParams;
};

struct SipMinSE {
  uint32_t lDeltaSecs;
  SipGenericParamList* pParams;
};

struct SipWarningValue {
  uint32_t iWarnCode;
  SipString strWarnAgent;
  SipString strWarnText;
};
SIP_LIST(SipWarningList, SipWarningValue, iNoOfWarning, ppWarning);

struct SipEventTemplate {
  SipEventTemplateType iTemplate;
  SipString* pstrTemplate;
};

struct SipEventType {
  SipEventPackageType iEventPackage;
  SipString* pstrEventPackage;
  SIP_LIST_FIELDS(SipEventTemplate, iNoOfTemplates, ppTemplate)
};
SIP_LIST(SipEventTypeList, SipEventType, iNoOfEvents, ppEventType);

struct SipEvent {
  SipEventType stEventType;
  SipString* pstrId;
  SipGenericParamList* pParams;
};

struct SipSubReason {
  SipSubReasonType iReason;
  SipString* pstrReason;
};

struct SipSubscriptionState {
  SipSubStateType iSubState;
  SipString* pstrSubState;
  SipSubReason* pReason;
  uint32_t ulExpires;     // Optional.
  uint32_t ulRetryAfter;  // Optional.
  SipGenericParamList* pParams;
};

struct SipReasonValue {
  SipReasonProtocol iProtocol;
  SipString* pstrProtocol;
  SipGenericParamList* pParams;  // Cause and text among them.
};
SIP_LIST(SipReasonList, SipReasonValue, iNoOfReasons, ppReason);

struct SipReplaces {
  SipCallId stCallId;
  SipString* pstrFromTag;
  SipString* pstrToTag;
  bool bEarlyOnly;
  SipGenericParamList* pParams;
};

struct SipJoin {
  SipCallId stCallId;
  SipString* pstrFromTag;
  SipString* pstrToTag;
  SipGenericParamList* pParams;
};

struct SipEntityTag {
  SipString strEntityTag;
};

struct SipReferSub {
  uint32_t bReferSub;  // 1 or 0; any other value is written as neither.
  SipGenericParamList* pParams;
};

// Authentication and security

struct SipAlgorithm {
  SipAlgorithmType iAlgorithm;
  SipString* pstrAlgorithm;
};

struct SipDigestCredentials {
  SipString strUserName;
  SipString strRealm;
  SipString strNonce;
  SipString strUri;
  SipString strResponse;
  SipAlgorithm* pAlgorithm;
  SipString* pstrCNonce;
  SipString* pstrOpaque;
  SipString* pstrQop;
  SipString* pstrNonceCount;
};

struct SipCredentials {
  SipAuthSchemeType iAuthScheme;
  SipString* pstrAuthScheme;
  SipDigestCredentials stDigest;
  SipGenericParamList* pAuthParams;
  SipIntegrityProtected iIntegrityProtected;
};
SIP_LIST(SipCredentialsList, SipCredentials, iNoOfAuthList, ppCredentials);

struct SipQop {
  SipQopType iQopType;
  SipString* pstrQopType;
};
SIP_LIST(SipQopList, SipQop, iNoOfQop, ppQop);

struct SipChallenge {
  SipAuthSchemeType iAuthScheme;
  SipString* pstrAuthScheme;
  SipString strRealm;
  SipString* pstrDomain;
  SipString strNonce;
  SipString* pstrOpaque;
  SipStale iStale;
  SipAlgorithm* pAlgorithm;
  SipQopList* pQopOptions;
  SipGenericParamList* pAuthParams;
  SipString* pstrIk;
  SipString* pstrCk;
};
SIP_LIST(SipChallengeList, SipChallenge, iNoOfAuthenElements, ppChallenge);

// Authentication-Info.
struct SipDigestInfo {
  SipString strNextNonce;
  SipString* pstrQop;
  SipString* pstrRspAuth;
  SipString* pstrCNonce;
  SipString* pstrNonceCount;
};
SIP_LIST(SipDigestInfoList, SipDigestInfo, iNoOfDigestInfo, ppDigestInfo);

struct SipSecDigestParams {
  SipString* pstrDAlg;
  SipString* pstrDQop;
  SipString* pstrDVer;
  SipGenericParamList* pParams;
};

struct SipSecSpi {
  uint32_t ulPresence;  // kSipNullU32 when absent: every value is a valid one.
  uint32_t ulValue;
};

// The ports are optional.
struct SipSecIpsec3gpp {
  SipSecAlg ulAlg;
  SipSecProt ulProt;
  SipSecMod ulMod;
  SipSecEAlg ulEAlg;
  SipSecSpi stSpiC;
  SipSecSpi stSpiS;
  SipSecSpi stSpi;
  uint32_t ulPort1;
  uint32_t ulPort2;
  uint32_t ulPortC;
  uint32_t ulPortS;
};

struct SipSecMechanism {
  SipMechanismType iMechanism;
  union {
    SipSecIpsec3gpp stIpsec3gpp;
    SipSecDigestParams stDigestParams;  // Of every other mechanism.
  };
  SipString* pstrMechanism;
  SipQValue stQValue;
};
SIP_LIST(SipSecMechanismList, SipSecMechanism, iNoOfSecMechnism, ppSecMechanism);

SIP_LIST(SipMediaAuthTokenList, SipString, iNofPMediaAuthToken, ppstrToken);

struct SipPrivacyValue {
  SipPrivacyType iPrivacy;
  SipString* pstrPrivacy;
};
SIP_LIST(SipPrivacyList, SipPrivacyValue, iNoOfPrivacyVals, ppPrivacyVals);

// Networks and charging

struct SipVisitNetworkValue {
  SipString strNetwork;
  SipGenericParamList* pParams;
};
SIP_LIST(SipVisitNetworkList, SipVisitNetworkValue, iNoOfNetworks, ppNetwork);

struct SipPAccessNetworkInfo {
  SipAccessType iAccessType;
  SipString* pstrAccessType;
  SipString* pstrCgi3gpp;
  SipString* pstrUtranCellId3gpp;
  SIP_LIST_FIELDS(SipString, iNoOfExtParams, ppstrExtParam)
};

struct SipPChargingFuncAddr {
  SipString* pstrCcf;
  SipString* pstrEcf;
  SipGenericParamList* pParams;
};

struct SipPdpInfo {
  uint32_t ulPdpItem;  // Written only with `iPdpSig`.
  SipPdpSig iPdpSig;
  SipString strGcid;
  SIP_LIST_FIELDS(SipString, iNoOfFlowIds, ppstrFlowId)
};

struct SipGprsChargingInfo {
  SipString strGgsn;
  SipString strAuthToken;
  SIP_LIST_FIELDS(SipPdpInfo, iNoOfPdpInfo, ppPdpInfo)
  SipNameValue* pstExtension;
};

struct SipPChargingVector {
  SipString strIcidValue;
  SipString* pstrOrigIoi;
  SipString* pstrTermIoi;
  SipString* pstrIcidGeneratedAt;
  SipGprsChargingInfo* pstGprsChargingInfo;
  SipGenericParamList* pParams;
};

struct SipPUserDatabase {
  SipString strDatabase;
  SipGenericParamList* pParams;
};

struct SipPDcsLaes {
  SipHostPort stSigHost;
  SipHostPort* pContentHost;
  SipString* pstrKey;
  SipString* pstrCccid;
  SipString* pstrBcid;
  SipGenericParamList* pParams;
};
