#include "support/media_caps.h"

namespace {

constexpr uint32_t kVideoRate = 2048;

MediaH264Cap H264Entry(uint8_t profile, uint16_t level, uint16_t priority) {
  return {.bUsed = true,
          .enProfile = profile,
          .usLevel = level,
          .PT = 106,
          .MaxBR = kVideoRate,
          .EntryNumber = priority,
          .stRtcpFb = {.bSupportFir = true}};
}

}  // namespace

HostCaps& HostCaps::Audio(uint32_t bit, uint32_t slot) {
  caps_->stAudio.ulCodecs |= bit;
  caps_->stAudio.ausPriority[slot] = nextPriority_++;
  caps_->stAudio.ulPacketTime = 20;
  return *this;
}

HostCaps& HostCaps::Dtmf(uint32_t payloadType) {
  caps_->stAudio.ulCodecs |= SIP_D_AUDIO_DTMF;
  caps_->stAudio.ulDtmfPayloadType = payloadType;
  return *this;
}

HostCaps& HostCaps::AllAudio() {
  MediaAudioCap& audio = caps_->stAudio;
  audio.stOpus = {.bPresent = true, .usPayloadType = 111, .ulClockRate = 24, .ulBitRate = 40, .bNetAdaptation = true};
  audio.stIlbc = {.bPresent = true, .usPayloadType = 98, .ulMode = 20};
  audio.stG719 = {.bPresent = true, .ucG719SoundTrack = 1, .ulG719MaxBitRate = 640};
  audio.stRed = {.bPresent = true, .ulPayloadType = 120, .ulClockRate = 8000};
  audio.stG7221_24k = {240, 16, 1, 64, 119};
  audio.stG7221_32k = {32, 16, 1, 96, 117};
  audio.stG7221_48k = {48, 32, 1, 112, 118};
  audio.bHasAac = true;
  audio.ucAacCount = 1;
  audio.astAac[0] = {.bUsed = true,
                     .ulMaxBitRate = 64,
                     .ucProfileLevel = 24,
                     .enTransport = SIP_E_AAC_MP4A_LATM,
                     .usPayloadType = 99,
                     .bHasObjectType = true,
                     .ucObjectType = 23,
                     .bHasConfig = true,
                     .ulConfigLength = 2,
                     .aucConfig = {0x11, 0x90}};
  return Audio(0, SIP_E_AUDIO_SLOT_OPUS)
      .Audio(0, SIP_E_AUDIO_SLOT_AAC)
      .Audio(SIP_D_AUDIO_G7221_24K, SIP_E_AUDIO_SLOT_G7221_24K)
      .Audio(SIP_D_AUDIO_G722_64K, SIP_E_AUDIO_SLOT_G722_64K)
      .Audio(SIP_D_AUDIO_G7221_48K, SIP_E_AUDIO_SLOT_G7221_48K)
      .Audio(SIP_D_AUDIO_G7221_32K, SIP_E_AUDIO_SLOT_G7221_32K)
      .Audio(0, SIP_E_AUDIO_SLOT_G719)
      .Pcma()
      .Pcmu()
      .Audio(SIP_D_AUDIO_G729A, SIP_E_AUDIO_SLOT_G729A)
      .Audio(SIP_D_AUDIO_G728, SIP_E_AUDIO_SLOT_G728)
      .Audio(SIP_D_AUDIO_G7231, SIP_E_AUDIO_SLOT_G7231)
      .Audio(0, SIP_E_AUDIO_SLOT_ILBC)
      .Dtmf();
}

HostCaps& HostCaps::H264(uint8_t profile, uint16_t level) {
  caps_->stVideoEncode.astH264[h264Count_++] = H264Entry(profile, level, nextPriority_++);
  return MirrorVideo();
}

HostCaps& HostCaps::H263(uint32_t size, uint16_t plusPayloadType) {
  caps_->stVideoEncode.astH263[size] = {.usOptions = SIP_D_H263_PRESENT | SIP_D_H263_ANNEX_J,
                                        .ucMpi = 1,
                                        .ulMaxBitRate = 768,
                                        .usEntryNumber = nextPriority_++,
                                        .stPayloadTypes = {34, 34, plusPayloadType}};
  caps_->stVideoEncode.ulH263Plus |= plusPayloadType != 0;
  return MirrorVideo();
}

HostCaps& HostCaps::H263Custom(uint16_t width, uint16_t height) {
  caps_->stVideoEncode.astH263Custom[customCount_++] = {.usMaxWidth = width,
                                                        .usMaxHeight = height,
                                                        .ulMpi = 2,
                                                        .ulMaxBitRate = 768,
                                                        .usEntryNumber = nextPriority_++,
                                                        .stPayloadTypes = {34, 34}};
  return MirrorVideo();
}

HostCaps& HostCaps::H264Ec() {
  caps_->stVideoEncode.stH264Ec = {.bPresent = true,
                                   .ucPayloadType = 123,
                                   .ucLevel = 31,
                                   .ucSendSsrcCount = 2,
                                   .ucRecvSsrcCount = 1,
                                   .ulBandWidth = kVideoRate,
                                   .astRange = {{true, 1000, 1000, 1, SIP_E_EC_RANGE_SEND},
                                                {true, 1001, 1001, 2, SIP_E_EC_RANGE_SEND},
                                                {true, 2000, 2000, 3, SIP_E_EC_RANGE_RECV}}};
  return MirrorVideo();
}

HostCaps& HostCaps::AuxH264() {
  caps_->stAuxDecode.astH264[0] = caps_->stAuxEncode.astH264[0] = H264Entry(SIP_E_H264_PROFILE_BASE, 31, 0);
  return *this;
}

HostCaps& HostCaps::MirrorVideo() {
  caps_->stVideoDecode = caps_->stVideoEncode;
  return *this;
}
