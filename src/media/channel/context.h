// The state of the channel module: the host's settings and the table of sessions.
#pragma once

#include <ucsip/media_channel.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/os/memory.h"

struct SipChanSession;

namespace media {

constexpr uint32_t kDefaultBfcpTcpPort = 5070;
constexpr uint32_t kDefaultBfcpTlsPort = 5071;

struct AntiLossSetting {
  bool bEnable;
  SipAntiLossCodecs stCodecs;
};

// By version.
using AntiLossSettings = std::array<AntiLossSetting, SIP_D_ANTILOSS_VERSIONS>;

}  // namespace media

struct SipChanContext {
  std::vector<std::shared_ptr<SipChanSession>> pstSessions;  // By channel id; null where the id is free.

  uint32_t ulCompareMode = SIP_E_COMPARE_COMMON;
  bool bVideoBwIncludeAudio = false;

  uint32_t ulSrtpEncryptType = SIP_E_ENCRYPT_NONE;
  bool bSrtpMkiEnable = false;
  bool bSecureSrtp = false;
  std::array<bool, SIP_E_ENCRYPT_SUIT_BUTT> aulSrtpSuite = {true, true, false};

  std::array<bool, 2> abVideoArqEnable = {false, true};  // Without and with H264-EC.
  bool bAuxArqEnable = false;
  bool bAudioFec = false;
  bool bYebBfcpEnable = true;
  media::AntiLossSettings astVideoSec{};
  media::AntiLossSettings astAuxSec{};

  bool bBfcpStarted = false;
  SipBfcpCfg stBfcpCfg = {.ulBfcpTcpPort = media::kDefaultBfcpTcpPort};
  bool bBfcpTlsUsable = false;
  uint32_t ulBfcpTlsPort = media::kDefaultBfcpTlsPort;
  char szBfcpTlsStr1[SIP_D_MAX_FINGERPRINT] = {};  // Our fingerprint when we connect,
  char szBfcpTlsStr2[SIP_D_MAX_FINGERPRINT] = {};  // and when we listen.
  SipBfcpLogCfg stBfcpLogCfg{};

  OsPtr<SipCapCmpRecord> pstSpareCmpRecord;  // The last comparison's, kept for the next one.
  bool bSpareCmpRecordShown = true;          // The host has had it, and may have written where only it writes.
};

namespace media {

SipChanContext& Context();

// Asks the host each time.
SipMediaCfg HostMediaCfg();
uint32_t HostFirewallMode();

}  // namespace media
