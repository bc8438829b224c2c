/* The library moves no media itself. These are the records with which it asks the host to open media channels. */
#pragma once

#include <stdint.h>

#include <ucsip/media_caps.h>

/* Media kinds in the channel callbacks. */
enum { SIP_E_MEDIA_AUDIO = 0, SIP_E_MEDIA_VIDEO = 1, SIP_E_MEDIA_AUX = 2 };

/* A channel receives or transmits. Of a medium as a whole, the anti-loss report may also say that it does both. */
enum { SIP_E_CHAN_DIR_RX = 0, SIP_E_CHAN_DIR_TX = 1, SIP_E_CHAN_DIR_BOTH = 2, SIP_E_CHAN_DIR_CLOSED = 3 };

enum { SIP_E_FIREWALL_NORMAL = 0, SIP_E_FIREWALL_RLX = 1, SIP_E_FIREWALL_QUB = 2 };

#define SIP_D_SRTP_MODE_PLAIN 1u

/* The host's media configuration. The library hands it over zero-filled. */
typedef struct SipMediaCfg {
  uint32_t aulReserved1[2];
  uint32_t bBfcpEnable;
  uint32_t ulSrtpMode;    /* SIP_D_SRTP_MODE_PLAIN: do not encrypt when an answer leaves it optional for both sides. */
  SipcIpAddr stMediaAddr; /* Offered in place of the signalling address, unless it is of no version or 0.0.0.0. */
  uint32_t aulReserved2[5];
  uint32_t ulBfcpTlsPort;
  uint32_t ulBfcpTransType; /* SIP_E_BFCP_TCP and its like. */
  uint32_t enFirewallMode;
  uint32_t bKeepH264PacketMode; /* 0: baseline and high profile are offered with packetization mode 1. */
  uint32_t bDelZeroMLine;       /* Re-offers leave out the m= lines that have port 0. */
  uint32_t ulReserved;
} SipMediaCfg;

/* ---- Keys ---- */

#define SIP_D_CRYPTO_KEY_SRTP 2u

enum {
  SIP_E_CRYPTO_AES_CM_128_HMAC_SHA1_80 = 1,
  SIP_E_CRYPTO_AES_CM_128_HMAC_SHA1_32 = 2,
  SIP_E_CRYPTO_F8_128_HMAC_SHA1_80 = 5
};

typedef struct SipChanCryptoKey {
  uint32_t enKind;  /* SIP_D_CRYPTO_KEY_SRTP */
  uint32_t enSuite; /* SIP_E_CRYPTO_ */
  uint8_t aucKey[SIP_D_SRTP_KEY_LEN];
  uint32_t ulMkiLength;
  uint32_t ulMkiValue;
  uint8_t aucReserved[112];
} SipChanCryptoKey;

/* ---- Anti-loss reports ---- */

enum { SIP_E_ANTILOSS_STREAM_VIDEO = 1, SIP_E_ANTILOSS_STREAM_AUX = 2, SIP_E_ANTILOSS_STREAM_AUDIO = 3 };

enum {
  SIP_E_ANTILOSS_AUDIO_FEC = 1,
  SIP_E_ANTILOSS_VERSION0 = 2,
  SIP_E_ANTILOSS_VERSION1 = 3,
  SIP_E_ANTILOSS_VERSION2 = 4,
  SIP_E_ANTILOSS_ARQ = 5
};

/* ---- Channel parameters ---- */

/* These are not the system's AF_ numbers. */
enum { SIP_E_CHAN_FAMILY_IPV4 = 2, SIP_E_CHAN_FAMILY_IPV6 = 23 };

typedef struct SipChanMediaAddr {
  uint32_t enFamily;
  char aszAddr[44];
  uint16_t usRtpPort;
  uint16_t usRtcpPort;
} SipChanMediaAddr;

enum {
  SIP_E_AUDIO_CODEC_G711U = 0,
  SIP_E_AUDIO_CODEC_G711A = 1,
  SIP_E_AUDIO_CODEC_G719 = 2,
  SIP_E_AUDIO_CODEC_G722 = 3,
  SIP_E_AUDIO_CODEC_G7221 = 4,
  SIP_E_AUDIO_CODEC_G7231 = 6,
  SIP_E_AUDIO_CODEC_G728 = 7,
  SIP_E_AUDIO_CODEC_G729 = 8,
  SIP_E_AUDIO_CODEC_G729A = 9,
  SIP_E_AUDIO_CODEC_AAC = 12,
  SIP_E_AUDIO_CODEC_ILBC = 13,
  SIP_E_AUDIO_CODEC_OPUS = 14,
  SIP_E_AUDIO_CODEC_BUTT = 15
};

#define SIP_D_NO_PAYLOAD_TYPE 255u

/* The fields of the chosen MediaAacCap. */
typedef struct SipChanAacParam {
  uint8_t enTransport;
  uint32_t ulMaxBitRate;
  uint8_t ucProfileLevel;
  uint16_t usEngineWord;
  uint8_t ucEngineByte;
  uint32_t ulEngineWord;
  uint8_t aucEngineData[128];
  uint8_t aucEngineFlags[2];
  uint8_t bCPresent;
  uint32_t ulReserved;
  uint32_t ulConfigLength;
  uint8_t aucConfig[SIP_D_MAX_AAC_CONFIG];
} SipChanAacParam;

typedef struct SipChanAudioParam {
  uint32_t ulReserved;
  uint32_t enCodec;
  uint32_t ulPayloadType; /* 0 for every codec with a static payload type: go by enCodec. */
  uint32_t ulPacketTime;  /* ms; for iLBC its mode. */
  uint32_t ulRate;        /* G.722.1: the clock rate in kHz. Opus: the bit rate. */
  uint32_t ulChannels;
  uint8_t aucReserved1[12];
  SipChanMediaAddr stRemoteAddr;
  SipChanMediaAddr stLocalAddr;
  uint8_t aucReserved2[52];
  uint32_t bDtmf;
  uint32_t ulDtmfPayloadType; /* SIP_D_NO_PAYLOAD_TYPE without DTMF. */
  uint32_t ulEngineWord;
  MediaG7221Cap stG7221;
  uint8_t aucReserved3[8];
  SipChanAacParam stAac;
  uint8_t aucReserved4[152];
  uint32_t bNetAdaptation;
  uint32_t bRed;
  uint32_t ulRedPayloadType;
  uint32_t ulRedParameter;
} SipChanAudioParam;

enum { SIP_E_VIDEO_CODEC_H264 = 0, SIP_E_VIDEO_CODEC_H263 = 1 };

#define SIP_D_MAX_RX_PAYLOADS 18
#define SIP_D_MAX_EC_LAYERS 7

/* A video payload type that a receive channel must accept. */
typedef struct SipChanVideoPayload {
  uint32_t enCodec;
  uint16_t usPayloadType;
  uint8_t enProfile;
  uint16_t usLevel;
  uint32_t ulWidth;
  uint32_t ulHeight;
  uint32_t ulFrameRate;
} SipChanVideoPayload;

typedef struct SipChanEcLayer {
  uint32_t ulStreamId;
  uint32_t ulWidth;
  uint32_t ulHeight;
  uint32_t ulFrameRate;
} SipChanEcLayer;

typedef struct SipChanVideoParam {
  uint32_t ulAsBandWidth; /* b=AS of the main video, in aux records too. */
  uint32_t ulReserved1;
  uint32_t enCodec;
  uint32_t ulPayloadType;
  uint32_t ulReserved2;
  uint8_t enProfile;
  uint16_t usLevel;
  uint32_t ulWidth;
  uint32_t ulHeight;
  uint32_t ulMaxBitRate;
  uint32_t ulBitRate;
  uint32_t ulFrameRate;
  uint32_t ulReserved3;
  uint32_t bSupportFir;
  uint8_t aucReserved1[8];
  SipChanMediaAddr stRemoteAddr;
  SipChanMediaAddr stLocalAddr;
  SipChanVideoPayload astPayload[SIP_D_MAX_RX_PAYLOADS]; /* Receive channels only. */
  uint16_t usPayloadCount;
  uint8_t aucReserved2[54];
  uint32_t bNonInterleaved; /* H.264: the packetization mode is not 0. */
  uint8_t aucReserved3[2];
  uint8_t bAnnexJ;
  uint8_t bAnnexT;
  uint32_t ulReserved4;
  uint32_t HasMaxMBPS;
  uint16_t MaxMBPS; /* The low 16 bits. */
  uint32_t HasMaxFS;
  uint16_t MaxFS;
  uint8_t aucReserved4[14];
  uint32_t enContent;
  uint32_t ulH263Plus;
  uint32_t enOrientation;
  uint8_t aucReserved5[8];
  uint32_t bH264Ec;
  uint32_t ulLayerCount;
  SipChanEcLayer astLayer[SIP_D_MAX_EC_LAYERS];
} SipChanVideoParam;

typedef struct SipChanParam {
  uint32_t enMedia; /* SIP_E_MEDIA_AUDIO selects u.stAudio, the other kinds u.stVideo. */
  uint32_t enDir;   /* SIP_E_CHAN_DIR_RX or SIP_E_CHAN_DIR_TX */
  uint32_t aulReserved[2];
  uint32_t bEncrypted;
  uint32_t ulBandWidth;    /* kbit/s */
  uint32_t bIsVirtualChan; /* No media flows this way: open the channel, but neither send nor receive on it. */
  uint32_t ulReserved;
  union {
    SipChanVideoParam stVideo;
    SipChanAudioParam stAudio;
  } u;
} SipChanParam;
