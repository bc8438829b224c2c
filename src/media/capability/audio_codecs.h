// What is known of each audio codec: where it lies in a MediaAudioCap, and what SDP and the host call it.
#pragma once

#include <cstdint>
#include <span>

#include <ucsip/media_channel.h>
#include "media/capability/cap_ids.h"

namespace media {

constexpr uint16_t kDynamicPayload = 0xFFFF;
constexpr uint32_t kNarrowbandClock = 8000;
constexpr uint32_t kKilo = 1000;
constexpr uint32_t kIlbcShortFrame = 20;
constexpr uint32_t kIlbcLongFrame = 30;

struct AudioCodec {
  SipcCapId enId;
  SipAudioCapType enType;
  uint32_t ulBit;          // In MediaAudioCap::ulCodecs; 0 for a codec that has a flag of its own.
  uint8_t ucSlot;          // In MediaAudioCap::ausPriority.
  uint16_t usPayloadType;  // The fixed one that we write, or kDynamicPayload.
  uint32_t ulClockRate;    // Of a=rtpmap.
  uint32_t enHostCodec;
  uint32_t ulBandWidth;  // kbit/s
};

// In the order of the capability-order list. G.729A counts as G.729 there, so that the two find each other.
// clang-format off
inline constexpr AudioCodec kAudioCodecs[] = {
  {SIPC_CAP_G711A_64K, SIP_E_CAP_G711A_64K, SIP_D_AUDIO_G711A_64K, SIP_E_AUDIO_SLOT_G711A_64K,   8,  8000, SIP_E_AUDIO_CODEC_G711A, 64},
  {SIPC_CAP_G711A_56K, SIP_E_CAP_G711A_56K, SIP_D_AUDIO_G711A_56K, SIP_E_AUDIO_SLOT_G711A_56K,   8,  8000, SIP_E_AUDIO_CODEC_G711A, 56},
  {SIPC_CAP_G711U_64K, SIP_E_CAP_G711U_64K, SIP_D_AUDIO_G711U_64K, SIP_E_AUDIO_SLOT_G711U_64K,   0,  8000, SIP_E_AUDIO_CODEC_G711U, 64},
  {SIPC_CAP_G711U_56K, SIP_E_CAP_G711U_56K, SIP_D_AUDIO_G711U_56K, SIP_E_AUDIO_SLOT_G711U_56K,   0,  8000, SIP_E_AUDIO_CODEC_G711U, 56},
  {SIPC_CAP_G722_64K,  SIP_E_CAP_G722_64K,  SIP_D_AUDIO_G722_64K,  SIP_E_AUDIO_SLOT_G722_64K,    9,  8000, SIP_E_AUDIO_CODEC_G722,  64},
  {SIPC_CAP_G722_56K,  SIP_E_CAP_G722_56K,  SIP_D_AUDIO_G722_56K,  SIP_E_AUDIO_SLOT_G722_56K,    9,  8000, SIP_E_AUDIO_CODEC_G722,  56},
  {SIPC_CAP_G722_48K,  SIP_E_CAP_G722_48K,  SIP_D_AUDIO_G722_48K,  SIP_E_AUDIO_SLOT_G722_48K,    9,  8000, SIP_E_AUDIO_CODEC_G722,  48},
  {SIPC_CAP_G728,      SIP_E_CAP_G728,      SIP_D_AUDIO_G728,      SIP_E_AUDIO_SLOT_G728,       15,  8000, SIP_E_AUDIO_CODEC_G728,  16},
  {SIPC_CAP_G7231,     SIP_E_CAP_G7231,     SIP_D_AUDIO_G7231,     SIP_E_AUDIO_SLOT_G7231,       4,  8000, SIP_E_AUDIO_CODEC_G7231, 16},
  {SIPC_CAP_G729,      SIP_E_CAP_G729,      SIP_D_AUDIO_G729,      SIP_E_AUDIO_SLOT_G729,       18,  8000, SIP_E_AUDIO_CODEC_G729,   8},
  {SIPC_CAP_G729A,     SIP_E_CAP_G729,      SIP_D_AUDIO_G729A,     SIP_E_AUDIO_SLOT_G729A,      18,  8000, SIP_E_AUDIO_CODEC_G729A,  8},
  {SIPC_CAP_G7221_32K, SIP_E_CAP_G7221_32K, SIP_D_AUDIO_G7221_32K, SIP_E_AUDIO_SLOT_G7221_32K, 117, 16000, SIP_E_AUDIO_CODEC_G7221, 32},
  {SIPC_CAP_G7221_48K, SIP_E_CAP_G7221_48K, SIP_D_AUDIO_G7221_48K, SIP_E_AUDIO_SLOT_G7221_48K, 118, 32000, SIP_E_AUDIO_CODEC_G7221, 48},
  {SIPC_CAP_G7221_24K, SIP_E_CAP_G7221_24K, SIP_D_AUDIO_G7221_24K, SIP_E_AUDIO_SLOT_G7221_24K, 119, 16000, SIP_E_AUDIO_CODEC_G7221, 24},
  {SIPC_CAP_ILBC,      SIP_E_CAP_ILBC,      0, SIP_E_AUDIO_SLOT_ILBC, kDynamicPayload,  8000, SIP_E_AUDIO_CODEC_ILBC, 15},
  {SIPC_CAP_OPUS,      SIP_E_CAP_OPUS,      0, SIP_E_AUDIO_SLOT_OPUS, kDynamicPayload, 48000, SIP_E_AUDIO_CODEC_OPUS, 64},
  {SIPC_CAP_AAC,       SIP_E_CAP_AAC,       0, SIP_E_AUDIO_SLOT_AAC,  kDynamicPayload, 90000, SIP_E_AUDIO_CODEC_AAC,  64},
  {SIPC_CAP_G719,      SIP_E_CAP_G719,      0, SIP_E_AUDIO_SLOT_G719, 121,             48000, SIP_E_AUDIO_CODEC_G719,  8},
};
// clang-format on

// The codecs on which a channel can be opened: all but G.719, which is only offered.
inline constexpr std::span<const AudioCodec> kChannelAudioCodecs(kAudioCodecs, std::size(kAudioCodecs) - 1);

// Null for DTMF, RED and everything that is not audio.
const AudioCodec* FindAudioCodec(SipcCapId id);

// The codec's bit or flag is set, whatever its priority.
bool IsEnabled(const MediaAudioCap& set, const AudioCodec& codec);

// It is enabled and has a priority.
bool IsUsable(const MediaAudioCap& set, const AudioCodec& codec);

// One of the three rates of G.722.1.
struct G7221Rate {
  SipcCapId enId;
  MediaG7221Cap MediaAudioCap::*pstRecord;
  uint32_t ulBitRate;  // bit/s
  uint32_t ulUnit;     // Of MediaG7221Cap::ulBitRate, in bit/s.
  uint8_t ucRateCode;
};

inline constexpr G7221Rate kG7221Rates[] = {
    {SIPC_CAP_G7221_32K, &MediaAudioCap::stG7221_32k, 32000, 1000, 96},
    {SIPC_CAP_G7221_48K, &MediaAudioCap::stG7221_48k, 48000, 1000, 112},
    {SIPC_CAP_G7221_24K, &MediaAudioCap::stG7221_24k, 24000, 100, 64},
};

const G7221Rate* FindG7221Rate(SipcCapId id);

// The constant bit rates of G.719 in bit/s; rate i is bit i of a rate set.
inline constexpr uint32_t kG719Rates[] = {32000, 48000, 64000, 96000, 128000};
constexpr uint32_t kG719RateUnit = 100;

// The AAC entries that the set's count names, however large it claims to be.
std::span<const MediaAacCap> AacEntries(const MediaAudioCap& set);

// By priority, then the higher profile level, then the higher rate; unused entries last.
void SortAacEntries(MediaAudioCap& set);

// Gives our own set the payload types that the common one took from the offer, for the codecs that it holds, since
// an answer may use no other (RFC 3264 section 6.1).
void AdoptOfferedPayloadTypes(const MediaAudioCap& common, MediaAudioCap& local);

}  // namespace media
