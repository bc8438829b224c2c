// Builds the capabilities that a host hands to the library. Codecs are preferred in the order in which they are added.
#pragma once

#include <ucsip/media_caps.h>

#include <memory>

class HostCaps {
 public:
  // One of the SIP_D_AUDIO_ bits with its SIP_E_AUDIO_SLOT_.
  HostCaps& Audio(uint32_t bit, uint32_t slot);
  HostCaps& Pcma() { return Audio(SIP_D_AUDIO_G711A_64K, SIP_E_AUDIO_SLOT_G711A_64K); }
  HostCaps& Pcmu() { return Audio(SIP_D_AUDIO_G711U_64K, SIP_E_AUDIO_SLOT_G711U_64K); }
  HostCaps& Dtmf(uint32_t payloadType = 101);
  // Every audio codec that can be offered, with DTMF and RED.
  HostCaps& AllAudio();

  // These go into both the encode and the decode set.
  HostCaps& H264(uint8_t profile = SIP_E_H264_PROFILE_BASE, uint16_t level = 31);
  HostCaps& H263(uint32_t size, uint16_t plusPayloadType = 0);
  HostCaps& H263Custom(uint16_t width, uint16_t height);
  HostCaps& H264Ec();
  HostCaps& AuxH264();

  SipLocalMediaCap* get() const { return caps_.get(); }
  SipLocalMediaCap* operator->() const { return get(); }

 private:
  HostCaps& MirrorVideo();

  std::unique_ptr<SipLocalMediaCap> caps_ = std::make_unique<SipLocalMediaCap>();
  uint16_t nextPriority_ = 0;
  size_t h264Count_ = 0;
  size_t customCount_ = 0;
};
