// Registering the line.

#include "calls.h"
#include "options.h"
#include "phone.h"

namespace {

uint32_t State(uint32_t* serverIndex = nullptr) {
  uint32_t state = SIP_E_REG_STATE_NONE;
  SIP_GetLineRegState(kLine, &state, serverIndex);
  return state;
}

uint32_t SayWithServer(const char* event) {
  uint32_t index = 0;
  State(&index);
  const SipServerEntry& server = options.servers[index];
  return Say("%s %s", event, HostPort(server.szDomain, server.usPort).c_str());
}

void FillCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnRegisterResult = [](uint32_t, uint32_t result, const char*) {
    return result == SIP_E_REG_RESULT_OK ? SayWithServer("registered") : Say("register-failed %u", result);
  };
  callbacks.pfnUnregisterResult = [](uint32_t, uint32_t result) {
    return Say("%s", result == SIP_E_OK ? "unregistered" : "unregister-failed");
  };
  callbacks.pfnRegServerChanged = [](uint32_t) { return SayWithServer("moved"); };
  callbacks.pfnMaySwitchServer = [](uint32_t) -> uint32_t { return CurrentCall() == nullptr; };
}

constexpr Command kCommands[] = {
    {"register", "", "registers the line", [](const std::string&) { return SIP_Register(kLine); }},
    {"unregister", "", "withdraws the registration", [](const std::string&) { return SIP_Unregister(kLine, 0); }},
};

bool IsIdle() { return State() == SIP_E_REG_STATE_NONE; }

void WindDown() {
  if (!IsIdle()) SIP_Unregister(kLine, 1);
}

}  // namespace

const Feature kLineFeature = {
    FillCallbacks,
    kCommands,
    "registered SERVER, register-failed STATUS, moved SERVER, unregistered, unregister-failed",
    WindDown,
    IsIdle,
};
