// What a manager keeps of the last digest challenge, to answer it in the requests that follow (RFC 2617).
#pragma once

#include <cstdint>
#include <string>

enum class SipAuthQop : uint8_t { None, Auth, AuthInt, Other };

struct SipAuthInfo {
  bool bChallenged = false;  // Requests carry credentials from now on.
  bool bFromProxy = false;   // The challenge came in a 407.
  bool bSessionAlgorithm = false;
  SipAuthQop enQop = SipAuthQop::None;
  uint32_t ulNonceCount = 0;  // The machines raise it for each further request; 0 is sent as 1.
  std::string strDigestUri;
  std::string strRealm;  // These three are as received, with their quotes.
  std::string strNonce;
  std::string strOpaque;
  std::string strCnonce;
};
