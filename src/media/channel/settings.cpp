/*
 * Keeps the media settings that hold for the whole process in one context, and asks the host for
 * the rest. Each setter writes straight into the object that media::Context() returns, and the
 * negotiation code reads it there when it needs a value. HostMediaCfg caches nothing: it runs the
 * host's callback each time, so two requests may give different answers.
 */
#include "media/channel/settings.h"

#include "host/callbacks.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "media/channel/context.h"
#include "platform/util/immortal.h"

using media::Context;

namespace {

void SetVersions(media::AntiLossSettings& settings, bool version0, bool version1, bool version2) {
  settings[0].bEnable = version0;
  settings[1].bEnable = version1;
  settings[2].bEnable = version2;
}

void SetFec(media::AntiLossSettings& settings, bool on) {
  // Version 0 is outside this switch and keeps its value: 1,0,0 switched on becomes 1,1,1, and
  // switched off again 1,0,0.
  SetVersions(settings, settings[0].bEnable, on, on);
  // Switching off leaves bH264 as it was; switching on sets it for version 0 too.
  if (!on) return;
  for (media::AntiLossSetting& setting : settings) setting.stCodecs.bH264 = true;
}

}  // namespace

SipChanContext& media::Context() {
  static Immortal<SipChanContext> context;
  return *context;
}

SipMediaCfg media::HostMediaCfg() {
  // Cleared first, so a field that the callback leaves alone reads as 0.
  SipMediaCfg cfg{};
  HostNotify(&SipCallFnS::pfnGetMediaConfig, &cfg);
  return cfg;
}

uint32_t media::HostFirewallMode() {
  const uint32_t mode = HostMediaCfg().enFirewallMode;
  APP_LOG_DEBUG("firewall:%u(0:normal, 1:rlx, 2:qub)", mode);
  return mode;
}

bool sipchanGetDelZeroMLine() {
  const uint32_t remove = media::HostMediaCfg().bDelZeroMLine;
  APP_LOG_DEBUG("bDelZeroMLine:%u", remove);
  return remove != 0;
}

void SipChanSetCompareMode(uint32_t mode) { Context().ulCompareMode = mode; }
void SipChanSetVideoBwIncludeAudio(uint32_t on) { Context().bVideoBwIncludeAudio = on; }
void SipChanSetSrtpEncryptType(uint32_t policy) { Context().ulSrtpEncryptType = policy; }

uint32_t SipChanSetEncrptSuite(uint32_t suite, uint32_t enable) {
  if (suite >= SIP_E_ENCRYPT_SUIT_BUTT) {
    APP_LOG_ERROR("set invalid srtp suite ,suite=%u", suite);
    return SIP_E_ERR_PARAM;
  }
  Context().aulSrtpSuite[suite] = enable;
  return kOk;
}

// Turns every suite off, the default ones included, instead of restoring the defaults.
void SipChanResetAllEncrptSuite() { Context().aulSrtpSuite = {}; }
void SipChanSetSrtpMkiEnable(uint32_t on) { Context().bSrtpMkiEnable = on; }
void SipChanEnableSecureSrtp(uint32_t on) { Context().bSecureSrtp = on; }

void SipChanSetAudioFec(uint32_t on) { Context().bAudioFec = on; }
void SipChanSetVideoFec(uint32_t on) { SetFec(Context().astVideoSec, on); }
void SipChanSetAuxFec(uint32_t on) { SetFec(Context().astAuxSec, on); }

void SipChanSetVideoSecVersion(uint32_t version0, uint32_t version1, uint32_t version2) {
  SetVersions(Context().astVideoSec, version0, version1, version2);
}

void SipChanSetAuxSecVersion(uint32_t version0, uint32_t version1, uint32_t version2) {
  SetVersions(Context().astAuxSec, version0, version1, version2);
}

// Any nonzero `second` picks index 1, so the index stays within the two flags.
void SipChanSetVideoArqEnable(uint32_t on, uint32_t second) { Context().abVideoArqEnable[second != 0] = on; }
void SipChanSetAuxArqEnable(uint32_t on) { Context().bAuxArqEnable = on; }
