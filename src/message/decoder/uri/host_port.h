// Hosts and ports: the one place where their text becomes a SipHostPort.
#pragma once

#include <string_view>

#include "message/decoder/lexer/cursor.h"
#include "message/model/uri.h"

namespace decoder {

inline constexpr Syntax kHostPortSyntax{20, kSipParseBadHostPort};

// The longest host at the start of a text, by form alone.
struct HostToken {
  SipHostType enType;
  size_t ulLength;  // 0 when there is none.
};
HostToken MatchHost(std::string_view text);

// The numbers that a grammar reports its host's failures with.
struct HostSites {
  Line ulBadIpV4, ulBadIpV6, ulNoMemory;
};

// Takes the host that was matched at the cursor and converts it.
bool ReadHost(Cursor& in, HostToken token, SipHost& out, const HostSites& sites);

// kSipParseBadHostPort above 65535.
bool StorePort(Cursor& in, std::string_view digits, int32_t& out, Line line = __builtin_LINE());

// The digits of ":" 1*DIGIT right at the cursor, which it takes; empty when there is no port.
std::string_view TakePort(Cursor& in);

// [host] [":" port], up to white space or a separator. The caller checks whether there was a host.
bool SipDecodeHostPortBuf(Cursor& in, SipHostPort& out);
// The same for a piece of the text that `outer` reads.
bool SipDecodeHostPort(Cursor& outer, std::string_view text, SipHostPort& out);

}  // namespace decoder
