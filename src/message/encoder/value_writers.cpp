/*
 * Turns SIP header values held in memory into the text that follows the header's name. A table at
 * the end holds one row for each header id, with two functions: one writes a single item, the
 * other a whole line with commas between the items of a list. Both take an untyped pointer and
 * cast it to the type tied to the id, so the id and the value must belong together. The header
 * writers are built from a few shared shapes and return nothing: text and failures alike go to the
 * Writer. Text goes out in the order of the calls, so that order is part of the format.
 */
#include "message/encoder/value_writers.h"

#include <algorithm>
#include <array>

#include "base/soft_config.h"
#include "message/encoder/address_writers.h"
#include "message/encoder/authentication_writers.h"
#include "message/model/header_types.h"
#include "platform/util/number.h"

namespace encoder {
namespace {

// Passed by the History-Info and Diversion writers where the others pass a failure code for a bad
// URI.
constexpr uint32_t kOwnUriCode = kSipOk;
constexpr uint32_t kMimeMinorDigits = 4;
constexpr uint32_t kWarnCodeDigits = 3;
constexpr uint32_t kYearDigits = 4;

// Shapes that several headers share

template <auto Field, typename Value>
void WriteField(Writer& out, const Value& value) {
  // Field is a pointer to a member fixed at compile time, so each use in the table becomes a plain
  // function with the signature a row needs. The member's type picks the overload of Put: text for
  // a Call-ID, a number for Content-Length.
  out.Put(value.*Field);
}

// The field must come first, since the parameters are read as belonging to what stands before
// them. The value's type needs a member named pParams.
template <auto Field, typename Value>
void WriteFieldAndParams(Writer& out, const Value& value) {
  out.Put(value.*Field);
  SipEncGenericParams(out, value.pParams);
}

// A record that is a kind and the text of Other.
template <uint32_t UnknownCode, typename Token>
void WriteToken(Writer& out, const Token& token) {
  // The binding goes by position, not by name: the type must have exactly two members, the kind
  // first and its text second. Adding a third member to such a record stops this from compiling.
  const auto& [kind, text] = token;
  out.Token(kind, text, UnknownCode);
}

// Serves headers whose item is itself a string, where there is no member to hand to WriteField.
void WriteText(Writer& out, const SipString& text) { out.Put(text); }

// The upper half of the unsigned range is refused: 2147483647 is written, 2147483648 fails. A
// negative number that was stored as unsigned, such as -1 held as 4294967295, fails too instead of
// going out as a huge count.
void WriteSigned(Writer& out, uint32_t number) { number <= INT32_MAX ? out.Put(number) : out.Fail(kSipFailure); }

// Addresses

bool MayOmitBrackets(const SipNameAddr& value) {
  // A URI without brackets is ambiguous in SIP: in sip:a@b;x=1 the parameter belongs to the
  // header, not to the URI. So the brackets are dropped only if there is no display name, the
  // setting is on, the URI does not need them and it carries no URI headers.
  return value.pstrDisplayName == nullptr && SipSoftConfigIsOn(SIP_SOFT_CONFIG_OPTIONAL_ANGLE_BRACKETS) &&
         !SipDsmUriNeedsBrackets(value.uri) && SipItems(value.uri.AsSipUri()->pUriHeaders).empty();
}

// Both forms report a bad URI with the same code, so a caller can't tell from the failure which
// form was tried. The tag has a field of its own and goes ahead of the generic parameters.
void WriteFromTo(Writer& out, const SipNameAddr& value) {
  if (MayOmitBrackets(value)) {
    out.FailAs(kSipEncBadFromToUri, [&] { SipEncAddrSpec(out, value.uri); });
  } else {
    WriteNameAddr(out, value.pstrDisplayName, value.uri, kSipEncBadFromToUri);
  }
  out.Optional(";tag=", value.strTag);
  SipEncGenericParams(out, value.pParams);
}

// The failure code is a template argument because a table row holds a bare function pointer, which
// has no room for an extra argument. Headers of the same shape can thus share this body and still
// report different codes.
template <uint32_t UriCode>
void WriteRoute(Writer& out, const SipRouteItem& value) {
  WriteNameAddr(out, value.pstrDisplayName, value.uri, UriCode);
  SipEncGenericParams(out, value.pParams);
}

// Unlike WriteRoute, this writes no parameters after the address. The value's type is left open
// because headers with different value types use it; it needs only a display name and a URI.
template <uint32_t UriCode, typename Identity>
void WriteIdentity(Writer& out, const Identity& value) {
  WriteNameAddr(out, value.pstrDisplayName, value.uri, UriCode);
}

void WriteReferredBy(Writer& out, const SipReferredBy& value) {
  WriteNameAddr(out, value.pstrDisplayName, value.uri, kSipEncBadReferredByUri);
  out.Optional(";cid=", value.strCid);
  SipEncGenericParams(out, value.pParams);
}

// Alert-Info and Error-Info share this writer, and with it the failure code. Null is passed for
// the display name, as only the URI is taken from the value.
void WriteInfoParam(Writer& out, const SipInfoParam& value) {
  WriteNameAddr(out, nullptr, value.uri, kSipEncBadInfoParamUri);
  SipEncGenericParams(out, value.pGenericParam);
}

// Writes one address only. The "*" form of Contact is handled in WriteLine, so the single-item
// function of the row does not look at the star flag.
void SipEncContact(Writer& out, const SipContact& value) {
  WriteNameAddr(out, value.pstrDisplayName, value.uri, kSipEncBadContactUri);
  WriteQValue(out, value.stQValue);
  out.Optional(";expires=", value.ulExpires);
  SipEncGenericParams(out, value.pContactParams);
}

void SipEncCallInfo(Writer& out, const SipInfo& value) {
  WriteNameAddr(out, nullptr, value.uri, kSipEncBadCallInfoUri);
  // The test keeps the prefix and the token together: an absent purpose writes neither, and Token
  // is not asked to write Absent.
  if (value.iPurpose != SipPurposeType::Absent) {
    out.Put(";purpose=");
    out.Token(value.iPurpose, value.pstrPurpose, kSipEncBadPurpose);
  }
  SipEncGenericParams(out, value.pInfoParams);
}

void SipEncHistoryInfo(Writer& out, const SipHistoryInfo& value) {
  WriteNameAddr(out, value.pstrDisplayName, value.uri, kOwnUriCode);
  SipEncGenericParams(out, value.pParams);
  // Without this return an empty index would leave ";index=" with nothing behind it. Levels 1, 2
  // and 1 give ";index=1.2.1", and a level above INT32_MAX fails through WriteSigned.
  if (value.Items().empty()) return;
  out.Put(";index=");
  out.Join(value.Items(), '.', [&](uint32_t level) { WriteSigned(out, level); });
}

// A known kind is written as its keyword, '=' and the member that belongs to that kind; the other
// members are not looked at. Other has no keyword and brings its own name and value.
void WriteDiversionParam(Writer& out, const SipDiversionParam& param) {
  using enum SipDiversionParamType;
  out.Put(';');
  if (param.iParamType == Other) {
    // An empty name fails here, as it would otherwise leave a ';' with no parameter name after it.
    return param.stExtParam.strName.Empty() ? out.Fail(kSipFailure) : WriteNameValue(out, param.stExtParam);
  }
  out.Keyword(param.iParamType, kSipFailure);
  out.Put('=');
  switch (param.iParamType) {
    case Reason: return WriteToken<kSipFailure>(out, param.stReason);
    case Counter: return WriteSigned(out, param.ulCounter);
    case Limit: return WriteSigned(out, param.ulLimit);
    case Privacy: return WriteToken<kSipFailure>(out, param.stPrivacy);
    case Screen: return WriteToken<kSipFailure>(out, param.stScreen);
    // Nothing is reported here for a kind outside the cases: Keyword was given the failure code
    // for an unknown kind above. A new kind with a value needs its own case, or its text would end
    // at the '='.
    default: return;
  }
}

void SipEncDiversion(Writer& out, const SipDiversion& value) {
  WriteNameAddr(out, value.pstrDisplayName, value.uri, kOwnUriCode);
  for (const SipDiversionParam* param : SipItems(value.pDiversionParams)) WriteDiversionParam(out, *param);
}

// A case that has written its text returns; one that finds its value null breaks and so reaches
// the failure at the end. A new case must return too, or it would fail after writing. An unknown
// kind and a missing value get different codes.
void WriteGeolocationParam(Writer& out, const SipGeolocationParam& param) {
  switch (param.iParamType) {
    case SipGeolocationParamType::InsertedBy:
      // The pointer is tested before the prefix is written, so a missing value leaves no half
      // parameter in the text.
      if (param.pstrInsertedBy == nullptr) break;
      return out.Put(";inserted-by=", *param.pstrInsertedBy);
    case SipGeolocationParamType::UsedForRouting: return out.Put(";used-for-routing");
    case SipGeolocationParamType::Recipient:
      if (param.pRecipient == nullptr) break;
      out.Put(";recipient=");
      return WriteToken<kSipEncBadGeolocationParam>(out, *param.pRecipient);
    case SipGeolocationParamType::Other:
      if (param.pstExtParam == nullptr) break;
      out.Put(';');
      return WriteNameValue(out, *param.pstExtParam);
    default: return out.Fail(kSipEncBadGeolocationParam);
  }
  out.Fail(kSipEncMissingGeolocationValue);
}

void SipEncGeolocation(Writer& out, const SipGeolocation& value) {
  WriteNameAddr(out, nullptr, value.uri, kSipEncBadFromToUri);
  for (const SipGeolocationParam* param : SipItems(value.pLocParams)) WriteGeolocationParam(out, *param);
}

void WriteGeolocationError(Writer& out, const SipGeolocationError& value) {
  out.Put(value.ulErrorCode, "; ", value.strErrorText, "; ");
  if (value.pstrInserter != nullptr) out.Put("inserter=", *value.pstrInserter, "; ");
  // The text so far ends in "; ", so something must follow. The code is preferred, and if it is
  // set the extension is not written even when present. With neither, the value fails. Error 100
  // with text T and code C gives "100; T; code=C".
  if (value.pstrCode != nullptr) return out.Put("code=", *value.pstrCode);
  if (value.pstExtParam != nullptr) return WriteNameValue(out, *value.pstExtParam);
  out.Fail(kSipEncMissingGeolocationErrorCode);
}

template <typename Kind>
void WriteServedUserParam(Writer& out, std::string_view prefix, Kind kind, const SipString* otherText) {
  // Other has no keyword, so its text is the whole value. Empty text fails here, before the prefix
  // is written.
  if (kind == Kind::Other && SipSmView(otherText).empty()) return out.Fail(kSipEncMissingServedUserText);
  out.OptionalToken(prefix, kind, otherText);
}

void SipEncPServedUser(Writer& out, const SipPServedUser& value) {
  WriteNameAddr(out, value.pstrDisplayName, value.uri, kSipEncBadServedUserUri);
  WriteServedUserParam(out, ";sescase=", value.iSesCase, value.pstrSesCase);
  WriteServedUserParam(out, ";regstate=", value.iRegState, value.pstrRegState);
  SipEncGenericParams(out, value.pParams);
}

// Routing and sequencing

void SipEncVia(Writer& out, const SipVia& via) {
  // The known protocol is written as a literal and its text member is not read; any other one must
  // bring its text. With version 2.0 and a UDP transport the start of the value is "SIP/2.0/UDP ".
  via.iProtocolType == SipProtocolType::Sip ? out.Put("SIP") : out.Required(via.pstrProtocolType);
  out.Put('/', via.strProtocolVersion, '/');
  WriteToken<kSipEncBadViaTransport>(out, via.transport);
  out.Put(' ');
  // The sent-by, maddr and received hosts are each written inside FailAs with a code of their own,
  // so that a failure tells which of the three was bad.
  out.FailAs(kSipEncBadViaSentBy, [&] { SipEncHostPortAsSpelled(out, via.stSentBy, via.pstrSentByHost); });
  out.Optional(";branch=", via.strBranch);
  out.Optional(";ttl=", via.iTtl);
  if (via.pMaddrHost != nullptr) {
    out.Put(";maddr=");
    out.FailAs(kSipEncBadViaMaddr, [&] { SipEncHost(out, via.pMaddrHost->stHost); });
  }
  if (via.pReceivedIP4IP6 != nullptr) {
    out.Put(";received=");
    // SIP writes an IPv6 address in received without square brackets, hence the Bare form.
    out.FailAs(kSipEncBadViaReceived, [&] { SipEncHostPort(out, *via.pReceivedIP4IP6, Ipv6Form::Bare); });
  }
  // The two markers give a bare ";rport", which asks the receiver to fill in the port; a positive
  // number such as 5060 gives ";rport=5060"; anything else writes nothing. The markers must not be
  // positive, or both lines would write.
  if (via.iRport == kSipRportEmpty || via.iRport == kSipRportEmptyRepeated) out.Put(";rport");
  if (via.iRport > 0) out.Put(";rport=", static_cast<uint32_t>(via.iRport));
  if (via.bAlias) out.Put(";alias");
  WriteComp(out, via.stComp);
  SipEncGenericParams(out, via.pParams);
}

// CSeq and RAck share this and differ in the code for a bad method. RAck puts its response number
// in front: response 7 for sequence 314 of INVITE gives "7 314 INVITE".
void WriteSequence(Writer& out, const SipCSeq& cseq, uint32_t methodCode) {
  out.Put(cseq.iSequence, ' ');
  out.FailAs(methodCode, [&] { SipEncMethod(out, cseq.method); });
}

void SipEncCSeq(Writer& out, const SipCSeq& value) { WriteSequence(out, value, kSipEncBadCSeqMethod); }

void SipEncRAck(Writer& out, const SipRAck& value) {
  out.Put(value.ulResponseNum, ' ');
  WriteSequence(out, value.cseqPart, kSipEncBadRAckMethod);
}

// Content and negotiation

void WriteMediaRange(Writer& out, const SipMediaType& range) {
  if (range.bAllMediaTypes) return out.Put("*/*");
  out.Token(range.iMediaType, range.pstrMediaType, kSipEncBadAcceptType);
  out.Put('/');
  if (range.bAllSubMediaTypes) return out.Put('*');
  out.Token(range.iSubMediaType, range.pstrSubMediaType, kSipEncBadAcceptSubType);
}

// The order carries meaning in SIP: parameters before q belong to the media range, those after it
// to the Accept entry. Moving q would change which is which.
void SipEncAccept(Writer& out, const SipAcceptRange& value) {
  constexpr SipQValue kHighest = {1, 0};
  const SipQValue& q = value.stQValue;
  WriteMediaRange(out, value.stMediaRange);
  SipEncGenericParams(out, value.stMediaRange.pParams);
  // A q with an integer part above 1 is brought down to 1.0: an integer part of 5 is written as
  // the highest q, whatever its fraction. The null marker is exempt and reaches WriteQValue
  // unchanged, and an integer part of exactly 1 is not altered.
  WriteQValue(out, q.usQInteger > kHighest.usQInteger && q.usQInteger != kSipNullU16 ? kHighest : q);
  SipEncGenericParams(out, value.pAcceptParams);
}

// The wildcard flags of SipMediaType are not read here, since a body has one definite type. The
// boundary has its own member and precedes the generic parameters.
void WriteContentType(Writer& out, const SipMediaType& value) {
  out.Token(value.iMediaType, value.pstrMediaType, kSipEncBadContentType);
  out.Put('/');
  out.Token(value.iSubMediaType, value.pstrSubMediaType, kSipEncBadContentSubType);
  out.Optional(";boundary=", value.pstrBoundary);
  SipEncGenericParams(out, value.pParams);
}

void WriteEncoding(Writer& out, const SipEncoding& value) {
  out.Token(value.iEncodingType, value.pstrEncodingType, kSipEncBadCoding);
  SipEncGenericParams(out, value.pParams);
}

void WriteContentDisposition(Writer& out, const SipContentDisposition& value) {
  out.Token(value.iDispType, value.pstrDispType, kSipEncBadDisposition);
  out.OptionalToken(";handling=", value.iHandling, value.pstrHandling);
  SipEncGenericParams(out, value.pParams);
}

void WriteMimeVersion(Writer& out, const SipMimeVersion& value) {
  // The part is widened to uint32_t so that Put writes it as a number; the braces let the compiler
  // reject a conversion that could lose bits.
  out.Put(uint32_t{value.ausVersion[SipMimeVersion::kMajor]});
  SipEncFraction(out, value.ausVersion[SipMimeVersion::kMinor], kMimeMinorDigits);
}

// The whole list is one value here, with spaces between its items, because commas do not separate
// products in Server and User-Agent.
void WriteProducts(Writer& out, const SipServerValList& value) {
  out.Join(value.Items(), ' ', [&](const SipServerVal& item) {
    // A null product marks the item as a comment. Its text is written as stored, with no
    // parentheses added; when a product is set, the comment is not written.
    if (item.pstrProduct == nullptr) return out.Put(SipSmView(item.pstrComment));
    out.Put(*item.pstrProduct);
    out.Optional("/", item.pstrVersion);
  });
}

// The value proper is a fixed '*' in SIP, and all that varies is in the parameters. The two flags
// have members of their own and come before the generic ones.
void WriteAcceptContact(Writer& out, const SipCallerPref& value) {
  out.Put('*');
  if (value.bExplicit) out.Put(";explicit");
  if (value.bRequire) out.Put(";require");
  SipEncGenericParams(out, value.pParams);
}

void WriteRejectContact(Writer& out, const SipRejectContact& value) {
  out.Put('*');
  SipEncGenericParams(out, value.pParams);
}

void WriteDirective(Writer& out, const SipRequestDisposition& value) {
  out.Keyword(value.iDirective, kSipEncBadDirective);
}

void WriteAnswerMode(Writer& out, const SipAnswerMode& value) {
  out.Token(value.iAnswerMode, value.pstrAnswerMode, kSipEncBadAnswerMode);
  if (value.iRequire == SipRequireParam::Present) out.Put(";require");
  SipEncGenericParams(out, value.pParams);
}

void WriteResourcePriority(Writer& out, const SipResourcePriority& value) {
  out.Put(value.strNamespace, '.', value.strPriority);
}

// Dialogs, events and time

void SipEncDate(Writer& out, const SipDate& date) {
  // Both numbers index name tables below, so they are checked before any text is written. They
  // count from zero: month 0 is the first name in its table.
  if (date.ucWeekDay >= std::size(kSipWeekDayNames) || date.ucMonth >= std::size(kSipMonthNames)) {
    return out.Fail(kSipEncBadArgument);
  }
  const auto twoDigits = [&](uint8_t value, char next) {
    // Padded sets a least width, not a greatest one, so the remainder is what holds the field to
    // two digits: 5 gives "05" and 123 gives "23".
    out.Padded(value % 100U, 2);
    out.Put(next);
  };
  out.Put(kSipWeekDayNames[date.ucWeekDay], ", ");
  twoDigits(date.ucDay, ' ');
  out.Put(kSipMonthNames[date.ucMonth], ' ');
  // A year below 1000 is filled with zeros, 33 giving "0033"; a longer one is written in full.
  out.Padded(date.ulYear, kYearDigits);
  out.Put(' ');
  twoDigits(date.ucHour, ':');
  twoDigits(date.ucMinute, ':');
  twoDigits(date.ucSecond, ' ');
  // The zone is a literal and no conversion takes place, so the fields must already be in GMT.
  out.Put("GMT");
}

void WriteRetryAfter(Writer& out, const SipRetryAfter& value) {
  // The comment follows the number directly; no space or parentheses are added between them.
  out.Put(value.ulDeltaSeconds, SipSmView(value.pstrComment));
  out.Optional(";duration=", value.ulDuration);
  SipEncGenericParams(out, value.pParams);
}

void WriteTimestamp(Writer& out, const SipTimestamp& value) {
  // A fraction is kept as a number and a count of digits, because the number alone loses its
  // leading zeros. Seconds 54 with fraction 50 in 3 digits give "54.050"; with 2 digits they would
  // give "54.50". A null number writes nothing, not even the dot.
  const auto fraction = [&](uint32_t number, uint32_t digits) {
    if (number == kSipNullU32) return;
    out.Put('.');
    out.Padded(number, digits);
  };
  out.Put(value.ulSeconds);
  fraction(value.ulMicroSeconds, value.ulMicroSecondDigits);
  out.Optional(" ", value.ulDelaySeconds);
  fraction(value.ulDelayFraction, value.ulDelayFractionDigits);
}

void WriteSessionExpires(Writer& out, const SipSessionExpires& value) {
  out.Put(value.lDeltaSecs);
  out.Optional(";refresher=", SipSmBorrow(SipKeywordText(value.iRefresher)));
  SipEncGenericParams(out, value.pParams);
}

void SipEncWarning(Writer& out, const SipWarningValue& value) {
  // The code takes at least three digits on the wire, so 99 becomes "099". The agent and the text
  // are written as stored, with no quotes added around the text.
  out.Padded(value.iWarnCode, kWarnCodeDigits);
  out.Put(' ', value.strWarnAgent, ' ', value.strWarnText);
}

// The templates follow the package in list order, each behind a dot: package presence with the
// template winfo gives "presence.winfo". Allow-Events uses this as it stands, while Event adds its
// id and parameters through WriteEvent.
void SipEncEventType(Writer& out, const SipEventType& value) {
  out.Token(value.iEventPackage, value.pstrEventPackage, kSipEncBadEventPackage);
  for (const SipEventTemplate* eventTemplate : value.Items()) {
    out.Put('.');
    WriteToken<kSipEncBadEventTemplate>(out, *eventTemplate);
  }
}

void WriteEvent(Writer& out, const SipEvent& value) {
  SipEncEventType(out, value.stEventType);
  out.Optional(";id=", value.pstrId);
  SipEncGenericParams(out, value.pParams);
}

void WriteSubscriptionState(Writer& out, const SipSubscriptionState& value) {
  out.Token(value.iSubState, value.pstrSubState, kSipEncBadSubState);
  // The reason is a separate record that may be null. An unknown reason gets a different failure
  // code from an unknown state.
  if (value.pReason != nullptr) {
    out.Put(";reason=");
    WriteToken<kSipEncBadSubReason>(out, *value.pReason);
  }
  out.Optional(";expires=", value.ulExpires);
  out.Optional(";retry-after=", value.ulRetryAfter);
  SipEncGenericParams(out, value.pParams);
}

void WriteReason(Writer& out, const SipReasonValue& value) {
  out.Token(value.iProtocol, value.pstrProtocol, kSipEncBadReasonProtocol);
  SipEncGenericParams(out, value.pParams);
}

// Replaces and Join.
template <typename Reference>
void WriteDialogReference(Writer& out, const Reference& value) {
  out.Put(value.stCallId.strCallId);
  out.Optional(";from-tag=", value.pstrFromTag);
  out.Optional(";to-tag=", value.pstrToTag);
  // The test is made at compile time so that bEarlyOnly is not looked up in the type used for
  // Join, which is not required to have it.
  if constexpr (std::is_same_v<Reference, SipReplaces>) {
    if (value.bEarlyOnly) out.Put(";early-only");
  }
  SipEncGenericParams(out, value.pParams);
}

void WriteReferSub(Writer& out, const SipReferSub& value) {
  // The flag is compared with both 1 and 0, so any other value writes neither word and leaves just
  // the parameters.
  if (value.bReferSub == 1) out.Put("true");
  if (value.bReferSub == 0) out.Put("false");
  SipEncGenericParams(out, value.pParams);
}

// Security and privacy

void WriteIpsec3gpp(Writer& out, const SipSecIpsec3gpp& ipsec) {
  // An absent kind writes nothing at all, so the prefix never stands without a keyword. Each
  // parameter passes its own code for an unknown kind.
  const auto keyword = [&]<typename Kind>(std::string_view prefix, Kind kind, uint32_t unknownCode) {
    if (kind == Kind::Absent) return;
    out.Put(prefix);
    out.Keyword(kind, unknownCode);
  };
  const auto spi = [&](std::string_view prefix, const SipSecSpi& index) {
    // Presence is kept apart from the value, so an index whose value happens to equal the null
    // marker can still be written.
    if (index.ulPresence != kSipNullU32) out.Put(prefix, index.ulValue);
  };
  keyword(";alg=", ipsec.ulAlg, kSipEncBadSecAlg);
  keyword(";prot=", ipsec.ulProt, kSipEncBadSecProt);
  keyword(";mod=", ipsec.ulMod, kSipEncBadSecMod);
  // This parameter has two ways to be left out: None is tested here and Absent inside the helper.
  if (ipsec.ulEAlg != SipSecEAlg::None) keyword(";ealg=", ipsec.ulEAlg, kSipEncBadSecEAlg);
  spi(";spi-c=", ipsec.stSpiC);
  spi(";spi-s=", ipsec.stSpiS);
  spi(";spi=", ipsec.stSpi);
  out.Optional(";port1=", ipsec.ulPort1);
  out.Optional(";port2=", ipsec.ulPort2);
  out.Optional(";port-c=", ipsec.ulPortC);
  out.Optional(";port-s=", ipsec.ulPortS);
}

void SipEncSecMechanism(Writer& out, const SipSecMechanism& value) {
  out.OptionalToken("", value.iMechanism, value.pstrMechanism);
  WriteQValue(out, value.stQValue);
  // The mechanisms carry different parameters. For this one the function ends here, and the digest
  // members and their generic parameters are not written.
  if (value.iMechanism == SipMechanismType::Ipsec3gpp) return WriteIpsec3gpp(out, value.stIpsec3gpp);
  out.Optional(";d-alg=", value.stDigestParams.pstrDAlg);
  out.Optional(";d-qop=", value.stDigestParams.pstrDQop);
  out.Optional(";d-ver=", value.stDigestParams.pstrDVer);
  SipEncGenericParams(out, value.stDigestParams.pParams);
}

// The whole list is one value with ';' between its items, so WriteLine passes it on as a single
// value and puts no commas in it.
void WritePrivacy(Writer& out, const SipPrivacyList& value) {
  out.Join(value.Items(), ';', [&](const SipPrivacyValue& item) { WriteToken<kSipEncBadPrivacy>(out, item); });
}

// Networks and charging

void WriteAccessNetworkInfo(Writer& out, const SipPAccessNetworkInfo& value) {
  out.Token(value.iAccessType, value.pstrAccessType, kSipEncBadAccessType);
  out.Optional(";cgi-3gpp=", value.pstrCgi3gpp);
  out.Optional(";utran-cell-id-3gpp=", value.pstrUtranCellId3gpp);
  for (const SipString* extension : value.Items()) out.Optional(";", extension);
}

void WriteChargingFuncAddr(Writer& out, const SipPChargingFuncAddr& value) {
  const size_t start = out.size();
  // The separator depends on whether this value has written anything yet, as any of the parts may
  // be missing. The size is compared with the one at entry, not with zero, since the Writer may
  // already hold earlier text. Ccf A and ecf B give "ccf=A;ecf=B", while ecf alone gives "ecf=B".
  const auto separator = [&] { return std::string_view(out.size() != start ? ";" : ""); };
  out.Optional("ccf=", value.pstrCcf);
  // The separator is worked out as an argument, before Put adds anything, so it sees the size left
  // by the previous part.
  if (value.pstrEcf != nullptr) out.Put(separator(), "ecf=", *value.pstrEcf);
  for (const SipNameValue* param : SipItems(value.pParams)) {
    out.Put(separator());
    WriteNameValue(out, *param);
  }
}

void WritePdpInfo(Writer& out, const SipPdpInfo& pdp) {
  // The item number and the signalling flag go together: when the flag is absent, the number is
  // not written either.
  if (pdp.iPdpSig != SipPdpSig::Absent) out.Put("pdp-item=", pdp.ulPdpItem, ";pdp-sig=", SipKeywordText(pdp.iPdpSig));
  out.Put(";gcid=", pdp.strGcid);
  // The flow ids come last, so an empty list can simply end here; going on would write an empty
  // pair of parentheses. Ids a and b give ";flow-id=(a,b)".
  if (pdp.Items().empty()) return;
  out.Put(";flow-id=(");
  out.Join(pdp.Items(), ',', [&](const SipString& flowId) { out.Put(flowId); });
  out.Put(')');
}

void WriteGprsChargingInfo(Writer& out, const SipGprsChargingInfo& gprs) {
  out.Put(";ggsn=", gprs.strGgsn, ";auth-token=", gprs.strAuthToken);
  if (!gprs.Items().empty()) {
    // The quotes keep the commas and semicolons inside from being read as separators of the header
    // itself. The closing quote is in the same branch, so an empty list writes neither.
    out.Put(";pdp-info=\"");
    out.Join(gprs.Items(), ',', [&](const SipPdpInfo& pdp) { WritePdpInfo(out, pdp); });
    out.Put('"');
  }
  if (gprs.pstExtension == nullptr) return;
  out.Put(';');
  WriteNameValue(out, *gprs.pstExtension);
}

void SipEncPChargingVector(Writer& out, const SipPChargingVector& value) {
  out.Put("icid-value=", value.strIcidValue);
  out.Optional(";orig-ioi=", value.pstrOrigIoi);
  out.Optional(";term-ioi=", value.pstrTermIoi);
  out.Optional(";icid-generated-at=", value.pstrIcidGeneratedAt);
  SipEncGenericParams(out, value.pParams);
  // This text starts with ';' and so relies on something standing before it; the icid-value, which
  // is written unconditionally, provides that.
  if (value.pstGprsChargingInfo != nullptr) WriteGprsChargingInfo(out, *value.pstGprsChargingInfo);
}

void WriteUserDatabase(Writer& out, const SipPUserDatabase& value) {
  // The database is held as text and not as a URI record, so the brackets are added here instead
  // of by WriteNameAddr.
  out.Put('<', value.strDatabase, '>');
  SipEncGenericParams(out, value.pParams);
}

void WriteDcsLaes(Writer& out, const SipPDcsLaes& value) {
  SipEncHostPort(out, value.stSigHost);
  if (value.pContentHost != nullptr) {
    out.Put("; content=");
    SipEncHostPort(out, *value.pContentHost);
  }
  out.Optional("; key=", value.pstrKey);
  out.Optional("; bcid=", value.pstrBcid);
  out.Optional("; cccid=", value.pstrCccid);
  SipEncGenericParams(out, value.pParams);
}

// The table

// What a header's writer is given.
template <SipHdrId Id>
struct Written {
  using Type = SipHdrValue<Id>;
};
// For a list header the constrained form is chosen and the writer takes one item; for the others
// it takes the whole value. This lets the compiler reject a row whose writer expects the wrong one
// of the two.
template <SipHdrId Id>
requires SipHdrTraits<Id>::kIsList struct Written<Id> {
  using Type = SipHdrItem<Id>;
};

template <SipHdrId Id, void (*Write)(Writer&, const typename Written<Id>::Type&)>
void WriteLine(Writer& out, const void* value, uint32_t missingItemCode) {
  // The pointer means something different here than in the row's other function: for a list header
  // it must point to the list, not to an item. The cast can't detect a mix-up.
  const auto& whole = *static_cast<const SipHdrValue<Id>*>(value);
  // The branch is settled at compile time, because a value that is not a list need not have Items
  // or elements to walk.
  if constexpr (!SipHdrTraits<Id>::kIsList) {
    Write(out, whole);
  } else {
    if constexpr (Id == SipHdrId::Contact) {
      // Only the Contact value needs a star flag, hence the compile-time test around it. A set
      // star ends the line at once, and any items in the list are ignored.
      if (whole.bIsStarSet) return out.Put('*');
    }
    const auto items = whole.Items();
    for (size_t i = 0; i < items.size(); ++i) {
      // The null test comes before the comma, so a missing second item leaves the first without a
      // trailing comma. Text already written stays in the Writer, and the failure is what marks it
      // unusable. An empty list writes nothing and is no failure here.
      if (items[i] == nullptr) return out.Fail(missingItemCode);
      if (i != 0) out.Put(',');
      Write(out, *items[i]);
    }
  }
}

template <SipHdrId Id, void (*Write)(Writer&, const typename Written<Id>::Type&)>
constexpr WriterRow Row() {
  // The writer is a template argument, so the lambda captures nothing and converts to the bare
  // pointer a row holds. It casts to one item for a list header, whereas WriteLine casts the same
  // kind of pointer to the list.
  return {Id,
          [](Writer& out, const void* value) { Write(out, *static_cast<const typename Written<Id>::Type*>(value)); },
          WriteLine<Id, Write>};
}

}  // namespace

using enum SipHdrId;

// A lookup takes the id less one as the index and does not search, so a new header id needs its
// row at the matching place. The extern declaration in the header is what makes this constant
// visible to other sources.
constexpr WriterRow kWriters[kSipHdrCount] = {
    Row<Accept, SipEncAccept>(),
    Row<AcceptEncoding, WriteEncoding>(),
    Row<AcceptLanguage, WriteFieldAndParams<&SipLanguage::strLanguage>>(),
    Row<AlertInfo, WriteInfoParam>(),
    Row<Allow, SipEncMethod>(),
    Row<AuthenticationInfo, SipEncDigestInfo>(),
    Row<Authorization, SipEncCredentials>(),
    Row<CallId, WriteField<&SipCallId::strCallId>>(),
    Row<CallInfo, SipEncCallInfo>(),
    Row<Contact, SipEncContact>(),
    Row<ContentDisposition, WriteContentDisposition>(),
    Row<ContentEncoding, WriteEncoding>(),
    Row<ContentLanguage, WriteText>(),
    Row<ContentLength, WriteField<&SipContentLength::iLength>>(),
    Row<ContentType, WriteContentType>(),
    Row<CSeq, SipEncCSeq>(),
    Row<Date, SipEncDate>(),
    Row<ErrorInfo, WriteInfoParam>(),
    Row<Expires, WriteField<&SipDeltaSeconds::ulDeltaSeconds>>(),
    Row<From, WriteFromTo>(),
    Row<InReplyTo, WriteField<&SipCallId::strCallId>>(),
    Row<MaxForwards, WriteField<&SipMaxForwards::iMaxForwards>>(),
    Row<MimeVersion, WriteMimeVersion>(),
    Row<MinExpires, WriteField<&SipDeltaSeconds::ulDeltaSeconds>>(),
    Row<Organization, WriteField<&SipTextValue::strText>>(),
    Row<Priority, WriteToken<kSipEncBadPriority>>(),
    Row<ProxyAuthenticate, SipEncChallenge>(),
    Row<ProxyAuthorization, SipEncCredentials>(),
    Row<ProxyRequire, WriteToken<kSipEncBadOptionTag>>(),
    Row<RecordRoute, WriteRoute<kSipEncBadRouteUri>>(),
    Row<ReplyTo, WriteRoute<kSipEncBadReplyToUri>>(),
    Row<Require, WriteToken<kSipEncBadOptionTag>>(),
    Row<RetryAfter, WriteRetryAfter>(),
    Row<Route, WriteRoute<kSipEncBadRouteUri>>(),
    Row<Server, WriteProducts>(),
    Row<Subject, WriteField<&SipTextValue::strText>>(),
    Row<Supported, WriteToken<kSipEncBadOptionTag>>(),
    Row<Timestamp, WriteTimestamp>(),
    Row<To, WriteFromTo>(),
    Row<Unsupported, WriteToken<kSipEncBadOptionTag>>(),
    Row<UserAgent, WriteProducts>(),
    Row<Via, SipEncVia>(),
    Row<Warning, SipEncWarning>(),
    Row<WwwAuthenticate, SipEncChallenge>(),
    Row<RSeq, WriteField<&SipRSeq::ulResponseNum>>(),
    Row<RAck, SipEncRAck>(),
    Row<Event, WriteEvent>(),
    Row<AllowEvents, SipEncEventType>(),
    Row<SubscriptionState, WriteSubscriptionState>(),
    Row<Reason, WriteReason>(),
    Row<SessionExpires, WriteSessionExpires>(),
    Row<MinSe, WriteFieldAndParams<&SipMinSE::lDeltaSecs>>(),
    Row<Replaces, WriteDialogReference>(),
    Row<ReferTo, WriteRoute<kSipEncBadReferToUri>>(),
    Row<ReferredBy, WriteReferredBy>(),
    Row<PAssertedIdentity, WriteIdentity<kSipEncBadIdentityUri>>(),
    Row<PPreferredIdentity, WriteIdentity<kSipEncBadIdentityUri>>(),
    Row<ServiceRoute, WriteRoute<kSipEncBadRouteUri>>(),
    Row<Path, WriteRoute<kSipEncBadRouteUri>>(),
    Row<Privacy, WritePrivacy>(),
    Row<PAssociatedUri, WriteRoute<kSipEncBadRouteUri>>(),
    Row<PCalledPartyId, WriteRoute<kSipEncBadCalledPartyUri>>(),
    Row<PVisitedNetworkId, WriteFieldAndParams<&SipVisitNetworkValue::strNetwork>>(),
    Row<PAccessNetworkInfo, WriteAccessNetworkInfo>(),
    Row<PChargingFunctionAddresses, WriteChargingFuncAddr>(),
    Row<PChargingVector, SipEncPChargingVector>(),
    Row<SipETag, WriteField<&SipEntityTag::strEntityTag>>(),
    Row<SipIfMatch, WriteField<&SipEntityTag::strEntityTag>>(),
    Row<RequestDisposition, WriteDirective>(),
    Row<PMediaAuthorization, WriteText>(),
    Row<SecurityClient, SipEncSecMechanism>(),
    Row<SecurityServer, SipEncSecMechanism>(),
    Row<SecurityVerify, SipEncSecMechanism>(),
    Row<HistoryInfo, SipEncHistoryInfo>(),
    Row<Diversion, SipEncDiversion>(),
    Row<PEarlyMedia, WriteToken<kSipEncBadArgument>>(),
    Row<ResourcePriority, WriteResourcePriority>(),
    Row<AcceptResourcePriority, WriteResourcePriority>(),
    Row<Join, WriteDialogReference>(),
    Row<AnswerMode, WriteAnswerMode>(),
    Row<PrivAnswerMode, WriteAnswerMode>(),
    Row<PUserDatabase, WriteUserDatabase>(),
    Row<Geolocation, SipEncGeolocation>(),
    Row<GeolocationError, WriteGeolocationError>(),
    Row<AcceptContact, WriteAcceptContact>(),
    Row<RejectContact, WriteRejectContact>(),
    Row<PServedUser, SipEncPServedUser>(),
    Row<PServedUserIdentity, WriteIdentity<kSipEncBadServedUserIdentityUri>>(),
    Row<PDcsLaes, WriteDcsLaes>(),
    Row<SuppressIfMatch, WriteField<&SipEntityTag::strEntityTag>>(),
    Row<ReferSub, WriteReferSub>(),
};

// Ids count from 1: the row at offset 0 must have id 1. A row left out at the end would be
// zero-filled, and its id of 0 fails the test; two swapped rows fail it as well. This turns a
// misplaced row into a build error instead of a wrong cast at run time.
static_assert(std::all_of(std::begin(kWriters), std::end(kWriters),
                          [](const WriterRow& row) { return Number(row.id) == &row - kWriters + 1; }),
              "one row for each header, in id order");

}  // namespace encoder
