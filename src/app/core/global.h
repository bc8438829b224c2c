// The global block: the library's copy of the configuration, and what it knows of each line.
#pragma once

#include <ucsip/config.h>

#include <array>

#include "app/core/manager_id.h"

// How far a line has got with one of its servers, when it registers with all of them.
enum class SipServerFlag : uint8_t { Registering, Registered, Failed, Unregistered, UnregisterFailed };

inline constexpr uint32_t kSipNoServer = SIP_D_MAX_SERVER;

struct SipLineState {
  // The registration with each server. A line that registers with one at a time uses only the first.
  std::array<uint32_t, SIP_D_MAX_SERVER> aulRegInstance{kSipNoManager, kSipNoManager, kSipNoManager, kSipNoManager,
                                                        kSipNoManager};
  std::array<SipServerFlag, SIP_D_MAX_SERVER> aenServerFlag{};
  uint32_t ulCurrentServer = kSipNoServer;  // The one that the host was last told of.
  std::array<uint16_t, 2> ausReservedPort{};
};

struct SipMngGlobal {
  SipInitCfg stConfig{};
  std::array<SipLineState, SIP_D_MAX_LINE> astLine;
};

uint32_t SipMngCreateGlobal();
void SipMngFreeGlobal();

// These need a running library and a line below SIP_D_MAX_LINE.
SipInitCfg& SipMngConfig();
SipLineState& SipMngLine(uint32_t line);

inline bool SipMngIsParallelLine(uint32_t line) {
  return SipMngConfig().astSrvMnr[line].enMethod != SIP_E_REGFAILOVERMETHODY_SINGLE;
}

// Where requests for that server go: to its alternate when it has one.
inline const SipServerEntry& SipMngEffectiveServer(const SipAccount& account, uint32_t index) {
  return account.astAlternate[index].szDomain[0] != '\0' ? account.astAlternate[index] : account.astServer[index];
}
