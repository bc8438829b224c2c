#include "calls.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "media.h"
#include "options.h"
#include "phone.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kDtmfMs = 160;

// The statuses that our refusals send.
struct Refusal {
  SipRejectCause cause;
  uint32_t status;
};
constexpr Refusal kRefusals[] = {
    {SIP_E_REJECT_BUSY, 486}, {SIP_E_REJECT_NOT_ACCEPTABLE, 488}, {SIP_E_REJECT_UNAVAILABLE, 480}};

// RFC 3264 section 8.4: each side that holds takes away its own sending.
constexpr uint32_t kDirections[2][2] = {
    {SIP_E_MEDIA_DIR_SENDRECV, SIP_E_MEDIA_DIR_RECVONLY},  // We do not hold; the peer does not, or does.
    {SIP_E_MEDIA_DIR_SENDONLY, SIP_E_MEDIA_DIR_INACTIVE},  // We hold.
};

// What we offer; an answer follows our own hold only, and the peer's offer does the rest.
uint32_t OfferedDirection(bool holding, const Call& call) { return kDirections[holding][call.heldByPeer]; }
uint32_t AnsweredDirection(const Call& call) { return kDirections[call.held][false]; }

std::map<uint32_t, Call> calls;
uint32_t lastAppId = 0;
std::vector<uint32_t> closing;  // Calls that are over for us, while the library still talks to the peer.

Call& AddCall(uint32_t id, Call::State state) {
  ++lastAppId;
  return calls[lastAppId] = {lastAppId, id, state};
}

uint32_t OnCallOver(uint32_t appId, uint32_t status, uint32_t) {
  const Call* call = FindCall(appId);
  if (call == nullptr) return SIP_E_OK;
  std::erase_if(closing, [](uint32_t id) { return SIP_ConnectionIsExist(id) == 0; });
  closing.push_back(call->id);
  calls.erase(appId);
  return Say("ended %u", status);
}

// The library does not report every end that we cause ourselves.
uint32_t Refuse(Call call, SipRejectCause cause, SipReasonIndex reason) {
  if (call.state != Call::State::Offered) return SIP_E_ERR_WRONG_STATE;
  const uint32_t result = SIP_RejectConnection(call.id, cause, reason);
  const auto refusal = std::ranges::find(kRefusals, cause, &Refusal::cause);
  OnCallOver(call.appId, result == SIP_E_OK && refusal != std::end(kRefusals) ? refusal->status : 0, reason);
  return result;
}

// Media that we cannot take is refused with 488.
uint32_t RefuseMedia(Call& call, uint32_t fault) {
  Refuse(call, SIP_E_REJECT_NOT_ACCEPTABLE,
         fault == SIP_E_ERR_ENCRYPTION ? SIP_E_REASON_ENCRYPTION : SIP_E_REASON_NO_CODEC);
  return fault;
}

uint32_t Reject(Call& call, const std::string&) { return Refuse(call, SIP_E_REJECT_BUSY, SIP_E_REASON_USER_BUSY); }

uint32_t HangUp(Call& call, const std::string&) {
  if (call.state == Call::State::Offered) return Reject(call, {});
  const uint32_t appId = call.appId;
  const Call::State state = call.state;
  const uint32_t result = (state == Call::State::Dialling ? SIP_AbandonConnection : SIP_TearDownConnection)(call.id);
  // The user ended it, so it is over for us now; the library's own report of its end finds it gone.
  OnCallOver(appId, 0, SIP_E_REASON_NORMAL);
  // Until the peer acknowledges our answer, the library cannot end the call; OnConnected does, once it can.
  return state == Call::State::Answered && result == SIP_E_ERR_WRONG_STATE ? uint32_t{SIP_E_OK} : result;
}

uint32_t Accept(Call& call) {
  call.state = Call::State::Answered;
  return SIP_AccpetConnection(call.appId, call.id);
}

uint32_t Answer(Call& call, const std::string&) {
  if (call.state != Call::State::Offered) return SIP_E_ERR_WRONG_STATE;
  if (const uint32_t result = SetMedia(call); result != SIP_E_OK) return RefuseMedia(call, result);
  return Accept(call);
}

// The call counts as held once the answer has come.
template <SipModifyAim Aim>
uint32_t Modify(Call& call, const std::string&) {
  constexpr bool kHolding = Aim == SIP_E_MODIFY_HOLD;
  if (const uint32_t result = SetMedia(call, OfferedDirection(kHolding, call)); result != SIP_E_OK) return result;
  const uint32_t result = SIP_ModifyConnection(call.id, Aim);
  call.modifying = result == SIP_E_OK;
  call.holdWanted = kHolding;
  return result;
}

// The peer's modification may come while ours waits to be tried again after the two crossed: ours then offers what
// follows from the peer's.
uint32_t OnModifyResult(uint32_t appId, uint32_t result, uint32_t) {
  Call* call = FindCall(appId);
  if (call != nullptr && std::exchange(call->answering, false)) {
    if (call->modifying) SetMedia(*call, OfferedDirection(call->holdWanted, *call));
  } else if (call != nullptr && std::exchange(call->modifying, false) && result == SIP_E_OK) {
    call->held = call->holdWanted;
  }
  return result == SIP_E_OK ? Say("modified") : Say("modify-failed %u", result);
}

// The library refuses what is not a DTMF digit, and sends nothing for it.
uint32_t SendDigits(Call& call, const std::string& digits) {
  for (const char& digit : digits) {
    const uint32_t result = SIP_SendINFODTMF(call.id, kDtmfMs, &digit);
    if (result == SIP_E_ERR_PARAM) return Say("error dtmf failed: %c is not a DTMF digit (0-9, *, #, A-D)", digit);
    if (result != SIP_E_OK) return result;
  }
  return SIP_E_OK;
}

uint32_t Dial(const std::string& target) {
  SipCallParam parameters{};
  parameters.enAim = options.servers.empty() ? SIP_E_CALLAIM_IP : SIP_E_CALLAIM_NORMAL;
  Copy(parameters.aszRemoteNum, target);
  return PlaceCall(parameters);
}

// An offer that we could never answer is refused before it rings.
uint32_t OnIncomingCall(const SipConnectionInfo* info) {
  Call& call = AddCall(info->ulConnectionId, Call::State::Offered);
  call.ringsUntil = Clock::now() + std::chrono::seconds(options.ringSeconds);
  Say("incoming %s", info->aszRemoteNum);
  SIP_SynAppId(call.id, call.appId);
  if (const uint32_t result = SetMedia(call); result != SIP_E_OK) {
    RefuseMedia(call, result);
    return SIP_E_OK;
  }
  SIP_AlertConnection(call.id, call.appId, SIP_E_ALERTING_RINGING, nullptr);
  if (options.autoAnswer) Accept(call);  // On the media just set: nothing can have come in between.
  return SIP_E_OK;
}

// A call that we have ended already stays ended, and one that we could not end yet ends now.
uint32_t OnConnected(uint32_t appId, const SipConnectionInfo* info) {
  Call* call = FindCall(appId);
  if (call == nullptr) {
    const bool ending = std::ranges::find(closing, info->ulConnectionId) != closing.end();
    return ending ? SIP_TearDownConnection(info->ulConnectionId) : uint32_t{SIP_E_OK};
  }
  call->state = Call::State::Answered;
  return Say("connected");
}

uint32_t OnModifyRequest(uint32_t appId, uint32_t aim, uint32_t, const SipConfParam*) {
  Call* call = FindCall(appId);
  if (call == nullptr) return SIP_E_FAILED;
  if (aim == SIP_E_MODIFY_BE_HELD || aim == SIP_E_MODIFY_BE_RETRIEVED) call->heldByPeer = aim == SIP_E_MODIFY_BE_HELD;
  if (SetMedia(*call, AnsweredDirection(*call)) != SIP_E_OK) {
    return SIP_RejectModification(call->id, SIP_E_REJECT_NOT_ACCEPTABLE);
  }
  call->answering = true;
  return SIP_AccpetModification(call->id);
}

std::string_view FirstWord(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return text.substr(0, text.find_first_of(" \r\n"));
}

// DTMF comes as application/dtmf-relay ("Signal=5" among other lines) or as application/dtmf ("5").
uint32_t OnInfo(uint32_t, const SipInfoContentType* type, const char* body) {
  constexpr std::string_view kSignal = "Signal=";
  const std::string_view subtype = type->aszSubType;
  std::string_view text = body != nullptr ? body : "";
  if (subtype == "dtmf-relay") {
    const size_t start = text.find(kSignal);
    text = start != std::string_view::npos ? text.substr(start + kSignal.size()) : std::string_view();
  } else if (subtype != "dtmf") {
    return SIP_E_OK;
  }
  const std::string_view signal = FirstWord(text);
  if (signal.empty()) return SIP_E_OK;
  return Say("dtmf %.*s", static_cast<int>(signal.size()), signal.data());
}

void FillCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnIncomingCall = OnIncomingCall;
  callbacks.pfnRemoteRing = [](uint32_t, const SipRingInfo*, const char*) { return Say("ringing"); };
  callbacks.pfnCallConnected = OnConnected;
  callbacks.pfnRemoteModifyRequest = OnModifyRequest;
  callbacks.pfnModifyResult = OnModifyResult;
  callbacks.pfnInfoMediaNotice = OnInfo;
  callbacks.pfnDtmfRefused = [](uint32_t, const char* signal, uint32_t status) {
    return Say("dtmf-refused %s %u", signal, status);
  };
  callbacks.pfnCallOver = OnCallOver;
  FillMediaCallbacks(callbacks);
}

template <uint32_t (*Action)(Call&, const std::string&)>
uint32_t OnCurrentCall(const std::string& argument) {
  Call* call = CurrentCall();
  return call != nullptr ? Action(*call, argument) : uint32_t{SIP_E_ERR_NO_CONNECTION};
}

constexpr Command kCommands[] = {
    {"call", "TARGET", "calls a number through the server, or without one user@address:port", Dial},
    {"answer", "", "answers the newest call", OnCurrentCall<Answer>},
    {"reject", "", "refuses it as busy", OnCurrentCall<Reject>},
    {"hold", "", "puts it on hold", OnCurrentCall<Modify<SIP_E_MODIFY_HOLD>>},
    {"resume", "", "takes it off hold", OnCurrentCall<Modify<SIP_E_MODIFY_RETRIEVE>>},
    {"dtmf", "DIGITS", "sends the digits in INFO requests", OnCurrentCall<SendDigits>},
    {"hangup", "", "ends it", OnCurrentCall<HangUp>},
};

// As phones do, a call that nobody answers stops ringing after a while, so that it cannot hold its room for ever.
// Returns the milliseconds until the next one that rings on should stop.
int RefuseLongRinging() {
  const Clock::time_point now = Clock::now();
  std::vector<Call> due;
  std::optional<Clock::time_point> next;
  for (const auto& [appId, call] : calls) {
    if (call.state != Call::State::Offered) continue;
    if (call.ringsUntil <= now) {
      due.push_back(call);
    } else if (!next || call.ringsUntil < *next) {
      next = call.ringsUntil;
    }
  }
  for (const Call& call : due) Refuse(call, SIP_E_REJECT_UNAVAILABLE, SIP_E_REASON_BUTT);
  // Rounded up, so that the wait does not end just before the time.
  return next ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next - now).count()) : kNothingDue;
}

void WindDown() {
  options.autoAnswer = false;
  while (Call* call = CurrentCall()) HangUp(*call, {});
}

// A cancelled call lives on until its INVITE has its final answer, which the library acknowledges.
bool IsIdle() { return std::ranges::none_of(closing, SIP_ConnectionIsExist); }

}  // namespace

const Feature kCallFeature = {
    FillCallbacks,
    kCommands,
    "incoming CALLER, ringing, connected, sending CODEC to ADDRESS:PORT, encrypted, modified, modify-failed STATUS,\n"
    "  dtmf DIGIT, dtmf-refused DIGIT STATUS, ended STATUS",
    WindDown,
    IsIdle,
    RefuseLongRinging,
};

Call* CurrentCall() { return calls.empty() ? nullptr : &calls.rbegin()->second; }

Call* FindCall(uint32_t appId) {
  const auto found = calls.find(appId);
  return found != calls.end() ? &found->second : nullptr;
}

uint32_t PlaceCall(const SipCallParam& parameters) {
  Call& call = AddCall(0, Call::State::Dialling);
  const uint32_t appId = call.appId;
  uint32_t result = SIP_SetupCall(appId, kLine, &call.id);
  const uint32_t id = call.id;
  if (result == SIP_E_OK) result = SetMedia(call);
  if (result == SIP_E_OK) result = SIP_StartCall(id, &parameters);
  if (result != SIP_E_OK) {
    SIP_UnSetupCall(id);
    calls.erase(appId);
  }
  return result;
}

uint32_t EndCall(Call& call) { return HangUp(call, {}); }
