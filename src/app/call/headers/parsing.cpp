/*
 * Turns headers of a received message into fields of the call: ring kind, automatic answer,
 * urgency, session timer and the peer's identity. The readers mostly leave a field alone when
 * their header is absent, so what an earlier reader set survives. Alert-Info and Call-Info both
 * write the automatic answer and its delay, so whichever is read later has the last word.
 */
#include "app/call/headers/parsing.h"

#include "app/call/messages.h"
#include "app/headers/readers.h"
#include "app/headers/uri_readers.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

struct RingKind {
  std::string_view strInfo;
  SipAlertType enType;
};

// Compared exactly, case included. A value found neither here nor as "alert-autoanswer" is taken
// for the name of a ring tone.
constexpr RingKind kRingKinds[] = {
    {"alert-internal", SIP_E_ALERT_INTERNAL}, {"pattern1", SIP_E_ALERT_INTERNAL},
    {"alert-external", SIP_E_ALERT_EXTERNAL}, {"pattern2", SIP_E_ALERT_EXTERNAL},
    {"alert-silence", SIP_E_ALERT_SILENT},    {"alert-huntgroup", SIP_E_ALERT_HUNT_GROUP},
};

// The type and the name are set together: SIP_E_ALERT_NAMED tells the reader of `ulAlertType` that
// `aszRingName` counts.
void NameRingTone(SipDialogManager& dialog, std::string_view name) {
  dialog.ulAlertType = SIP_E_ALERT_NAMED;
  CopyText(dialog.aszRingName, name);
}

// Some servers put the bare name of a ring tone where the URI belongs. The blanks around it are no part of it.
void ReadMalformedAlertInfo(SipDialogManager& dialog, const SipMsg& invite) {
  const SipDecFailItem* failed = SipDsmGetDecFailHdrFromMsg(SipHdrId::AlertInfo, invite);
  if (failed == nullptr) return;
  std::string_view line = TextOf(SipSmView(failed->pstrHdrLine));
  // A raw line "Alert-Info: chime" with its line end is first cut at the CR or LF, then after the
  // colon, then trimmed, which leaves "chime".
  line = line.substr(0, line.find_first_of("\r\n"));
  NameRingTone(dialog, TrimText(line.substr(line.find(':') + 1)));
  APP_LOG_DEBUG("pstManager->unManager.stDialogManager.ulAlertType %u ,%s", dialog.ulAlertType, dialog.aszRingName);
}

void ReadRingKind(SipDialogManager& dialog, const SipNameValue* info) {
  if (info == nullptr) {
    APP_LOG_WARNING("SipDsmGetGenericParamByName info failed");
    return;
  }
  // Asks for an automatic answer and leaves the ring kind unchanged.
  if (info->strValue.View() == "alert-autoanswer") {
    dialog.ulAutoAnswer = true;
    return;
  }
  for (const RingKind& kind : kRingKinds) {
    if (kind.strInfo != info->strValue.View()) continue;
    dialog.ulAlertType = kind.enType;
    return;
  }
  NameRingTone(dialog, info->strValue);
}

// Three cases: no parameter means a delay of 0, a number such as "5" means a delay of 5, and a
// parameter without a value withdraws the automatic answer.
void ReadAnswerDelay(SipDialogManager& dialog, const SipNameValue* delay) {
  if (delay == nullptr) {
    dialog.ulAutoAnswerDelay = 0;
    APP_LOG_WARNING("SipDsmGetGenericParamByName delay failed");
  } else if (delay->strValue.Empty()) {
    dialog.ulAutoAnswer = false;
    APP_LOG_WARNING("SipDsmGetGenericParamByName delay ,but no value");
  } else {
    dialog.ulAutoAnswerDelay = LeadingDecimal<uint32_t>(delay->strValue);
  }
}

uint32_t ReadRemoteUri(const SipMsg& message, SipManager& call, const SipAddrSpec& uri) {
  SipDialogManager& dialog = call.stDialogManager;
  // A URI without a user number cannot name the peer, so the Contact stands in when it has a user
  // part. The domain flag is then raised only for a call with `bWithoutReg`, and otherwise keeps
  // its old value.
  if (SipGetUserNumber(uri) == "" && SipContactHasUserInfo(message)) {
    if (dialog.bWithoutReg) dialog.bRemoteIsDomainUri = true;
    return SipGetContactURI(message, call.stRemoteEnd);
  }
  dialog.bRemoteIsDomainUri = SipIsDomainURI(uri);
  SIP_TRY(SipFillUriInfoByUri(uri, call.stRemoteEnd));
  // For a tel URI the bare phone number replaces the text in `aszURI`, so this has to follow the
  // fill.
  if (uri.AsTelUri() != nullptr) CopyText(call.stRemoteEnd.aszURI, *SipGetPhoneNumberFromTelURI(uri, true));
  return kOk;
}

SipRefresherRole RoleOf(SipRefresher refresher) {
  switch (refresher) {
    case SipRefresher::Uac: return SIP_E_REFRESHER_UAC;
    case SipRefresher::Uas: return SIP_E_REFRESHER_UAS;
    default: return SIP_E_REFRESHER_NONE;
  }
}

}  // namespace

// A missing header and an unknown value both clear `bRmtCtrl`, so a value from earlier does not
// linger; the unknown one is logged as well.
bool SipDiaParsePNotification(SipManager& call, const SipMsg& invite) {
  const auto notification = SipDiaGetPNotification(invite);
  const bool asked = notification == "caller-control";
  if (notification && !asked) APP_LOG_DEBUG("Exception");
  return call.stDialogManager.bRmtCtrl = asked;
}

void SipDiaParseAlertInfo(SipManager& call, const SipMsg& invite) {
  const SipInfoParam* first = SipFirstItem(SipDsmGetHdrFromMsg<SipHdrId::AlertInfo>(invite));
  if (first == nullptr) {
    APP_LOG_DEBUG("No Alert info header!");
    // A header that could not be decoded is not found by the lookup above, so its raw line is
    // tried before giving up.
    return ReadMalformedAlertInfo(call.stDialogManager, invite);
  }
  // The order matters: "info" may switch the automatic answer on, and a "delay" without a value
  // must be able to switch it off again.
  ReadRingKind(call.stDialogManager, SipDsmGetGenericParamByName(first->pGenericParam, "info"));
  ReadAnswerDelay(call.stDialogManager, SipDsmGetGenericParamByName(first->pGenericParam, "delay"));
}

void SipDiaParseCallInfo(SipManager& call, const SipMsg& invite) {
  const SipInfo* first = SipFirstItem(SipDsmGetHdrFromMsg<SipHdrId::CallInfo>(invite));
  if (first == nullptr) return;
  const SipNameValue* delay = SipDsmGetGenericParamByName(first->pInfoParams, "answer-after");
  if (delay == nullptr) {
    APP_LOG_WARNING("SipDsmGetGenericParamByName answer-after failed");
  } else if (delay->strValue.Empty()) {
    // Unlike the delay in Alert-Info, an empty value here changes neither the automatic answer nor
    // its delay.
    APP_LOG_ERROR("SipDsmGetGenericParamByName answer-after ,but no value");
  } else {
    call.stDialogManager.ulAutoAnswer = true;
    call.stDialogManager.ulAutoAnswerDelay = LeadingDecimal<uint32_t>(delay->strValue);
  }
}

void sipDiaGetToUriType(const SipMsg& invite, SipManager& call) {
  if (invite.pTo == nullptr) {
    APP_LOG_DEBUG("The SipMsg has not To Header!");
    return;
  }
  const SipUri* uri = invite.pTo->uri.AsSipUri();
  // Only the first URI parameter is looked at: "intercom=true" counts when it leads, but not
  // behind another parameter. A To that is not a SIP URI has none and changes nothing.
  const SipNameValue* first = uri != nullptr ? SipFirstItem(uri->pUriParams) : nullptr;
  if (first == nullptr || first->strValue.View() != "true") return;
  if (first->strName.View() == "intercom") call.stDialogManager.ulToUriType = SipUriType::Intercom;
  if (first->strName.View() == "paging") call.stDialogManager.ulToUriType = SipUriType::Paging;
}

void SipDiaParsePriority(SipManager& call, const SipMsg& invite) {
  // The flag is only ever raised here; another priority does not clear it.
  if (SipGetPriority(invite) == SipPriorityType::Emergency) call.stDialogManager.bEmergency = true;
}

void SipDiaParseSessionExpire(SipManager& call, const SipMsg& message) {
  SipDialogManager& dialog = call.stDialogManager;
  const SipSessionExpires* expires = SipDsmGetHdrFromMsg<SipHdrId::SessionExpires>(message);
  if (expires == nullptr) {
    APP_LOG_WARNING("SipDsmGetHdrFromMsg HEADER_TYPE_SESSION_EXPIRES failed");
    // The interval is kept and only the refresher is cleared. The answer to a challenged UPDATE
    // relies on this when it tests the interval for 0.
    dialog.ulRefresher = SIP_E_REFRESHER_NONE;
    return;
  }
  // "1800;refresher=uac" gives 1800 and SIP_E_REFRESHER_UAC; without the refresher parameter the
  // role is SIP_E_REFRESHER_NONE.
  dialog.ulSessionExpires = expires->lDeltaSecs;
  dialog.ulRefresher = RoleOf(expires->iRefresher);
  APP_LOG_INFO("SipDsmGetHdrFromMsg HEADER_TYPE_SESSION_EXPIRES expire %u, iRefresher %u", dialog.ulSessionExpires,
               dialog.ulRefresher);
}

uint32_t SipDiaGetRemoteInfo(const SipMsg& message, SipManager& call, SipHdrId header) {
  if (header == SipHdrId::PAssertedIdentity) return SipGetPAIHeaderInfo(message, call.stRemoteEnd, call.stAssertedEnd);
  // Whatever is neither P-Asserted-Identity nor From is read as To.
  const SipNameAddr* party = header == SipHdrId::From ? message.pFrom : message.pTo;
  if (party == nullptr) {
    APP_LOG_ERROR("No From header! ");
    return kFailed;
  }
  if (const uint32_t result = ReadRemoteUri(message, call, party->uri); result != kOk) {
    APP_LOG_ERROR("SipFillUriInfoByUri %#08x", result);
    return result;
  }
  // Copied after the URI has been read, so a display name in this header wins over one that
  // reading the URI may have stored.
  if (party->pstrDisplayName != nullptr) {
    CopyText(call.stRemoteEnd.aszDisplayName, *party->pstrDisplayName);
    APP_LOG_DEBUG("pstManager->stRemoteEnd.aszDisplayName %s", call.stRemoteEnd.aszDisplayName);
  }
  return kOk;
}
