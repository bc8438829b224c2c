// The servers that are configured for each line. Changed on the host's thread; any thread may ask.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "message/model/transport_address.h"

struct SipAccount;

// Takes over a line's five servers and their alternates.
void SipSetHllmServerHost(uint32_t lineId, const SipAccount& account);
// Forgets those of every line.
void SipHllmDestoryAccountHostList();

// Says which of the five servers is in use; it is the last resort when a name cannot be queried.
uint32_t SipHllmSwitchHostIdx(uint32_t serverIndex);

// Whether the address is one of the line's servers. A literal server is compared without its port. One given by name
// must be cached, and one of its addresses must also agree in port and transport.
bool SipHllmCheckHostIsValid(uint32_t lineId, const TptAddr& address);
// The same comparison with one host.
bool SipHllmIsIPAddrEqual(const TptAddr& address, const SipHostPort& host);

namespace hllm {

// A host and port that owns its name.
struct Host {
  std::string strName;  // Empty for a literal address.
  TptAddr stAddr{};     // Its type is Name for a name; its port may be kSipNoPort.

  static Host From(const SipHostPort& hostPort);
  bool IsName() const { return stAddr.enAddressType == SipHostType::Name; }
  bool IsSameHost(const Host& other) const;
};

// The alternate of that index if there is one, else the server itself.
std::optional<Host> FindLineServer(uint32_t lineId, uint32_t serverIndex);
std::optional<Host> CurrentServerOfFirstLine();
// The port with which the first line lists this host.
std::optional<int32_t> FindPortOnFirstLine(const Host& host);
// By IP address alone.
bool IsServerOfAnyLine(const TptAddr& peer);
// Whether a line gives that very address as a server, rather than a name that leads there.
bool IsLiteralServerOfAnyLine(const TptAddr& peer);
// The names that lines give as servers and that led to the peer. Any other name that leads there may have been looked
// up for anyone, a stranger's message included, and its certificate proves nothing of the server.
std::vector<std::string> ServerNamesOf(const TptAddr& peer);

}  // namespace hllm
