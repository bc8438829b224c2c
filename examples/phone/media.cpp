/*
 * Turns the codec list of the options into the capability record that calls offer, and answers the
 * library's media callbacks with no media engine behind them. One table ties each codec name to
 * its bit, its priority slot and, where it needs one, a function that fills further fields; the
 * check of the command line and the building of the record both go through it. The record is built
 * on the first SetMedia and shared by all calls, so the options must have been read by then.
 */
#include "media.h"

#include <memory>

#include "options.h"
#include "phone.h"

namespace {

constexpr uint32_t kDtmfPayloadType = 101;
constexpr uint32_t kPacketMs = 20;
constexpr uint16_t kOpusPayloadType = 111;
constexpr uint32_t kOpusClockKhz = 48;
constexpr uint32_t kG7221KbitPerSecond = 32;
constexpr uint16_t kG7221ClockKhz = 16;
constexpr uint8_t kG7221RateCode = 96;  // 32 kbit/s

void AddOpus(MediaAudioCap& audio) {
  audio.stOpus = {.bPresent = 1, .usPayloadType = kOpusPayloadType, .ulClockRate = kOpusClockKhz};
}

void AddG7221(MediaAudioCap& audio) {
  audio.stG7221_32k = {.ulBitRate = kG7221KbitPerSecond,
                       .usClockRate = kG7221ClockKhz,
                       .usFramesPerPacket = 1,
                       .ucRateCode = kG7221RateCode};
}

struct AudioCodec {
  std::string_view name;
  uint32_t bit;  // Of MediaAudioCap.ulCodecs; Opus has a record instead.
  // Index into MediaAudioCap.ausPriority.
  uint32_t slot;
  // Null where the bit and the priority say enough; Capabilities checks before it calls.
  void (*add)(MediaAudioCap& audio);
};

constexpr AudioCodec kAudioCodecs[] = {
    {"opus", 0, SIP_E_AUDIO_SLOT_OPUS, AddOpus},
    {"g722", SIP_D_AUDIO_G722_64K, SIP_E_AUDIO_SLOT_G722_64K, nullptr},
    {"pcmu", SIP_D_AUDIO_G711U_64K, SIP_E_AUDIO_SLOT_G711U_64K, nullptr},
    {"pcma", SIP_D_AUDIO_G711A_64K, SIP_E_AUDIO_SLOT_G711A_64K, nullptr},
    {"g7221", SIP_D_AUDIO_G7221_32K, SIP_E_AUDIO_SLOT_G7221_32K, AddG7221},
};

// The result points into the constant table, so it stays valid. Null means an unknown name.
const AudioCodec* FindAudioCodec(std::string_view name) {
  for (const AudioCodec& codec : kAudioCodecs) {
    if (codec.name == name) return &codec;
  }
  return nullptr;
}

const char* NameOf(const SipChanAudioParam& audio) {
  switch (audio.enCodec) {
    case SIP_E_AUDIO_CODEC_OPUS: return "opus";
    case SIP_E_AUDIO_CODEC_G722: return "g722";
    case SIP_E_AUDIO_CODEC_G711U: return "pcmu";
    case SIP_E_AUDIO_CODEC_G711A: return "pcma";
    case SIP_E_AUDIO_CODEC_G7221: return "g7221";
    default: return "other";
  }
}

// Without an address of its own, media uses that of the signalling.
uint32_t GetMediaConfig(SipMediaCfg* config) {
  config->stMediaAddr.enVersion = SIP_E_MEDIA_IP_NONE;
  return SIP_E_OK;
}

uint32_t GetLocalRtpPort(uint32_t appId, uint32_t medium, const SipcIpAddr*, uint16_t* rtpPort, uint16_t* rtcpPort) {
  // With a first port of 40000 and ten pairs, appId 1 gets 40000 and 40001, appId 10 gets 40018
  // and 40019, and appId 11 starts over at 40000. Other media leave both ports untouched.
  if (medium == SIP_E_MEDIA_AUDIO) {
    *rtpPort = options.rtpPort + (appId - 1) % kRtpPortPairs * 2;
    *rtcpPort = *rtpPort + 1;
  }
  return SIP_E_OK;
}

uint32_t OpenChannels(uint32_t appId) {
  const Call* call = FindCall(appId);
  return call != nullptr ? SIP_OpenLogicChannel(call->id) : uint32_t{SIP_E_FAILED};
}

// Unlike opening, closing succeeds even when the call is not found, since there is then nothing to
// close.
uint32_t CloseChannels(uint32_t appId) {
  if (const Call* call = FindCall(appId)) SIP_CloseLogicChannel(call->id);
  return SIP_E_OK;
}

// A media engine would start or stop one direction of a stream in these.
uint32_t OpenChannel(uint32_t, const SipChanParam* param) {
  // The medium is checked before the audio member of the union is read. Printing for the sending
  // direction alone gives one line for a stream that goes both ways.
  if (param->enMedia == SIP_E_MEDIA_AUDIO && param->enDir == SIP_E_CHAN_DIR_TX && !param->bIsVirtualChan) {
    const SipChanAudioParam& audio = param->u.stAudio;
    Say("sending %s to %s", NameOf(audio), HostPort(audio.stRemoteAddr.aszAddr, audio.stRemoteAddr.usRtpPort).c_str());
  }
  return SIP_E_OK;
}
uint32_t CloseChannel(uint32_t, uint32_t, uint32_t) { return SIP_E_OK; }

uint32_t UpdateEncryption(uint32_t, uint32_t, uint32_t direction, const SipChanCryptoKey*) {
  if (direction == SIP_E_CHAN_DIR_TX) Say("encrypted");
  return SIP_E_OK;
}

}  // namespace

void FillMediaCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnGetMediaConfig = GetMediaConfig;
  callbacks.pfnGetLocalRtpPort = GetLocalRtpPort;
  callbacks.pfnOpenChannelRequest = OpenChannels;
  callbacks.pfnCloseChannelRequest = CloseChannels;
  callbacks.pfnOpenChannel = OpenChannel;
  callbacks.pfnCloseChannel = CloseChannel;
  callbacks.pfnUpdateEncryption = UpdateEncryption;
}

bool IsAudioCodec(std::string_view name) { return FindAudioCodec(name) != nullptr; }

namespace {

// The codecs come from the command line, so the record is built once; a call changes only its direction.
SipLocalMediaCap& Capabilities() {
  // Built by the first call; a later change to options.codecs has no effect.
  static const std::unique_ptr<SipLocalMediaCap> capabilities = [] {
    auto built = std::make_unique<SipLocalMediaCap>();
    MediaAudioCap& audio = built->stAudio;
    uint16_t priority = 0;
    for (const std::string& name : options.codecs) {
      // Dereferenced without a check: ReadCodecs refuses names that are not in the table, and the
      // default list holds only names that are.
      const AudioCodec& codec = *FindAudioCodec(name);
      audio.ulCodecs |= codec.bit;
      // Priorities count from 1, so "g722,opus" gives g722 a 1 and opus a 2, while codecs left out
      // keep 0. A name listed twice keeps its later number.
      audio.ausPriority[codec.slot] = ++priority;
      if (codec.add != nullptr) codec.add(audio);
    }
    // Telephone events are added whatever the list says, and take no priority.
    audio.ulCodecs |= SIP_D_AUDIO_DTMF;
    audio.ulDtmfPayloadType = kDtmfPayloadType;
    audio.ulPacketTime = kPacketMs;
    return built;
  }();
  return *capabilities;
}

}  // namespace

uint32_t SetMedia(const Call& call, uint32_t direction) {
  SipLocalMediaCap& capabilities = Capabilities();
  // Set on every call, because the shared record still holds the direction of whichever call used
  // it last.
  capabilities.astChanInfo[SIP_E_CHAN_AUDIO].enDir = direction;
  return SIP_SetLocalCap(call.id, &capabilities, 0);
}
