/*
 * Reads from a message how a call was forwarded and why it rings or ends, and leaves the result in
 * the call's dialog fields. History-Info and Diversion each replace their stored list when the
 * header is present, and leave it as it was when absent. Either can set `bForWardForbiden`, but
 * only History-Info also drops its list then. Reason texts become flags or a call to the host.
 */
#include "app/call/headers/forwarding.h"

#include <ucsip/call.h>

#include <algorithm>

#include "app/core/uri_text.h"
#include "app/headers/readers.h"
#include "app/headers/uri_readers.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/text.h"

namespace {

constexpr std::string_view kInhibited = "diversion-inhibited";
// Parameters after the fifth are not looked at, not even for the inhibiting marker.
constexpr size_t kMostParameters = 5;
// Leaves room for the terminating zero in a buffer of SIP_D_NAME_SIZE.
constexpr size_t kLongestText = SIP_D_NAME_SIZE - 1;
constexpr size_t kLongestParameterName = 63;

// A view into the message's own list, not a copy, so it must not outlive the message. With a limit
// of 5, a list of 8 gives its first 5 and a list of 3 gives 3.
template <typename List>
auto FirstItems(const List* list, size_t most) {
  const auto items = SipItems(list);
  return items.first(std::min(items.size(), most));
}

std::string Bounded(std::string_view text, size_t longest = kLongestText) {
  return std::string(text.substr(0, longest));
}

bool HasInhibitingParameter(const SipHistoryInfo& entry) {
  return std::ranges::any_of(FirstItems(entry.pParams, kMostParameters), [](const SipNameValue* parameter) {
    return ContainsText(parameter->strName, kInhibited);
  });
}

// Entries read before the marker are dropped as well, so a forbidden call shows no partial
// history.
void Inhibit(SipDialogManager& dialog) {
  dialog.bForWardForbiden = true;
  dialog.stHistoryInfoList.clear();
}

// Both parts must be present. The blank is looked for escaped and plain, since the URI text may
// hold either.
bool NamesMpnService(std::string_view uri) {
  return ContainsText(uri, "Reason") && (ContainsText(uri, "mpn%20service") || ContainsText(uri, "mpn service"));
}

// A text stands for a keyword that the stack does not know.
template <typename Kind>
void ReadKeyword(Kind kind, const SipString* text, SipDiversionParamInfo& info) {
  // With no text, `ulValue` is the number of the known keyword. With a text such as
  // "diversion-inhibited" it is that of Other, and the text itself is kept for the caller to
  // search.
  info.strText = Bounded(SipSmView(text));
  info.ulValue = static_cast<uint32_t>(info.strText.empty() ? kind : Kind::Other);
}

SipDiversionParamInfo ReadParameter(const SipDiversionParam& parameter) {
  SipDiversionParamInfo info{.enType = parameter.iParamType};
  switch (parameter.iParamType) {
    case SipDiversionParamType::Reason:
      ReadKeyword(parameter.stReason.iReason, parameter.stReason.pstrReason, info);
      break;
    case SipDiversionParamType::Privacy:
      ReadKeyword(parameter.stPrivacy.iPrivacy, parameter.stPrivacy.pstrPrivacy, info);
      break;
    case SipDiversionParamType::Screen:
      ReadKeyword(parameter.stScreen.iScreen, parameter.stScreen.pstrScreen, info);
      break;
    case SipDiversionParamType::Counter: info.ulValue = parameter.ulCounter; break;
    case SipDiversionParamType::Limit: info.ulValue = parameter.ulLimit; break;
    case SipDiversionParamType::Other:
      info.strText = Bounded(parameter.stExtParam.strName, kLongestParameterName);
      info.strGenericValue = Bounded(parameter.stExtParam.strValue);
      break;
    // A type not handled above is stored as None, so the entry still gets one record for each
    // parameter read.
    default: info.enType = SipDiversionParamType::None;
  }
  return info;
}

}  // namespace

void SipMngProcessHistoryInfoHdr(const SipMsg& message, SipManager& call) {
  SipDialogManager& dialog = call.stDialogManager;
  const auto entries = FirstItems(SipDsmGetHdrFromMsg<SipHdrId::HistoryInfo>(message), SIP_D_MAX_FORWARDS);
  if (entries.empty()) return;
  dialog.stHistoryInfoList.clear();
  for (const SipHistoryInfo* entry : entries) {
    SipUriInfo party;
    if (const std::string_view name = SipSmView(entry->pstrDisplayName); !name.empty()) {
      APP_LOG_INFO("HistoryInfo DisplayName=[%.*s],len=%zu", TEXT_ARGS(name), name.size());
      // A name that is too long is left out rather than cut, and its entry is still read.
      if (name.size() < kLongestText) CopyText(party.aszDisplayName, name);
    }
    // One unreadable URI ends the reading, and the entries before it stay in the list. Diversion
    // differs: it skips the bad item and goes on.
    if (const uint32_t result = SipFillUriInfoByUri(entry->uri, party); result != kOk) {
      APP_LOG_ERROR("Fill FWDUriInfo ByUri Error = %#08x", result);
      return;
    }
    // The first of these markers ends the list.
    if (ContainsText(party.aszURI, kInhibited)) return Inhibit(dialog);
    // Overwritten by each entry that gets this far. A true value ends the loop, so a later entry
    // cannot clear it.
    dialog.bSCAMpnForWard = NamesMpnService(party.aszURI);
    if (dialog.bSCAMpnForWard) {
      APP_LOG_INFO("bSCAMpnForWard is QEM_TRUE;");
      return dialog.stHistoryInfoList.clear();
    }
    // Tested after the URI, so an entry with both the service text and this parameter counts as
    // the service and does not forbid forwarding.
    if (HasInhibitingParameter(*entry)) return Inhibit(dialog);
    dialog.stHistoryInfoList.push_back(std::move(party));
  }
}

void SipMngProcessDiversionHdr(const SipMsg& message, SipManager& call) {
  SipDialogManager& dialog = call.stDialogManager;
  const auto items = FirstItems(SipDsmGetHdrFromMsg<SipHdrId::Diversion>(message), SIP_D_MAX_FORWARDS);
  if (items.empty()) return;
  dialog.stDiversionList.clear();
  for (const SipDiversion* item : items) {
    SipDiversionEntry entry{.strDisplayName = Bounded(SipSmView(item->pstrDisplayName))};
    if (const uint32_t result = SipFillUriInfoByUri(item->uri, entry.stUri); result != kOk) {
      APP_LOG_ERROR("SipDiaGetHistofyInfo   %#08x", result);
      continue;
    }
    for (const SipDiversionParam* parameter : FirstItems(item->pDiversionParams, kMostParameters)) {
      const SipDiversionParamInfo& info = entry.astParams.emplace_back(ReadParameter(*parameter));
      // Accumulates, so a later parameter cannot take the mark back. Only a Reason counts, and the
      // list is kept, unlike in History-Info.
      dialog.bForWardForbiden |= info.enType == SipDiversionParamType::Reason && ContainsText(info.strText, kInhibited);
    }
    dialog.stDiversionList.push_back(std::move(entry));
  }
}

void SipMngProcessReasonHdr(const SipMsg& message, SipManager& call) {
  SipReasonCause reason;
  SipGetReasonCause(message, reason);
  const std::string_view text = reason.strText;
  SipDialogManager& dialog = call.stDialogManager;
  // The quotes are removed for this comparison alone, so the text matches with or without them.
  // The texts below are compared with their quotes, and only "Call completed elsewhere" ignores
  // case.
  if (SipMngStrRemoveQuotes(text) == "user busy") {
    dialog.bRmtBusy = true;
  } else if (text == "\"Pin-Code\"") {
    HostNotify(&SipCallFnS::pfnPinCodeRequest, call.ulAppId, 1u);
  } else if (EqualsNoCase(text, "\"Call completed elsewhere\"") ||
             EqualsNoCase(text, "\"202 Call completed elsewhere\"")) {
    dialog.bCallCompletedElsewhere = true;
  } else if (text == "\"Paging\"") {
    dialog.bRmtPaging = true;
  } else if (!text.empty()) {
    APP_LOG_WARNING("Unknown end!");
  }
}
