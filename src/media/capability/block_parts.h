// The parts of a capability block that our SDP is written from. They are read where the channel's blocks keep them: an
// answer is put together from the parts of several, so that no 24 KB block is filled for it.
#pragma once

#include <ucsip/media_caps.h>

#include <span>

// Refers to the parts: whoever makes one keeps them in place while it is read.
struct SipCapParts {
  const SipcSessionInfo& stSessionInfo;
  std::span<const SipcSrtpInfo, SIP_E_CHAN_BUTT> astSrtpInfo;
  std::span<const SipcMediaChanInfo, SIP_E_CHAN_BUTT> astChanInfo;
  const SipMediaCaps& stMediaCaps;

  SipCapParts(const SipcSessionInfo& session, std::span<const SipcSrtpInfo, SIP_E_CHAN_BUTT> srtp,
              std::span<const SipcMediaChanInfo, SIP_E_CHAN_BUTT> channels, const SipMediaCaps& media)
      : stSessionInfo(session), astSrtpInfo(srtp), astChanInfo(channels), stMediaCaps(media) {}
};
