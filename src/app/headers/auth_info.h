// What a manager keeps of the last digest challenges, to answer them in the requests that follow (RFC 2617).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

enum class SipAuthQop : uint8_t { None, Auth, AuthInt, Other };

struct SipAuthInfo {
  bool bChallenged = false;  // Requests carry credentials from now on, where SipAuthGoesWith lets them.
  bool bFromProxy = false;   // The challenge came in a 407.
  bool bInherited = false;   // Copied from the line's registration, not read from an answer to this manager.
  bool bSessionAlgorithm = false;
  SipAuthQop enQop = SipAuthQop::None;
  std::string strRealm;  // These three are as received, with their quotes.
  std::string strNonce;
  std::string strOpaque;
  std::string strCnonce;
  // The requests sent so far with this nonce, by any manager (RFC 7616 section 3.4).
  std::shared_ptr<uint32_t> pulNonceCount;
  // The last challenge of the other kind, a 407 beside a 401 or the reverse, when requests still answered it as this
  // one came: a proxy and the server that a request is for may each ask, and both are answered (RFC 3261 section
  // 22.3). It holds no other of its own.
  std::shared_ptr<const SipAuthInfo> pstOtherKind;
};
