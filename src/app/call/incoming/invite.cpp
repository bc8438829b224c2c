/*
 * Turns an INVITE that opens a session into a call record and feeds it to the call's state
 * machine, or refuses it with a status. TakeCall picks the line and reserves a manager, SetUpCall
 * binds address, transport and session to it, and SipDiaConnectionReqInd reads headers and offer
 * into it before the InviteInd event. These steps hand a refusal back as a status, so that
 * SipUaSetupSsnInd sends it in one place, after the manager has been given up. An Expires header
 * also leaves a timer in the call, which carries the call's id and not a pointer to it.
 */
#include "app/call/incoming/invite.h"

#include "app/call/api/local_identity.h"
#include "app/call/headers/forwarding.h"
#include "app/call/headers/parsing.h"
#include "app/call/machine/feeders.h"
#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/media/sdp.h"
#include "app/call/messages.h"
#include "app/call/reports/reports.h"
#include "app/core/global.h"
#include "app/core/line_lookup.h"
#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/ua_adaptor.h"
#include "app/headers/builder.h"
#include "app/headers/readers.h"
#include "app/headers/request_headers.h"
#include "app/headers/uri_readers.h"
#include "app/subscription/shared_appearance.h"
#include "host/entry.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/out_of_memory.h"
#include "platform/util/result.h"

namespace {

constexpr uint32_t kOutOfMemory = kSipStatusServerInternalError;
constexpr uint32_t kDirectCallLine = 0;
// RFC 3261 section 21.5.4: with every record in use, the caller is told when to try again.
constexpr uint32_t kNoRoomStatus = kSipStatusServiceUnavailable;
constexpr uint32_t kNoRoomRetrySeconds = 10;

// Only the Contact's parameters tell, so its URI is not written out as text.
bool IsIpccCall(const SipMsg& invite) {
  if (SipGetRequserUriType(invite) == SipUriType::Ipcc) return true;
  const SipContact* contact = SipGetFirstContact(invite);
  return contact != nullptr && SipGetUriTypeFromParamList(contact->pContactParams) == SipUriType::Ipcc;
}

// The alert type is set to normal before the parsers run, so that an INVITE without any ringing
// hints rings normally.
void ReadHowToRing(SipManager& call, const SipMsg& invite) {
  SipDialogManager& dialog = call.stDialogManager;
  dialog.ulAlertType = SIP_E_ALERT_NORMAL;
  SipDiaParseAlertInfo(call, invite);
  SipDiaParseCallInfo(call, invite);
  sipMngProcessCallInfoHdr(invite, {&dialog.stScaInfo, 1});
  sipDiaGetToUriType(invite, call);
  // Comes after sipDiaGetToUriType, so that an Ipcc mark in the request URI or the Contact has the
  // last word on ulToUriType.
  if (IsIpccCall(invite)) dialog.ulToUriType = SipUriType::Ipcc;
  SipDiaParsePriority(call, invite);
  // Only Require counts here: an INVITE that names 100rel merely in Supported leaves this false.
  dialog.bReliableProvisionals = SipDsmIsOptionTagInHdr(SipHdrId::Require, SipOptionTagType::Rel100, invite);
}

// P-Asserted-Identity is read only for a call whose flags ask for it, and From is the fallback
// when that fails. If From cannot be read either, the failure is logged and the call goes on.
void ReadCaller(SipManager& call, const SipMsg& invite) {
  if (call.stSgnMnr.ulFlags & SIP_D_IDENTITY_FROM_PAI) {
    const uint32_t result = SipDiaGetRemoteInfo(invite, call, SipHdrId::PAssertedIdentity);
    if (result == kOk) return;
    APP_LOG_DEBUG("No pstPAssertedID lret = %u", result);
  }
  if (const uint32_t result = SipDiaGetRemoteInfo(invite, call, SipHdrId::From); result != kOk) {
    APP_LOG_ERROR("get remoteinfo from fromheader error! Error = %u", result);
  }
}

// An INVITE without SDP is valid and only sets bNoSdpInvite. Any other failure to read the offer
// stops the call before its expiry timer is started and before the state machine hears of it;
// SetUpCall then turns it into a 488.
uint32_t ReadOffer(SipManager& call, const SipMsg& invite) {
  SipDiaSetLocalRtpIP(call);
  const uint32_t result = SipDiaReciveSdpProc(call, invite);
  call.stDialogManager.bNoSdpInvite = result == SIP_E_ERR_NO_SDP;
  if (result == kOk || result == SIP_E_ERR_NO_SDP) return kOk;
  APP_LOG_ERROR("Decode SDP failed=%u", result);
  return kFailed;
}

// RFC 3261 section 13.3.1: an INVITE whose Expires lapses before the host has answered it gets 487, and the host
// hears that the call is over.
void EndUnansweredCall(SipManager& call) {
  // The exchange takes the timer out of the call in any case, even when the call has moved past
  // kSipCalleeReq and nothing else is left to do. A posted run that finds no timer does nothing.
  if (!std::exchange(call.stDialogManager.pstInviteExpiry, nullptr) || !SipDiaIsIn(call, kSipCalleeReq)) return;
  // Copied because feeding the Reject may end the call. What follows goes by this id and no longer
  // touches `call`.
  const uint32_t id = call.ulId;
  APP_LOG_INFO("SIPDIALOG id=%#x, the invite has expired unanswered", id);
  const SipDiaEndCause cause = {kSipStatusRequestTerminated, SIP_E_REASON_BUTT};
  if (const uint32_t result = SipDiaFeed(id, {.ulEvent = SipDiaEvent::Reject, .stData = &cause}); result != kOk) {
    APP_LOG_ERROR("EsmStateProc %#08x", result);
  }
  SipMngConnectionOverProc(id, kSipStatusRequestTerminated, SIP_E_REASON_NORMAL);
}

// On the timer thread.
void InviteExpiryTimeout(uintptr_t id) try { SipMngPostAsynFunc(static_cast<uint32_t>(id), EndUnansweredCall); }
HOST_CATCH_WITH()

void WatchExpiry(SipManager& call, const SipMsg& invite) {
  const SipDeltaSeconds* expires = SipDsmGetHdrFromMsg<SipHdrId::Expires>(invite);
  if (expires == nullptr) return;
  OsTimerPtr& timer = call.stDialogManager.pstInviteExpiry;
  timer = ZELM_CreateRelTimerM(OsTimerMode::OneShot, InviteExpiryTimeout);
  if (!timer) return APP_LOG_ERROR("no timer for the expiry of the invite");
  constexpr uint32_t kMsPerSecond = 1000;
  // The limit keeps the product within 32 bits. An Expires of 3600 gives 3,600,000 ms; one of
  // 5,000,000 is cut to 4,294,967 s, about 49 days, where the plain product would wrap round to
  // 705,032,704 ms, about 8 days.
  const uint32_t seconds = std::min<uint32_t>(expires->ulDeltaSeconds, UINT32_MAX / kMsPerSecond);
  ZELM_StartRelTimer(*timer, seconds * kMsPerSecond, call.ulId);
}

uint32_t SipDiaConnectionReqInd(SipManager& call, const SipMsg& invite, const TptAddr* sender) {
  SipDiaIncomingCall incoming = {.bRmtCtrl = SipDiaParsePNotification(call, invite)};
  if (sender != nullptr) SipConvertToSipcAddr(*sender, incoming.stRemoteAddr);
  SipGetUserAgent(invite, call.stRemoteProduct);
  ReadHowToRing(call, invite);
  SipDiaParseSessionExpire(call, invite);
  ReadCaller(call, invite);
  SipUpdateLocalContactURI(invite, call.stContactEnd);
  SipGetConfParam(invite, call.stDialogManager.stConfParam, incoming.stConfParam);
  APP_LOG_INFO("notify 180 instead 183 config[%u]!", SipMngConfig().bNotify180Instead);
  SipMngProcessHistoryInfoHdr(invite, call);
  SipMngProcessDiversionHdr(invite, call);
  SIP_TRY(ReadOffer(call, invite));

  APP_LOG_INFO("SIPDIALOG id=%#x, invite request ind! RmtNum=%s", call.ulId, call.stRemoteEnd.aszURI);
  // The timer has to exist before the event is fed, because the host may answer or end the call
  // while the event is handled.
  WatchExpiry(call, invite);
  const uint32_t result = EsmStateProc(call, {.ulEvent = SipDiaEvent::InviteInd, .stData = &incoming});
  if (result != kOk) APP_LOG_ERROR("EsmStateProc %#08x", result);
  return result;
}

// The call goes on over the transport and the address family that its INVITE came by.
uint32_t AnswerFrom(SipManager& call, const TptAddr& local) {
  call.stSrvMnr.enTransport = SipConvertFromTptDTptType(local.enProtocol);
  const uint32_t family = local.enAddressType == SipHostType::Ipv6 ? SIP_E_HOST_IPV6 : SIP_E_HOST_IPV4;
  const uint32_t result = SipChooseLocalAddr(family, call.Transport(), call.stLocalAddr);
  if (result != kOk) APP_LOG_ERROR("Choose local Addr err!");
  return result;
}

// The order matters: the contact is filled from the local address first and then copied as the
// local end, so both name the same address.
void MakeDirectCall(SipManager& call) {
  SipMngFillLocalContactByAddr(call);
  call.stLocalEnd = call.stContactEnd;
  call.stDialogManager.bWithoutReg = true;
}

// Only a call on the same line can be replaced. Nothing is done to that call here: the new one
// merely notes its id and its own role. False means that no such call exists, and the INVITE is
// then refused.
bool LinkToReplacedCall(SipManager& call, SipSpConId session) {
  const SipManager* replaced = SipMngFindIf(SipMngType::Call, [&](const SipManager& other) {
    return other.Line() == call.Line() && other.ulSpConId == session;
  });
  if (replaced == nullptr) return false;
  call.stDialogManager.ulRefId = replaced->ulId;
  call.stDialogManager.ulTRRole = SipTransferRole::Replacing;
  return true;
}

// Holds the message and the info by reference, so it must not outlive the indication that it was
// built for.
struct Arrival {
  uint16_t usContext;
  SipSpConId ulSpConId;
  uint32_t ulSpTxnId;
  const SipMsg& stInvite;
  const SipUaIndInfo& stInfo;

  bool NamesNoUser() const { return SipMsgHaveRequestNumber(stInvite); }
};

// These two return 0, or the status to refuse the INVITE with.
uint32_t SetUpCall(SipManager& call, const Arrival& arrival) {
  // The address is settled before the connection is adopted, and the replaced call is linked
  // before the INVITE is read, so that the state machine sees a complete record. A failure leaves
  // the record half filled; TakeCall frees it.
  const SipUaIndInfo& info = arrival.stInfo;
  const bool isDirect = call.stContactEnd.aszURI[0] == '\0' || arrival.NamesNoUser();
  if (info.pstLocalAddr != nullptr && AnswerFrom(call, *info.pstLocalAddr) != kOk) {
    return kSipStatusTemporarilyUnavailable;
  }
  SipUaAdoptConnection(call, arrival.usContext, arrival.ulSpConId, arrival.ulSpTxnId, info);
  if (isDirect) MakeDirectCall(call);
  if (info.pstReplacedConn != nullptr && !LinkToReplacedCall(call, info.pstReplacedConn->ulSpConId)) {
    return kSipStatusServerInternalError;
  }
  SipUaGiveAsd(call, SipSuConId::None);
  // Whatever goes wrong in there, be it an unreadable offer or an event that the state machine
  // turns down, the caller gets the same 488.
  if (const uint32_t result = SipDiaConnectionReqInd(call, arrival.stInvite, info.pstPeerAddr); result != kOk) {
    APP_LOG_ERROR("SipDiaConnectionReqInd fail, Error = %u", result);
    return kSipStatusNotAcceptableHere;
  }
  return kOk;
}

uint32_t TakeCall(const Arrival& arrival) {
  const std::optional<uint32_t> line =
      arrival.NamesNoUser() ? kDirectCallLine : SipMngLookupLineId(arrival.stInvite, arrival.stInfo.pstPeerAddr);
  if (!line) {
    APP_LOG_WARNING("line not found:%#08x<->%#08x!", Number(arrival.ulSpConId), arrival.ulSpTxnId);
    return kSipStatusNotFound;
  }
  SipManager* call = SipMngAssignManager(*line, SipMngType::Call);
  if (call == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager fail, Error = %u", kFailed);
    return kNoRoomStatus;
  }
  const uint32_t id = call->ulId;
  // Guarded here as well as in SipUaSetupSsnInd, so that running out of memory during the set-up
  // still reaches the line below, which frees the manager.
  const uint32_t refusal = OrOutOfMemory(kOutOfMemory, [&] { return SetUpCall(*call, arrival); });
  // The id is compared because the call may have ended during the set-up. The record then no
  // longer belongs to it and must not be freed a second time.
  if (refusal != kOk && call->ulId == id) SipMngFreeManager(*call);
  return refusal;
}

// The session has no call, hence SipSuConId::None. Retry-After is added by status alone, so
// another refusal that used kNoRoomStatus would carry it too. If no response can be made, the
// session is ended all the same.
void Refuse(uint16_t context, SipSpConId spConId, uint32_t status) {
  const SipAppMsgPtr response = SipMngNewResponse(status);
  if (!response) APP_LOG_ERROR("create msg failed\n\n");
  if (response && status == kNoRoomStatus) {
    SipAddPlainHeader<SipHdrId::RetryAfter>(*response,
                                            {.ulDeltaSeconds = kNoRoomRetrySeconds, .ulDuration = kSipNullU32});
  }
  if (const uint32_t result = SipDiaEndSession(context, spConId, SipSuConId::None, response); result != kOk) {
    APP_LOG_ERROR("send msg failed ret(%x)\n\n", result);
  }
}

}  // namespace

void SipUaSetupSsnInd(uint16_t context, SipSpConId spConId, uint32_t spTxnId, SipMsg* invite,
                      const SipUaIndInfo& info) {
  APP_LOG_INFO("enter!");
  if (invite == nullptr) return Refuse(context, spConId, kSipStatusNotAcceptableHere);
  const uint32_t refusal = OrOutOfMemory(kOutOfMemory, [&] {
    return TakeCall({context, spConId, spTxnId, *invite, info});
  });
  if (refusal != kOk) Refuse(context, spConId, refusal);
}
