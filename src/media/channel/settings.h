// The host's media settings, which hold for all calls. SipChanInit resets them. Those of BFCP are in
// media/bfcp/service.h.
#pragma once

#include <cstdint>

void SipChanSetCompareMode(uint32_t mode);
void SipChanSetVideoBwIncludeAudio(uint32_t on);

// The policy: SIP_E_ENCRYPT_NONE and its like.
void SipChanSetSrtpEncryptType(uint32_t policy);
// SIP_E_ERR_PARAM for an unknown suite. The two AES suites are on by default.
uint32_t SipChanSetEncrptSuite(uint32_t suite, uint32_t enable);
void SipChanResetAllEncrptSuite();
void SipChanSetSrtpMkiEnable(uint32_t on);
// Keys are offered and accepted only over a secure SIP transport.
void SipChanEnableSecureSrtp(uint32_t on);

void SipChanSetAudioFec(uint32_t on);
// Switch anti-loss versions 1 and 2, which are on by default.
void SipChanSetVideoFec(uint32_t on);
void SipChanSetAuxFec(uint32_t on);
void SipChanSetVideoSecVersion(uint32_t version0, uint32_t version1, uint32_t version2);
void SipChanSetAuxSecVersion(uint32_t version0, uint32_t version1, uint32_t version2);
// The second flag, on by default, holds for calls with H264-EC; the first for all others.
void SipChanSetVideoArqEnable(uint32_t on, uint32_t second);
void SipChanSetAuxArqEnable(uint32_t on);
