// The enumerated fields of header values; keywords.h has their texts. A field that can be Other is followed by a
// pointer to its text, which is set only then. Zero is not always "absent": mind the enumerations that begin with
// Absent or with a real value.
#pragma once

#include <cstdint>

enum class SipMethodType : int32_t {
  None,
  Extension,
  Invite,
  Ack,
  Options,
  Bye,
  Cancel,
  Register,
  Info,
  Prack,
  Subscribe,
  Notify,
  Update,
  Message,
  Unsubscribe,
  Refer,
  Publish,
  Other = Extension
};

// Of a Via, a URI and a transport address alike.
enum class SipTransportType : int32_t { None, Udp, Tcp, Sctp = 4, Tls = 8, Other = 16 };

enum class SipHostType : int32_t { None, Name, Ipv4, Ipv6 };

enum class SipUriScheme : int32_t { None, Sip, Sips, Tel, Im, Pres, UrnService, Other };

enum class SipUserType : int32_t { None, Phone, Ip, Other };

enum class SipCompType : int32_t { None, Sigcomp, Other };

enum class SipTelNumberType : int32_t { None, Global, Local };

enum class SipProtocolType : int32_t { None, Sip, Other };

enum class SipPriorityType : int32_t { None, Emergency, Urgent, Normal, NonUrgent, Other };

// A zeroed field is not a valid one.
enum class SipPurposeType : int32_t { Absent = -1, Icon = 1, Info, Card, Other };

enum class SipMediaTypeKind : int32_t { None, Text, Image, Audio, Video, Application, Message, Multipart, Other };

enum class SipMediaSubType : int32_t {
  None,
  Sdp,
  Mixed,
  Isup,
  Plain,
  Html,
  CpimPidfXml,
  Sscc,
  SimpleMessageSummary,
  Sipfrag,
  ReginfoXml,
  SimpleFilterXml,
  PidfXml,
  RlmiXml,
  Related,
  PidfDiffXml,
  WatcherinfoXml,
  XcapDiffXml,
  XcapElXml,
  PolicyCapsXml,
  ConferenceInfoXml,
  Other
};

enum class SipEncodingType : int32_t { None, Any, Identity, Gzip, Compress, Tar, Deflate, Other };

enum class SipDispositionType : int32_t { None, Render, Session, Icon, Alert, Signal, Other };

// Zero is absent too.
enum class SipHandlingType : int32_t { Absent = -1, Optional = 1, Required, Other };

enum class SipOptionTagType : int32_t {
  Absent = -1,
  Rel100,
  Replaces,
  Timer,
  Privacy,
  Precondition,
  Histinfo,
  Join,
  Answermode,
  Other
};

enum class SipAnswerModeType : int32_t { Manual, Auto, Other };

enum class SipRequireParam : int32_t { Absent = -1, Present };

enum class SipEarlyMediaType : int32_t { None, Sendrecv, Sendonly, Recvonly, Inactive, Gated, Supported, Other };

enum class SipDirective : int32_t {
  None,
  Proxy,
  Redirect,
  Cancel,
  NoCancel,
  Fork,
  NoFork,
  Recurse,
  NoRecurse,
  Parallel,
  Sequential,
  Queue,
  NoQueue
};

enum class SipEventPackageType : int32_t { None, Refer, Presence, MessageSummary = 4, Reg, PocSettings, Other };

// Numbered with the packages.
enum class SipEventTemplateType : int32_t { None, Winfo = 3, Other = 7 };

enum class SipSubStateType : int32_t { None, Active, Pending, Terminated, Other };

enum class SipSubReasonType : int32_t { None, Deactivated, Probation, Rejected, Timeout, Giveup, Noresource, Other };

enum class SipReasonProtocol : int32_t { Sip, Q850, Other };

enum class SipRefresher : int32_t { None, Uac, Uas };

enum class SipAuthSchemeType : int32_t { Other, Digest };

enum class SipAlgorithmType : int32_t { None, Md5, Md5Sess, Other };

enum class SipQopType : int32_t { Auth, AuthInt, Other };

enum class SipStale : int32_t { Absent = -1, True, False };

enum class SipIntegrityProtected : int32_t {
  Absent = -1,
  No,
  Yes,
  AuthDone,
  TlsPending,
  TlsYes,
  IpAssocPending,
  IpAssocYes
};

enum class SipMechanismType : int32_t { Absent = -1, Digest = 1, Tls, IpsecIke, IpsecMan, Ipsec3gpp, Other };

enum class SipSecAlg : int32_t { Absent = -1, HmacMd5, HmacSha1 };

enum class SipSecProt : int32_t { Absent = -1, Ah, Esp };

enum class SipSecMod : int32_t { Absent = -1, Trans, Tun, UdpEncTrans, UdpEncTun };

enum class SipSecEAlg : int32_t { Absent = -1, DesEde3Cbc, AesCbc, Null, None };

enum class SipPrivacyType : int32_t { Header, User, Session, None, Critical, Id, History, Other };

enum class SipAccessType : int32_t {
  Ieee80211a,
  Ieee80211b,
  Geran,
  UtranFdd,
  UtranTdd,
  Cdma2000,
  Xdsl,
  Gstn,
  Ieee80211,
  Ieee80211g,
  Adsl,
  Adsl2,
  Adsl2Plus,
  Radsl,
  Sdsl,
  Hdsl,
  Hdsl2,
  Gshdsl,
  Vdsl,
  Idsl,
  Cdma1x,
  Cdma1xHrpd,
  Docsis,
  Other
};

enum class SipPdpSig : int32_t { Absent = -1, No, Yes };

enum class SipDiversionParamType : int32_t { None, Reason, Counter, Limit, Privacy, Screen, Other };

enum class SipDiversionReasonType : int32_t {
  Unknown,
  UserBusy,
  NoAnswer,
  Unavailable,
  Unconditional,
  TimeOfDay,
  DoNotDisturb,
  Deflection,
  FollowMe,
  OutOfService,
  Away,
  Other
};

enum class SipDiversionPrivacyType : int32_t { Full, Name, Uri, Off, Other };

enum class SipDiversionScreenType : int32_t { Yes, No, Other };

enum class SipSesCase : int32_t { Absent = -1, Orig, Term, Other };

enum class SipServedRegState : int32_t { Absent = -1, Unreg, Reg, Other };

enum class SipGeolocationParamType : int32_t { InsertedBy, UsedForRouting, Recipient, Other };

enum class SipRecipientType : int32_t { Endpoint, RoutingEntity, Both, Other };

constexpr bool SipIsValidMethod(SipMethodType method) {
  return method >= SipMethodType::Extension && method <= SipMethodType::Publish;
}

constexpr bool SipIsLinkOriented(SipTransportType transport) {
  return transport == SipTransportType::Tcp || transport == SipTransportType::Sctp ||
         transport == SipTransportType::Tls;
}
