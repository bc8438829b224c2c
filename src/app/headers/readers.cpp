/*
 * Picks single headers out of a parsed message and hands their content to the caller. A reader
 * takes a null pointer as the header's absence, and otherwise copies fields out, returns a plain
 * value or returns a view. The views from SipGetServerHdrText and SipGetWarningText point into the
 * message, so they must not be used once it is gone. The readers do not depend on each other and
 * can be called in any order.
 */
#include "app/headers/readers.h"

#include "app/core/uri_text.h"
#include "app/headers/uri_readers.h"
#include "host/log.h"
#include "message/model/equality.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr uint32_t kFtpWarning = 390;
constexpr uint32_t kLdapWarning = 391;
constexpr size_t kLongestDirectoryText = 512;
constexpr size_t kLongestReasonText = 255;
constexpr std::string_view kConveneTag = "ConveneConference";

// Registrars may add or drop parameters, so only user, host and port count.
bool IsSameBinding(const SipAddrSpec& a, const SipAddrSpec& b) {
  // A URI that is not a SIP one gives null and matches nothing. The ports are compared as parsed:
  // no default is filled in here for a missing one.
  const SipUri* first = a.AsSipUri();
  const SipUri* second = b.AsSipUri();
  return first != nullptr && second != nullptr &&
         first->stUserInfo.strUser.View() == second->stUserInfo.strUser.View() &&
         first->stHostPort.iPort == second->stHostPort.iPort &&
         SipDsmIsHostEqual(first->stHostPort.stHost, second->stHostPort.stHost);
}

}  // namespace

void SipGetCallID(SipManager& manager, const SipMsg& message) {
  APP_LOG_DEBUG("get callid info now!!");
  // Each of the three values is taken on its own: a missing one leaves what the manager had, and
  // the others are still copied.
  if (message.pCallID != nullptr && !message.pCallID->strCallId.Empty()) {
    CopyText(manager.aszCallId, message.pCallID->strCallId);
  } else {
    APP_LOG_ERROR("No CallID string!!");
  }
  if (message.pFrom != nullptr && !message.pFrom->strTag.Empty()) {
    CopyText(manager.aszFromTag, message.pFrom->strTag);
  } else {
    APP_LOG_ERROR("No from tag string!!");
  }
  if (message.pCseq != nullptr) manager.ulCseq = message.pCseq->iSequence;
}

uint32_t SipGetEUAAddrInfo(const SipMsg& response, SipEUAAddrInfo& addresses) {
  const SipWarningList* warnings = SipDsmGetHdrFromMsg<SipHdrId::Warning>(response);
  if (warnings == nullptr) {
    APP_LOG_DEBUG("Waring Header not exist!");
    return SIP_E_ERR_ABSENT;
  }
  if (warnings->Items().empty()) {
    APP_LOG_ERROR("pWarning->iNoOfWarning=0x%x invalid", warnings->iNoOfWarning);
    return SIP_E_ERR_EMPTY_HEADER;
  }
  for (const SipWarningValue* warning : warnings->Items()) {
    const bool isFtp = warning->iWarnCode == kFtpWarning;
    // Reading ends at the first other code or over-long text, and what was taken before stays:
    // with 390, 399, 391 only the FTP server is found. The length includes the quotes, so 512
    // passes and 513 ends the loop. The result is kOk even when nothing was taken, so the caller
    // has to look at the two optionals.
    if (warning->strWarnText.iLength > kLongestDirectoryText || (!isFtp && warning->iWarnCode != kLdapWarning)) break;
    APP_LOG_DEBUG("%s", isFtp ? "warning 390 FTP" : "warning 391 LDAP");
    (isFtp ? addresses.strFtp : addresses.strLdap) = SipMngStrRemoveQuotes(warning->strWarnText);
  }
  return kOk;
}

uint32_t SipGetMinSE(const SipMsg& message, uint32_t& seconds) {
  const SipMinSE* minimum = SipDsmGetHdrFromMsg<SipHdrId::MinSe>(message);
  if (minimum == nullptr) {
    APP_LOG_ERROR("no minse header!!!");
    return SIP_E_ERR_ADD_HEADER;
  }
  seconds = minimum->lDeltaSecs;
  return kOk;
}

// RFC 3261 section 10.2.4: our own binding's expires parameter, then the Expires header. Without either, the first
// binding that names a lifetime, as registrars that list only ours do.
uint32_t SipGetExpireValue(const SipMsg& message, const SipUriInfo& ownContact, uint32_t& seconds) {
  const SipContactList* contacts = SipDsmGetHdrFromMsg<SipHdrId::Contact>(message);
  const SipContact* first = nullptr;
  const SipContact* ours = nullptr;
  SipParsedUri own(ownContact.WireText());
  for (const SipContact* contact : SipItems(contacts)) {
    // Zero counts as no lifetime too, so our own binding with expires=0 is passed over, and the
    // Expires header or another binding decides.
    if (contact->ulExpires == 0 || contact->ulExpires == kSipNullU32) {
      APP_LOG_WARNING("not exipre in contact!");
      continue;
    }
    if (first == nullptr) first = contact;
    if (own.Result() == kOk && IsSameBinding(contact->uri, own.Uri())) {
      ours = contact;
      break;
    }
  }
  // Another binding with 60, ours with 3600 and an Expires of 1800 give 3600. If ours names no
  // lifetime, the result is 1800, and without an Expires header as well it is 60.
  if (ours != nullptr) {
    seconds = ours->ulExpires;
    return kOk;
  }
  if (const SipDeltaSeconds* expires = SipDsmGetHdrFromMsg<SipHdrId::Expires>(message)) {
    seconds = expires->ulDeltaSeconds;
    return kOk;
  }
  if (first == nullptr) return contacts == nullptr ? uint32_t{SIP_E_ERR_UNSUPPORTED} : kFailed;
  seconds = first->ulExpires;
  return kOk;
}

std::string_view SipGetServerHdrText(const SipMsg& message) {
  const SipServerVal* first = SipFirstItem(SipDsmGetHdrFromMsg<SipHdrId::Server>(message));
  return first != nullptr ? SipSmView(first->pstrProduct) : "";
}

uint32_t SipGetUserAgent(const SipMsg& message, SipPeerProduct& product) {
  const SipServerValList* values = SipDsmGetHdrFromMsg<SipHdrId::UserAgent>(message);
  if (values == nullptr) values = SipDsmGetHdrFromMsg<SipHdrId::Server>(message);
  if (values == nullptr) {
    APP_LOG_WARNING("User agent not found");
    return kFailed;
  }
  // Cleared only now, so that a message with neither header leaves the caller's record as it was.
  product = {};
  for (const SipServerVal* value : values->Items()) {
    if (value->pstrProduct != nullptr && AppendText(product.aszProducts, *value->pstrProduct))
      AppendText(product.aszProducts, " ");
    // Version and comment are not tied to the last name: Foo/1.0 followed by a bare Bar gives both
    // names, and the version is still 1.0.
    if (value->pstrVersion != nullptr) CopyText(product.aszVersion, *value->pstrVersion);
    if (value->pstrComment != nullptr) CopyText(product.aszComment, *value->pstrComment);
  }
  return kOk;
}

std::optional<std::string_view> SipGetWarningText(const SipMsg& message) {
  const SipWarningValue* first = SipDsmGetTopHdrItemFromMsg<SipHdrId::Warning>(message);
  if (first == nullptr) return std::nullopt;
  return first->strWarnText;
}

void SipGetReasonCause(const SipMsg& message, SipReasonCause& reason) {
  for (const SipReasonValue* value : SipItems(SipDsmGetHdrFromMsg<SipHdrId::Reason>(message))) {
    // An entry without parameters is passed over: in "SIP, Q.850;cause=16" the cause comes from
    // the second.
    if (SipItems(value->pParams).empty()) continue;
    if (const SipNameValue* cause = SipDsmGetGenericParamByName(value->pParams, "cause")) {
      reason.ulCause = LeadingDecimal<uint32_t>(cause->strValue);
      APP_LOG_DEBUG("Get the cause[%u]", reason.ulCause);
    }
    if (const SipNameValue* text = SipDsmGetGenericParamByName(value->pParams, "text")) {
      reason.strText = text->strValue.View().substr(0, kLongestReasonText);
    }
    // Ends at the first entry with parameters, even if it has neither cause nor text; `reason`
    // then stays unchanged.
    return;
  }
}

SipPriorityType SipGetPriority(const SipMsg& message) {
  const SipPriority* priority = SipDsmGetHdrFromMsg<SipHdrId::Priority>(message);
  return priority != nullptr ? priority->iPriority : SipPriorityType::None;
}

bool SipDiaParsePEarlyMedia(const SipMsg& message) {
  const SipEarlyMediaList* values = SipDsmGetHdrFromMsg<SipHdrId::PEarlyMedia>(message);
  if (values == nullptr) {
    APP_LOG_DEBUG("SipDiaParsePEarlyMedia: no PEarlyMedia Hdr!");
    return false;
  }
  for (const SipEarlyMedia* value : values->Items()) {
    // A single None or Inactive is enough for a refusal, whatever the other values are.
    if (value->iEarlyMedia != SipEarlyMediaType::None && value->iEarlyMedia != SipEarlyMediaType::Inactive) continue;
    APP_LOG_DEBUG("SipDiaParsePEarlyMedia: iPEarlyMediaType[%d] INVALID or INACTIVE!", Number(value->iEarlyMedia));
    return false;
  }
  return true;
}

bool SipQueryUnSupportedConvene(const SipMsg& message) {
  for (const SipOptionTag* tag : SipItems(SipDsmGetHdrFromMsg<SipHdrId::Unsupported>(message))) {
    const std::string_view text = SipSmView(tag->pstrOptionTag);
    // The tag has to be a beginning of kConveneTag, not the other way round: Convene and
    // ConveneConference match, ConveneConference2 does not. An empty tag is ruled out first,
    // because every text starts with it.
    if (text.empty() || !kConveneTag.starts_with(text)) continue;
    APP_LOG_DEBUG("unsupport other head %.*s", TEXT_ARGS(text));
    return true;
  }
  return false;
}
