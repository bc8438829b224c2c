/*
 * The constructor fills the library's host slots so that calls run by themselves. Dial and Answer
 * each add an entry to `calls`, whose index is the handle given to the library. The slots use that
 * handle to find the entry again, open or close its channel and mark it connected or over, and the
 * counts are taken from those marks.
 */
#include "support/automatic_host.h"

#include <algorithm>

#include "platform/util/text.h"
#include "support/allocation_scope.h"
#include "support/call_rig.h"

namespace {

constexpr size_t kMaxCalls = 100000;

}  // namespace

AutomaticHost::AutomaticHost(LibraryRig& library) {
  auto& number = library.config->astAccount[0].aszNumber;
  if (TextOf(number).empty()) CopyText(number, "service");
  CopyText(target_.aszRemoteNum, "service@" + library.peer.HostPort());
  caps_.Pcma().Pcmu().Dtmf();
  // Room is taken up front, so adding a call within a slot needs no memory and the references held
  // by Dial and Answer stay valid, as long as there are no more than 100000 calls.
  calls.reserve(kMaxCalls);

  TestHost& host = library.host;
  AnswerMediaQuestions(host);
  host.On<&SipCallFnS::pfnOpenChannelRequest>([this](uint32_t appId) { return SIP_OpenLogicChannel(calls[appId].id); });
  host.On<&SipCallFnS::pfnCloseChannelRequest>([this](uint32_t appId) {
    if (appId < calls.size()) SIP_CloseLogicChannel(calls[appId].id);
  });
  host.On<&SipCallFnS::pfnIncomingCall>([this](const SipConnectionInfo* info) { Answer(info->ulConnectionId); });
  host.On<&SipCallFnS::pfnCallConnected>(
      [this](uint32_t appId, const SipConnectionInfo*) { calls[appId].connected = true; });
  host.On<&SipCallFnS::pfnCallOver>([this](uint32_t appId, uint32_t, uint32_t) {
    if (appId < calls.size()) calls[appId].over = true;
  });
}

void AutomaticHost::Dial() {
  const auto appId = static_cast<uint32_t>(calls.size());
  Call& call = calls.emplace_back();
  // Even if the caller stands in a fixture's scope, what the library allocates from here on counts
  // as its own and may be failed.
  const AllocationScope scope(AllocationScope::kLibrary);
  if (SIP_SetupCall(appId, 0, &call.id) != SIP_E_OK || SIP_SetLocalCap(call.id, caps_.get(), 0) != SIP_E_OK ||
      SIP_StartCall(call.id, &target_) != SIP_E_OK) {
    SIP_UnSetupCall(call.id);
    call.over = true;
  }
}

void AutomaticHost::Answer(uint32_t id) {
  const auto appId = static_cast<uint32_t>(calls.size());
  Call& call = calls.emplace_back(Call{id});
  SIP_SynAppId(id, appId);
  SIP_AlertConnection(id, appId, SIP_E_ALERTING_RINGING, nullptr);
  if (SIP_SetLocalCap(id, caps_.get(), 0) != SIP_E_OK || SIP_AccpetConnection(appId, id) != SIP_E_OK) {
    SIP_RejectConnection(id, SIP_E_REJECT_NOT_ACCEPTABLE, SIP_E_REASON_NO_CODEC);
    call.over = true;
  }
}

void AutomaticHost::HangUp(Call& call) {
  const AllocationScope scope(AllocationScope::kLibrary);
  SIP_TearDownConnection(call.id);
  call.over = true;
}

size_t AutomaticHost::ConnectedCount() const { return std::ranges::count(calls, true, &Call::connected); }

// Includes calls that are not yet connected, since `over` starts out false.
size_t AutomaticHost::OpenCount() const { return std::ranges::count(calls, false, &Call::over); }
