/*
 * Builds and sends the two requests of a transfer. Both start from a message with our contact,
 * gain their own headers and then credentials, and go out under a freshly counted transaction id.
 * The REFER first takes over the call's settings and travels on the call's connection, with a
 * target that depends on the call's transfer role. A NOTIFY uses the connection already held by
 * the REFER manager and carries the state and status from stNotifyReq, the status translated into
 * one that a peer knows.
 */
#include "app/subscription/refer/requests.h"

#include <ucsip/api.h>
#include <ucsip/call_codes.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/core/manager_pool.h"
#include "app/core/new_message.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "app/headers/routing.h"
#include "app/headers/uri_escaping.h"
#include "app/subscription/connection.h"
#include "app/subscription/event_packages.h"
#include "host/log.h"
#include "message/encoder/encoder.h"
#include "platform/util/format.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transaction/result.h"
#include "ua/api/subscriptions.h"
#include "ua/core/queries.h"

namespace {

constexpr SipContentType kSipfrag = {SipMediaTypeKind::Message, SipMediaSubType::Sipfrag};

// Empty only when no message could be made. A contact that cannot be added is logged, and the
// request is still returned.
SipAppMsgPtr SipSubAddContactReq(const SipManager& refer, SipMethodType method) {
  SipAppMsgPtr request = SipMngNewRequest(method);
  if (!request) return {};
  if (const uint32_t result = SipAddContact(*request, refer.stContactEnd); result != kOk) {
    APP_LOG_ERROR("SipSubCreateSsnReq SipAddContact error :[0x%x] ", result);
  }
  return request;
}

// The dialog as its far end knows it: the To tag is that end's own (RFC 3891, 3). Escaped for a URI's header field.
std::optional<std::string> ReplacesValue(const SipManager& call) {
  SipString callId{};
  SipString fromTag{};
  SipString toTag{};
  bool isEarly = false;
  if (SipUaGetDialogInfoByConId(call.usUaCxtId, call.ulSpConId, call.SuConId(), callId, fromTag, toTag, isEarly) != kOk)
    return std::nullopt;
  // On a call we made, the To tag is already the far end's. On one we received, the far end sent
  // the INVITE and its tag is in From, so the two change places.
  if (!call.stDialogManager.ucIsCallOut) std::swap(fromTag, toTag);
  // The semicolons and equals signs are written escaped, because they belong to the Replaces value
  // and would otherwise be read as part of the URI. Call id abc with the far tag 1 and our tag 2
  // gives abc%3Bto-tag%3D1%3Bfrom-tag%3D2.
  return SipUriEscapeHeaderValue(callId) + "%3Bto-tag%3D" + SipUriEscapeHeaderValue(toTag) + "%3Bfrom-tag%3D" +
         SipUriEscapeHeaderValue(fromTag);
}

// Only the Refer-To is essential. A Referred-By that cannot be added is logged, and the REFER goes
// out without it.
uint32_t AddBlindTarget(SipAppMsg& request, const SipUriInfo& target, const SipManager& call) {
  SIP_TRY(SipAddReferTo(request, target));
  const uint32_t result = SipAddReferredBy(request, call.stLocalEnd);
  APP_LOG_DEBUG("SipAddReferredBy ulRet=%u, pstDiaMng->stLocalEnd:%s,pstSubMng-> stReferToEnd:%s \n", result,
                call.stLocalEnd.aszURI, target.aszURI);
  return kOk;
}

uint32_t AddAttendedTarget(SipAppMsg& request, const SipSubscribeManager& refer, SipTransferRole role) {
  // The second call, the one with the transfer's target. Its dialog is what the new call replaces,
  // so if that call or its dialog has ended there is nothing to refer to.
  const SipManager* consultation = SipMngFind(refer.ulConsultConnId, SipMngType::Call);
  const std::optional<std::string> replaces = consultation != nullptr ? ReplacesValue(*consultation) : std::nullopt;
  if (!replaces) return SIP_E_ERR_NO_CONNECTION;
  APP_LOG_DEBUG("The refer to repalce callid:%s", replaces->c_str());
  SipAddContact(request, consultation->stContactEnd);

  // The two attended roles differ in the target's second field, Require or method, and only the
  // plain one adds a Referred-By.
  const bool isPlain = role == SipTransferRole::AttendedTransferor;
  const SipUriHeader fields[] = {{"Replaces", *replaces},
                                 isPlain ? SipUriHeader{"Require", "replaces"} : SipUriHeader{"method", "INVITE"}};
  SIP_TRY(SipAddReferTo(request, refer.stReferToEnd, fields));
  if (isPlain) SipAddReferredBy(request, consultation->stLocalEnd);
  return kOk;
}

uint32_t AddTarget(SipAppMsg& request, SipSubscribeManager& refer, const SipManager& call) {
  using enum SipTransferRole;
  switch (const SipTransferRole role = call.stDialogManager.ulTRRole) {
    // This role differs from the other blind ones only in the cleared user type, then falls
    // through to the same target. A role outside the five listed, such as a transferee's, cannot
    // send a REFER.
    case BlindTransferorType4: refer.stReferToEnd.enUserType = SIP_E_USER_NONE; [[fallthrough]];
    case BlindTransferor:
    case BlindTransferorType3: return AddBlindTarget(request, refer.stReferToEnd, call);
    case AttendedTransferor:
    case AttendedTransferorType5: return AddAttendedTarget(request, refer, role);
    default: return SIP_E_ERR_WRONG_STATE;
  }
}

// The statuses of our own with which a call ends, as a peer knows them: RFC 3261 section 8.1.3.1 treats a target that
// cannot be reached as a 503; a session that we could not agree on is one that we did not accept (section 21.4.26).
struct OwnStatus {
  int32_t iOwn;
  int32_t iSip;
};

// Searched from the front by the own status. A new status of ours with which a call can end needs
// a row here, or SipStatusOf judges it by its number alone.
constexpr OwnStatus kOwnStatuses[] = {
    {kSipTxnStatusTransportError, kSipStatusServiceUnavailable},
    {SIP_E_STATUS_TLS_UNTRUSTED, kSipStatusServiceUnavailable},
    {SIP_E_STATUS_TLS_FAILED, kSipStatusServiceUnavailable},
    {SIP_E_STATUS_LINK_FAILED, kSipStatusServiceUnavailable},
    {SIP_E_STATUS_TLS_UNAVAILABLE, kSipStatusServiceUnavailable},
    {SIP_E_STATUS_MCU_ENCRYPTION, kSipStatusServiceUnavailable},
    {SIP_E_STATUS_SIZE, kSipStatusServiceUnavailable},
    {SIP_E_STATUS_ENCRYPTION, kSipStatusNotAcceptableHere},
    {SIP_E_STATUS_BANDWIDTH, kSipStatusNotAcceptableHere},
    {SIP_E_STATUS_NO_CODEC, kSipStatusNotAcceptableHere},
};

constexpr int32_t kLastSipStatus = 699;

// RFC 3515 section 2.4.5: a status of RFC 3261's classes.
int32_t SipStatusOf(uint32_t status) {
  // The table comes before the range test, so a listed status gets its pair whatever its number.
  // Of the others, 100 to 699 pass unchanged and the rest become 500; one too large for a signed
  // number turns negative and so becomes 500 as well.
  const auto own = std::ranges::find(kOwnStatuses, static_cast<int32_t>(status), &OwnStatus::iOwn);
  if (own != std::end(kOwnStatuses)) return own->iSip;
  const auto sip = static_cast<int32_t>(status);
  return sip >= kSipStatusTrying && sip <= kLastSipStatus ? sip : kSipStatusServerInternalError;
}

// RFC 3420 wants a whole line, and peers refuse less.
std::string StatusLine(uint32_t status) {
  const int32_t sip = SipStatusOf(status);
  const std::string_view phrase = SipEncDefaultReasonPhrase(sip);
  // The phrase is printed by its length, since a view need not end in a zero. A 486 gives a line
  // that starts with SIP/2.0 486, followed by the encoder's phrase.
  return FormatText("SIP/2.0 %d %.*s\r\n", sip, TEXT_ARGS(phrase));
}

}  // namespace

// The stack keeps one ASD for the whole dialog, so the REFER's must say what the call's did.
void SipSubJoinCall(SipManager& refer, const SipManager& call) {
  // These are copies, so later changes in the call do not arrive by themselves. SipSubSendRefer
  // joins again before each REFER and so picks up the current values.
  refer.stSubscribeManager.ulReaderId = call.ulId;
  refer.ulAppId = call.ulAppId;
  refer.ucSvrIndex = call.ucSvrIndex;
  refer.ulDomainAddrIdx = call.ulDomainAddrIdx;
  refer.stLocalAddr = call.stLocalAddr;
  refer.stSrvMnr.enTransport = call.Transport();
  refer.stDialogManager.bWithoutReg = call.stDialogManager.bWithoutReg;
}

uint32_t SipSubSendRefer(SipManager& refer) {
  const SipManager* call = SipMngFind(refer.stSubscribeManager.ulReaderId, SipMngType::Call);
  if (call == nullptr) return SIP_E_ERR_NO_CONNECTION;
  SipSubJoinCall(refer, *call);
  const SipSpConId session = call->ulSpConId;

  const SipAppMsgPtr request = SipSubAddContactReq(refer, SipMethodType::Refer);
  if (!request) return SIP_E_ERR_NO_MEMORY;
  SIP_TRY(AddTarget(*request, refer.stSubscribeManager, *call));
  if (!SipSubAddCredentials(*request, SipMethodType::Refer, refer, session)) return SIP_E_ERR_NO_CONNECTION;
  // Two ids are at work: the call's connection carries the request, while the manager's own id
  // stands for the REFER. Counting up first gives a repeat after a challenge its own transaction.
  return SipUaSetupRefOnConReq(refer.usUaCxtId, session, refer.SuConId(), ++refer.ulSuTxnId, *request);
}

uint32_t SipSubSendProgress(SipManager& refer) {
  const SipNotifyReq progress = refer.stSubscribeManager.stNotifyReq;
  // Recorded before any step that can fail, because the machine goes by it when a response
  // arrives.
  refer.stSubscribeManager.ucNotifyState = progress.ulSubState;

  const SipAppMsgPtr request = SipSubAddContactReq(refer, SipMethodType::Notify);
  if (!request) return SIP_E_ERR_NO_MEMORY;
  // RFC 6665 section 4.1.3: a reason goes only with the end, and a time only with a subscription that goes on.
  const bool ends = progress.ulSubState == SipSubStateType::Terminated;
  // For Terminated the reason is passed and the time is given as kSipNullU32, meaning none; for
  // any other state it is the other way round.
  SipAddSubscriptionState(*request, progress.ulSubState, ends ? std::optional(progress.enEndReason) : std::nullopt,
                          ends ? kSipNullU32 : progress.ulExpires, kSipNullU32);
  // Left out for a call made without registration, a setting that SipSubJoinCall took over from
  // the call.
  if (!refer.stDialogManager.bWithoutReg) SipAddServerAddr(*request, refer);
  SipAddEvent(*request, SIP_E_EVENT_TYPE_REFER);
  SipAddBody(*request, kSipfrag, StatusLine(progress.ulStatus));
  if (!SipSubAddCredentials(*request, SipMethodType::Notify, refer, refer.ulSpConId)) return SIP_E_ERR_NO_CONNECTION;
  return SipUaNotifySubReq(refer.usUaCxtId, refer.ulSpConId, refer.SuConId(), ++refer.ulSuTxnId, *request);
}
