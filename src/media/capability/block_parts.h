// The parts of a capability block that our SDP is written from. A block gives its own; an answer is put together from
// the parts of the channel's blocks, each read where the channel keeps it, so that no 24 KB block is filled for it.
#pragma once

#include <ucsip/media_caps.h>

#include <span>

// Refers to the parts: whoever makes one keeps them in place while it is read.
struct SipCapParts {
  const SipcSessionInfo& stSessionInfo;
  std::span<const SipcSrtpInfo, SIP_E_CHAN_BUTT> astSrtpInfo;
  std::span<const SipcMediaChanInfo, SIP_E_CHAN_BUTT> astChanInfo;
  const SipMediaCaps& stMediaCaps;

  // A block is read as its own parts wherever parts are asked for.
  SipCapParts(const SipCapBlock& block)  // NOLINT(google-explicit-constructor)
      : stSessionInfo(block.stSessionInfo),
        astSrtpInfo(block.astSrtpInfo),
        astChanInfo(block.astChanInfo),
        stMediaCaps(block.stMediaCaps) {}
  SipCapParts(const SipcSessionInfo& session, std::span<const SipcSrtpInfo, SIP_E_CHAN_BUTT> srtp,
              std::span<const SipcMediaChanInfo, SIP_E_CHAN_BUTT> channels, const SipMediaCaps& media)
      : stSessionInfo(session), astSrtpInfo(srtp), astChanInfo(channels), stMediaCaps(media) {}
};
