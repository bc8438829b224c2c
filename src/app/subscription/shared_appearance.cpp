/*
 * Writes and reads the Call-Info headers of shared lines. For sending, it forms a URI from the
 * account's server and attaches either answer-after, for an intercom call, or the appearance
 * index, with a state added for a private hold. For reading, the items of the header fill the
 * caller's records position by position, and parameters that are absent mostly leave a field as
 * the caller set it. An unknown state stops the reading with an error, while an address that
 * cannot be read is only logged.
 */
#include "app/subscription/shared_appearance.h"

#include <algorithm>
#include <optional>

#include "app/call/headers/alert_info.h"
#include "app/core/targets.h"
#include "app/core/uri_text.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

// The record is part of the public interface, so its layout is fixed. A changed field that moves
// these offsets or the size stops the build here, before a host could read the wrong bytes.
static_assert(sizeof(SipScaCallInfo) == 788 && offsetof(SipScaCallInfo, aszBossNumber) == 20 &&
              offsetof(SipScaCallInfo, aszUser) == 532);

namespace {

constexpr auto kNowhere = std::string_view::npos;

struct StateToken {
  std::string_view strText;
  SipAppearanceState enState;
};

// Matched as whole text and with regard to case, so held and held-private cannot be confused and
// the order is free. Two spellings, progressing and processing, give the same state.
constexpr StateToken kStateTokens[] = {
    {"idle", SIP_E_APPEARANCE_IDLE},
    {"seized", SIP_E_APPEARANCE_SEIZED},
    {"active", SIP_E_APPEARANCE_ACTIVE},
    {"held-private", SIP_E_APPEARANCE_HELD_PRIVATE},
    {"held", SIP_E_APPEARANCE_HELD},
    {"bridge-active", SIP_E_APPEARANCE_BRIDGE_ACTIVE},
    {"progressing", SIP_E_APPEARANCE_PROGRESSING},
    {"processing", SIP_E_APPEARANCE_PROGRESSING},
    {"alerting", SIP_E_APPEARANCE_ALERTING},
    {"lock", SIP_E_APPEARANCE_LOCK},
};

// Leaves the state untouched when the text is unknown.
uint32_t SipMngConvertSCAStateType(std::string_view text, uint32_t& state) {
  const auto* token = std::ranges::find(kStateTokens, text, &StateToken::strText);
  if (token == std::end(kStateTokens)) return kFailed;
  state = token->enState;
  return kOk;
}

// The quotes of a display name stand inside those of the parameter, where they are escaped.
std::string_view DisplayNameOf(std::string_view address) {
  // The escaped quote is tried first: \"Ann\" <sip:1@h> has its closing quote at position 5, and
  // the 3 characters from position 2 give Ann. A quote that is never closed gives no name.
  for (const std::string_view quote : {"\\\"", "\""}) {
    if (!address.starts_with(quote)) continue;
    const size_t end = address.find(quote, quote.size());
    if (end != kNowhere) return address.substr(quote.size(), end - quote.size());
  }
  return {};
}

uint32_t SipMngProcessCallInfoUri(std::string_view value, SipScaCallInfo& record) {
  // Cleared first, so that an address that fails below leaves no name or user of an earlier one
  // behind.
  std::ranges::fill(record.aszDisplayName, '\0');
  std::ranges::fill(record.aszUser, '\0');
  const std::string_view address = SipMngStrRemoveQuotes(value.substr(0, SIP_D_URI_SIZE - 1));
  // With neither form present the position is npos, and the search for the bracket from there
  // finds nothing either. One test thus covers a missing URI and a missing bracket.
  const size_t open = ContainsText(address, "<sip:") ? address.find("<sip:") : address.find("<tel:");
  const size_t close = address.find('>', open);
  if (close == kNowhere) {
    APP_LOG_WARNING("can't find <sip: or <tel: from requesturi");
    return kFailed;
  }
  // Passes on what stands between the brackets: for <sip:100@h> they are at 0 and 10, which leaves
  // the 9 characters sip:100@h.
  SipMngGetUserFromURI(record.aszUser, address.substr(open + 1, close - open - 1));
  CopyText(record.aszDisplayName, DisplayNameOf(address));
  return kOk;
}

// Tells an absent parameter from an empty one. The view points into the message's own data, so it
// must not outlive the message.
std::optional<std::string_view> Parameter(const SipInfo& item, std::string_view name) {
  const SipNameValue* parameter = SipDsmGetGenericParamByName(item.pInfoParams, name);
  return parameter != nullptr ? std::optional(parameter->strValue.View()) : std::nullopt;
}

SipOriginate OriginateOf(const SipInfo& item) {
  const auto originate = Parameter(item, "originate");
  if (originate == "from") return SIP_E_ORIGINATE_FROM;
  return originate == "to" ? SIP_E_ORIGINATE_TO : SIP_E_ORIGINATE_NONE;
}

void ReadBossLine(const SipInfo& item, SipScaCallInfo& record) {
  if (const auto index = Parameter(item, "bossline-index")) record.ulBossLineIndex = LeadingDecimal<uint32_t>(*index);
  const auto number = Parameter(item, "bossnumber");
  // A number that would not fit together with its closing zero is dropped instead of cut, since a
  // shortened number would be a different one.
  if (number && number->size() < sizeof record.aszBossNumber) CopyText(record.aszBossNumber, *number);
}

uint32_t ReadItem(const SipInfo& item, SipScaCallInfo& record) {
  if (SipItems(item.pInfoParams).empty()) return kOk;
  if (const auto index = Parameter(item, "appearance-index")) {
    // The flag marks an item that names an index but no state. A state, read next, clears it again
    // while the index itself stays, so the order of these two blocks matters.
    record.bIsIndex = 1;
    record.lAppearanceIndex = index->starts_with('*') ? SIP_D_EVERY_APPEARANCE : LeadingDecimal<int32_t>(*index);
  }
  if (const auto state = Parameter(item, "appearance-state"); state && !state->empty()) {
    record.bIsIndex = 0;
    if (SipMngConvertSCAStateType(*state, record.enAppearanceState) != kOk) {
      APP_LOG_ERROR("SipMngConvertSCAStateType failed");
      return kFailed;
    }
  }
  // Both addresses fill the same two fields, so peer-uri, read last, wins. If it cannot be read,
  // the fields end up empty even after a good appearance-uri.
  for (const char* name : {"appearance-uri", "peer-uri"}) {
    if (const auto address = Parameter(item, name)) SipMngProcessCallInfoUri(*address, record);
  }
  record.enOriginate = OriginateOf(item);
  if (record.bIsIndex != 0) ReadBossLine(item, record);
  return kOk;
}

uint32_t FillServerUri(const SipAccount& account, SipUriInfo& server) {
  // The second server steps in only when the first has no domain.
  const std::string_view first = TextOf(account.astServer[0].szDomain);
  const std::string_view domain = first.empty() ? TextOf(account.astServer[1].szDomain) : first;
  if (domain.empty()) {
    APP_LOG_ERROR("0 == pstServer->szDomain[0]");
    return SIP_E_ERR_NO_SERVER;
  }
  const std::string uri = "sip:" + SipMngUriHost(domain);
  if (const uint32_t result = SipMngTargetValidityDisposal(uri, server.enScheme); result != kOk) {
    APP_LOG_ERROR("SipMngTargetValidityDisposal fail, Error = %u", result);
    return result;
  }
  CopyText(server.aszURI, uri);
  return kOk;
}

uint32_t AddCallInfo(SipAppMsg& message, const SipUriInfo& server, std::initializer_list<SipCallInfoParam> parameters) {
  const uint32_t result = SipAddCallInfo(message, server, parameters);
  if (result != kOk) APP_LOG_ERROR("SipAddCallInfo error %u", result);
  return result;
}

}  // namespace

uint32_t sipMngProgressSCACallInfoHdr(SipAppMsg& message, const SipManager& manager) {
  SipUriInfo server;
  SIP_TRY(FillServerUri(manager.stAccount, server));
  const bool isCall = manager.Type() == SipMngType::Call;
  // Tested ahead of the appearance, so an intercom call needs no valid index.
  if (isCall && manager.stDialogManager.bIntercom) return AddCallInfo(message, server, {{"answer-after", "0"}});

  const auto appearance = static_cast<int32_t>(manager.ulAppearanceIndex);
  if (appearance > SIP_D_MAX_APPEARANCE) return kFailed;
  const std::string index = std::to_string(appearance);
  if (isCall && manager.stDialogManager.ulModifyPurpose == SIP_E_MODIFY_PRIVATE_HOLD) {
    return AddCallInfo(message, server, {{"appearance-index", index}, {"appearance-state", "held-private"}});
  }
  return AddCallInfo(message, server, {{"appearance-index", index}});
}

uint32_t sipMngProcessCallInfoHdr(const SipMsg& message, std::span<SipScaCallInfo> records) {
  const SipInfoList* header = SipDsmGetHdrFromMsg<SipHdrId::CallInfo>(message);
  if (header == nullptr) return kFailed;
  const std::span<SipInfo*> items = header->Items();
  if (items.empty()) {
    APP_LOG_WARNING("pstCallInfo->ppInfo is NULL");
    return kFailed;
  }
  // Goes as far as the shorter of the two lists and stops at the first item with an unknown state;
  // records before it stay filled.
  for (size_t i = 0; i < std::min(items.size(), records.size()); ++i) SIP_TRY(ReadItem(*items[i], records[i]));
  if (items.size() >= records.size()) APP_LOG_WARNING("call-info's index info is more than max_line!return ok!");
  return kOk;
}
