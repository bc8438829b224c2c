// The text of each enumerated field, for the encoder and the decoder alike: kSipKeywords<Kind> is the table of the
// enumeration Kind.
#pragma once

#include <span>
#include <string_view>

#include "base/string.h"
#include "message/model/tokens.h"

// Maps enumeration values to the exact text they have in a SIP message. Each table is an array of
// kind and text pairs chosen at compile time by the enumeration type, so a lookup needs no
// registration or start-up code. SipKeywordText scans a table for a kind and yields its text;
// SipTokenText adds the case where the message itself holds the text because the kind is Other.
// The transport has a second table for URIs, which a caller must pass in place of the default. Day
// and month names are plain arrays found by position.
template <typename Kind>
struct SipKeyword {
  Kind kind;
  // In the tables here this views a string literal, which lives as long as the program, so the
  // text of a lookup can be kept without a copy.
  std::string_view text;
};

// Placeholder for an enumeration that has no table. A null pointer constant does not convert to a
// span, so SipKeywordText with its default table fails to compile for such a Kind instead of
// finding nothing at run time.
template <typename Kind>
inline constexpr std::nullptr_t kSipKeywords{};

// Opens an explicit specialization whose type is an array, unlike the placeholder's; a variable
// template allows that. The array bound comes from the initializer, so an entry can be added
// without changing a count.
#define SIP_KEYWORDS(Kind) \
  template <>              \
  inline constexpr SipKeyword<Kind> kSipKeywords<Kind>[]

SIP_KEYWORDS(SipMethodType) = {
    {SipMethodType::Invite, "INVITE"},
    {SipMethodType::Ack, "ACK"},
    {SipMethodType::Options, "OPTIONS"},
    {SipMethodType::Bye, "BYE"},
    {SipMethodType::Cancel, "CANCEL"},
    {SipMethodType::Register, "REGISTER"},
    {SipMethodType::Info, "INFO"},
    {SipMethodType::Prack, "PRACK"},
    {SipMethodType::Subscribe, "SUBSCRIBE"},
    {SipMethodType::Notify, "NOTIFY"},
    {SipMethodType::Update, "UPDATE"},
    {SipMethodType::Message, "MESSAGE"},
    {SipMethodType::Unsubscribe, "UNSUBSCRIBE"},
    {SipMethodType::Refer, "REFER"},
    {SipMethodType::Publish, "PUBLISH"},
};

// These upper-case forms are the default for the type. For a URI the table
// kSipUriTransportKeywords has to be passed: Udp gives "UDP" from here and "udp" from there.
SIP_KEYWORDS(SipTransportType) = {
    {SipTransportType::Udp, "UDP"},
    {SipTransportType::Tcp, "TCP"},
    {SipTransportType::Sctp, "SCTP"},
    {SipTransportType::Tls, "TLS"},
};

// The texts leave out the colon that ends a scheme, but "URN:service" has one inside. Text cut at
// the first colon would be "URN", which equals no entry.
SIP_KEYWORDS(SipUriScheme) = {
    {SipUriScheme::Sip, "sip"}, {SipUriScheme::Sips, "sips"}, {SipUriScheme::Tel, "tel"},
    {SipUriScheme::Im, "im"},   {SipUriScheme::Pres, "pres"}, {SipUriScheme::UrnService, "URN:service"},
};

SIP_KEYWORDS(SipUserType) = {{SipUserType::Phone, "phone"}, {SipUserType::Ip, "ip"}};

SIP_KEYWORDS(SipCompType) = {{SipCompType::Sigcomp, "sigcomp"}};

SIP_KEYWORDS(SipProtocolType) = {{SipProtocolType::Sip, "SIP"}};

SIP_KEYWORDS(SipPriorityType) = {
    {SipPriorityType::Emergency, "emergency"},
    {SipPriorityType::Urgent, "urgent"},
    {SipPriorityType::Normal, "normal"},
    {SipPriorityType::NonUrgent, "non-urgent"},
};

SIP_KEYWORDS(SipPurposeType) = {
    {SipPurposeType::Icon, "icon"},
    {SipPurposeType::Info, "info"},
    {SipPurposeType::Card, "card"},
};

SIP_KEYWORDS(SipMediaTypeKind) = {
    {SipMediaTypeKind::Text, "text"},
    {SipMediaTypeKind::Image, "image"},
    {SipMediaTypeKind::Audio, "audio"},
    {SipMediaTypeKind::Video, "video"},
    {SipMediaTypeKind::Application, "application"},
    {SipMediaTypeKind::Message, "message"},
    {SipMediaTypeKind::Multipart, "multipart"},
};

// Holds just the part after the slash, with any "+xml" ending included. Application from the table
// above and PidfXml from this one together make "application/pidf+xml".
SIP_KEYWORDS(SipMediaSubType) = {
    {SipMediaSubType::Sdp, "sdp"},
    {SipMediaSubType::Mixed, "mixed"},
    {SipMediaSubType::Isup, "isup"},
    {SipMediaSubType::Plain, "plain"},
    {SipMediaSubType::Html, "html"},
    {SipMediaSubType::CpimPidfXml, "cpim-pidf+xml"},
    {SipMediaSubType::Sscc, "sscc"},
    {SipMediaSubType::SimpleMessageSummary, "simple-message-summary"},
    {SipMediaSubType::Sipfrag, "sipfrag"},
    {SipMediaSubType::ReginfoXml, "reginfo+xml"},
    {SipMediaSubType::SimpleFilterXml, "simple-filter+xml"},
    {SipMediaSubType::PidfXml, "pidf+xml"},
    {SipMediaSubType::RlmiXml, "rlmi+xml"},
    {SipMediaSubType::Related, "related"},
    {SipMediaSubType::PidfDiffXml, "pidf-diff+xml"},
    {SipMediaSubType::WatcherinfoXml, "watcherinfo+xml"},
    {SipMediaSubType::XcapDiffXml, "xcap-diff+xml"},
    {SipMediaSubType::XcapElXml, "xcap-el+xml"},
    {SipMediaSubType::PolicyCapsXml, "policy-caps+xml"},
    {SipMediaSubType::ConferenceInfoXml, "conference-info+xml"},
};

// Any is the wildcard "*", a keyword like the others here, so it needs no special case when it is
// looked up.
SIP_KEYWORDS(SipEncodingType) = {
    {SipEncodingType::Any, "*"},     {SipEncodingType::Identity, "identity"},
    {SipEncodingType::Gzip, "gzip"}, {SipEncodingType::Compress, "compress"},
    {SipEncodingType::Tar, "tar"},   {SipEncodingType::Deflate, "deflate"},
};

SIP_KEYWORDS(SipDispositionType) = {
    {SipDispositionType::Render, "render"}, {SipDispositionType::Session, "session"},
    {SipDispositionType::Icon, "icon"},     {SipDispositionType::Alert, "alert"},
    {SipDispositionType::Signal, "signal"},
};

SIP_KEYWORDS(SipHandlingType) = {{SipHandlingType::Optional, "optional"}, {SipHandlingType::Required, "required"}};

// A tag outside this table is held as Other with its text beside it in pstrOptionTag. Adding an
// entry therefore affects comparisons too: SipDsmIsTokenInHdr compares listed tags by kind and
// only Other by text.
SIP_KEYWORDS(SipOptionTagType) = {
    {SipOptionTagType::Rel100, "100rel"},
    {SipOptionTagType::Replaces, "replaces"},
    {SipOptionTagType::Timer, "timer"},
    {SipOptionTagType::Privacy, "privacy"},
    {SipOptionTagType::Precondition, "precondition"},
    {SipOptionTagType::Histinfo, "histinfo"},
    {SipOptionTagType::Join, "join"},
    {SipOptionTagType::Answermode, "answermode"},
};

SIP_KEYWORDS(SipAnswerModeType) = {{SipAnswerModeType::Manual, "Manual"}, {SipAnswerModeType::Auto, "Auto"}};

SIP_KEYWORDS(SipEarlyMediaType) = {
    {SipEarlyMediaType::Sendrecv, "sendrecv"}, {SipEarlyMediaType::Sendonly, "sendonly"},
    {SipEarlyMediaType::Recvonly, "recvonly"}, {SipEarlyMediaType::Inactive, "inactive"},
    {SipEarlyMediaType::Gated, "gated"},       {SipEarlyMediaType::Supported, "supported"},
};

// A negated directive is a kind of its own and not a flag on the positive one: "no-fork" is a
// single keyword. Four kinds, Proxy, Redirect, Parallel and Sequential, have no negated form.
SIP_KEYWORDS(SipDirective) = {
    {SipDirective::Proxy, "proxy"},       {SipDirective::Redirect, "redirect"},
    {SipDirective::Cancel, "cancel"},     {SipDirective::NoCancel, "no-cancel"},
    {SipDirective::Fork, "fork"},         {SipDirective::NoFork, "no-fork"},
    {SipDirective::Recurse, "recurse"},   {SipDirective::NoRecurse, "no-recurse"},
    {SipDirective::Parallel, "parallel"}, {SipDirective::Sequential, "sequential"},
    {SipDirective::Queue, "queue"},       {SipDirective::NoQueue, "no-queue"},
};

SIP_KEYWORDS(SipEventPackageType) = {
    {SipEventPackageType::Refer, "refer"},
    {SipEventPackageType::Presence, "presence"},
    {SipEventPackageType::MessageSummary, "message-summary"},
    {SipEventPackageType::Reg, "reg"},
    {SipEventPackageType::PocSettings, "poc-settings"},
};

// A template is written after an event package and a dot, as in "presence.winfo", so it has its
// own table and the dot belongs to neither text.
SIP_KEYWORDS(SipEventTemplateType) = {{SipEventTemplateType::Winfo, "winfo"}};

SIP_KEYWORDS(SipSubStateType) = {
    {SipSubStateType::Active, "active"},
    {SipSubStateType::Pending, "pending"},
    {SipSubStateType::Terminated, "terminated"},
};

SIP_KEYWORDS(SipSubReasonType) = {
    {SipSubReasonType::Deactivated, "deactivated"}, {SipSubReasonType::Probation, "probation"},
    {SipSubReasonType::Rejected, "rejected"},       {SipSubReasonType::Timeout, "timeout"},
    {SipSubReasonType::Giveup, "giveup"},           {SipSubReasonType::Noresource, "noresource"},
};

// "SIP" is also the text of SipProtocolType::Sip. The two cannot be confused, because a table is
// picked by the enumeration type before its entries are compared.
SIP_KEYWORDS(SipReasonProtocol) = {{SipReasonProtocol::Sip, "SIP"}, {SipReasonProtocol::Q850, "Q.850"}};

SIP_KEYWORDS(SipRefresher) = {{SipRefresher::Uac, "uac"}, {SipRefresher::Uas, "uas"}};

SIP_KEYWORDS(SipAuthSchemeType) = {{SipAuthSchemeType::Digest, "Digest"}};

// "MD5" is the beginning of "MD5-sess", so text has to be compared as a whole token. A prefix test
// that met the first entry first would take both for Md5. The same holds for "auth" and "auth-int"
// below.
SIP_KEYWORDS(SipAlgorithmType) = {{SipAlgorithmType::Md5, "MD5"}, {SipAlgorithmType::Md5Sess, "MD5-sess"}};

SIP_KEYWORDS(SipQopType) = {{SipQopType::Auth, "auth"}, {SipQopType::AuthInt, "auth-int"}};

SIP_KEYWORDS(SipStale) = {{SipStale::True, "true"}, {SipStale::False, "false"}};

SIP_KEYWORDS(SipIntegrityProtected) = {
    {SipIntegrityProtected::No, "no"},
    {SipIntegrityProtected::Yes, "yes"},
    {SipIntegrityProtected::AuthDone, "auth-done"},
    {SipIntegrityProtected::TlsPending, "tls-pending"},
    {SipIntegrityProtected::TlsYes, "tls-yes"},
    {SipIntegrityProtected::IpAssocPending, "ip-assoc-pending"},
    {SipIntegrityProtected::IpAssocYes, "ip-assoc-yes"},
};

// "digest" is lower case here but "Digest" in SipAuthSchemeType. A lookup returns the text exactly
// as its table spells it, so one table cannot stand in for the other.
SIP_KEYWORDS(SipMechanismType) = {
    {SipMechanismType::Digest, "digest"},        {SipMechanismType::Tls, "tls"},
    {SipMechanismType::IpsecIke, "ipsec-ike"},   {SipMechanismType::IpsecMan, "ipsec-man"},
    {SipMechanismType::Ipsec3gpp, "ipsec-3gpp"},
};

// The texts carry a "-96" ending that the enumerator names omit, so the keyword cannot be derived
// from the name.
SIP_KEYWORDS(SipSecAlg) = {{SipSecAlg::HmacMd5, "hmac-md5-96"}, {SipSecAlg::HmacSha1, "hmac-sha-1-96"}};

SIP_KEYWORDS(SipSecProt) = {{SipSecProt::Ah, "ah"}, {SipSecProt::Esp, "esp"}};

SIP_KEYWORDS(SipSecMod) = {
    {SipSecMod::Trans, "trans"},
    {SipSecMod::Tun, "tun"},
    {SipSecMod::UdpEncTrans, "UDP-enc-trans"},
    {SipSecMod::UdpEncTun, "UDP-enc-tun"},
};

// Null is a real keyword with the four-letter text "null". It differs from the empty text that
// SipKeywordText returns for a kind without an entry.
SIP_KEYWORDS(SipSecEAlg) = {
    {SipSecEAlg::DesEde3Cbc, "des-ede3-cbc"},
    {SipSecEAlg::AesCbc, "aes-cbc"},
    {SipSecEAlg::Null, "null"},
};

SIP_KEYWORDS(SipPrivacyType) = {
    {SipPrivacyType::Header, "header"},   {SipPrivacyType::User, "user"},         {SipPrivacyType::Session, "session"},
    {SipPrivacyType::None, "none"},       {SipPrivacyType::Critical, "critical"}, {SipPrivacyType::Id, "id"},
    {SipPrivacyType::History, "history"},
};

// Several texts begin with another entry's text: "IEEE-802.11" with "IEEE-802.11g", or "ADSL" with
// "ADSL2" and "ADSL2+". Only a comparison of the full text tells them apart.
SIP_KEYWORDS(SipAccessType) = {
    {SipAccessType::Ieee80211a, "IEEE-802.11a"},
    {SipAccessType::Ieee80211b, "IEEE-802.11b"},
    {SipAccessType::Geran, "3GPP-GERAN"},
    {SipAccessType::UtranFdd, "3GPP-UTRAN-FDD"},
    {SipAccessType::UtranTdd, "3GPP-UTRAN-TDD"},
    {SipAccessType::Cdma2000, "3GPP-CDMA2000"},
    {SipAccessType::Xdsl, "xDSL"},
    {SipAccessType::Gstn, "GSTN"},
    {SipAccessType::Ieee80211, "IEEE-802.11"},
    {SipAccessType::Ieee80211g, "IEEE-802.11g"},
    {SipAccessType::Adsl, "ADSL"},
    {SipAccessType::Adsl2, "ADSL2"},
    {SipAccessType::Adsl2Plus, "ADSL2+"},
    {SipAccessType::Radsl, "RADSL"},
    {SipAccessType::Sdsl, "SDSL"},
    {SipAccessType::Hdsl, "HDSL"},
    {SipAccessType::Hdsl2, "HDSL2"},
    {SipAccessType::Gshdsl, "G.SHDSL"},
    {SipAccessType::Vdsl, "VDSL"},
    {SipAccessType::Idsl, "IDSL"},
    {SipAccessType::Cdma1x, "3GPP2-1X"},
    {SipAccessType::Cdma1xHrpd, "3GPP2-1X-HRPD"},
    {SipAccessType::Docsis, "DOCSIS"},
};

// No comes first here, while SipDiversionScreenType has Yes first. The order has no effect on
// SipKeywordText, which compares the kind and does not use it as an index.
SIP_KEYWORDS(SipPdpSig) = {{SipPdpSig::No, "no"}, {SipPdpSig::Yes, "yes"}};

// These are parameter names. Reason, Privacy and Screen have tables of values below; Counter and
// Limit have none.
SIP_KEYWORDS(SipDiversionParamType) = {
    {SipDiversionParamType::Reason, "reason"}, {SipDiversionParamType::Counter, "counter"},
    {SipDiversionParamType::Limit, "limit"},   {SipDiversionParamType::Privacy, "privacy"},
    {SipDiversionParamType::Screen, "screen"},
};

// Unknown is a keyword that is written out as "unknown". It is not a fallback: a kind missing from
// the table gives an empty text.
SIP_KEYWORDS(SipDiversionReasonType) = {
    {SipDiversionReasonType::Unknown, "unknown"},
    {SipDiversionReasonType::UserBusy, "user-busy"},
    {SipDiversionReasonType::NoAnswer, "no-answer"},
    {SipDiversionReasonType::Unavailable, "unavailable"},
    {SipDiversionReasonType::Unconditional, "unconditional"},
    {SipDiversionReasonType::TimeOfDay, "time-of-day"},
    {SipDiversionReasonType::DoNotDisturb, "do-not-disturb"},
    {SipDiversionReasonType::Deflection, "deflection"},
    {SipDiversionReasonType::FollowMe, "follow-me"},
    {SipDiversionReasonType::OutOfService, "out-of-service"},
    {SipDiversionReasonType::Away, "away"},
};

SIP_KEYWORDS(SipDiversionPrivacyType) = {
    {SipDiversionPrivacyType::Full, "full"},
    {SipDiversionPrivacyType::Name, "name"},
    {SipDiversionPrivacyType::Uri, "uri"},
    {SipDiversionPrivacyType::Off, "off"},
};

SIP_KEYWORDS(SipDiversionScreenType) = {{SipDiversionScreenType::Yes, "yes"}, {SipDiversionScreenType::No, "no"}};

SIP_KEYWORDS(SipSesCase) = {{SipSesCase::Orig, "orig"}, {SipSesCase::Term, "term"}};

SIP_KEYWORDS(SipServedRegState) = {{SipServedRegState::Unreg, "unreg"}, {SipServedRegState::Reg, "reg"}};

SIP_KEYWORDS(SipGeolocationParamType) = {
    {SipGeolocationParamType::InsertedBy, "inserted-by"},
    {SipGeolocationParamType::UsedForRouting, "used-for-routing"},
    {SipGeolocationParamType::Recipient, "recipient"},
};

SIP_KEYWORDS(SipRecipientType) = {
    {SipRecipientType::Endpoint, "endpoint"},
    {SipRecipientType::RoutingEntity, "routing-entity"},
    {SipRecipientType::Both, "both"},
};

#undef SIP_KEYWORDS

// A URI writes its transport in lower case.
inline constexpr SipKeyword<SipTransportType> kSipUriTransportKeywords[] = {
    {SipTransportType::Udp, "udp"},
    {SipTransportType::Tcp, "tcp"},
    {SipTransportType::Sctp, "sctp"},
    {SipTransportType::Tls, "tls"},
};

// Position is the only key: "Mon" is at 0 and "Sun" at 6. The C library's tm_wday counts from
// Sunday as 0 and so needs a shift, (tm_wday + 6) % 7, which takes Sunday from 0 to 6.
inline constexpr std::string_view kSipWeekDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// "Jan" is at 0 and "Dec" at 11, which matches tm_mon; a month number from 1 to 12 needs 1
// subtracted first.
inline constexpr std::string_view kSipMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Empty for a kind that has no keyword.
template <typename Kind>
constexpr std::string_view SipKeywordText(Kind kind, std::span<const SipKeyword<Kind>> table = kSipKeywords<Kind>) {
  // The first entry of the kind wins, and the table may be in any order or incomplete. Tls in the
  // transport table is reached after three entries that differ. A caller that passes an array as
  // the table has to name Kind explicitly, because it cannot be deduced through the conversion to
  // a span.
  for (const auto& keyword : table) {
    if (keyword.kind == kind) return keyword.text;
  }
  // No table here contains an empty text, so an empty result always means that the kind was not
  // found.
  return {};
}

// The keyword of a known kind, or the text stored for Other.
template <typename Kind>
constexpr std::string_view SipTokenText(Kind kind, const SipString* otherText) {
  // Kind must have an enumerator Other, or this does not compile. The stored text is used only for
  // Other, and the view then refers to the caller's string and lasts no longer than it. Other
  // kinds use the default table, so a transport comes out in upper case.
  return kind == Kind::Other ? SipSmView(otherText) : SipKeywordText(kind);
}
