// The one instance of the SDP library, and the words that media negotiation adds to its vocabulary.
#pragma once

#include <cstdint>

#include "sdp/core/library.h"

// clang-format off
namespace media::attr {
enum : uint16_t {
  kEncryption = 1000, kXCaps = 1002, kImsWarning, kCryptoParam,
  kBypassMaxbw = 1010, kXSsrcRange, kRtcpRsize,
  kXSource = 1014, kIceUfrag, kIcePwd, kCandidate,
  kEcSsrcRange = 1020, kH264Ec,
};
}
namespace media::encoding {
enum : uint16_t { kRtv = 111, kH264Uc, kH264Ec };
}
// clang-format on

namespace media {

constexpr uint16_t kMaxBodyLength = 16384;  // Of a body that we write.

uint16_t SdpInstance();

// The steps of SipSdpInit.
SdpCfg SdpConfig();
// False when a module failed. It is then only missing its words; the others are still of use.
bool RegisterSdpModules();
// A lenient a= or m= line that cannot be parsed is kept as text and does not fail the body.
void SetSdpLenient(bool lenient);

}  // namespace media
