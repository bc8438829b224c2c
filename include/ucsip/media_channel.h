/* The library moves no media itself. These are the records with which it asks the host to open media channels. */
#pragma once

#include <stdint.h>

#include <ucsip/media_caps.h>

/* Media kinds in the channel callbacks. */
enum { SIP_E_MEDIA_AUDIO = 0, SIP_E_MEDIA_VIDEO = 1, SIP_E_MEDIA_AUX = 2 };

/* A channel receives or transmits. Of a medium as a whole, the anti-loss report may also say that it does both. */
enum { SIP_E_CHAN_DIR_RX = 0, SIP_E_CHAN_DIR_TX = 1, SIP_E_CHAN_DIR_BOTH = 2, SIP_E_CHAN_DIR_CLOSED = 3 };

/* Firewall modes of SipMediaCfg, passed on to the BFCP module. In any mode but NORMAL, BFCP keeps the configured
 * transport, whatever the peer offers, and never uses TLS. */
enum { SIP_E_FIREWALL_NORMAL = 0, SIP_E_FIREWALL_RLX = 1, SIP_E_FIREWALL_QUB = 2 };

#define SIP_D_SRTP_MODE_PLAIN 1u /* A value of SipMediaCfg.ulSrtpMode. */

/* The host's media configuration. The library hands it over zero-filled. */
typedef struct SipMediaCfg {
  uint32_t aulReserved1[2]; /* Not read. */
  uint32_t bBfcpEnable;     /* Not 0: offer and accept BFCP for the aux video. */
  uint32_t ulSrtpMode;    /* SIP_D_SRTP_MODE_PLAIN: do not encrypt when an answer leaves it optional for both sides. */
  SipcIpAddr stMediaAddr; /* Offered in place of the signalling address, unless it is of no version or 0.0.0.0. */
  uint32_t aulReserved2[5];     /* Not read. */
  uint32_t ulBfcpTlsPort;       /* The local port of BFCP over TLS. */
  uint32_t ulBfcpTransType;     /* SIP_E_BFCP_TCP and its like. */
  uint32_t enFirewallMode;      /* SIP_E_FIREWALL_; also handed to the BFCP module. */
  uint32_t bKeepH264PacketMode; /* 0: baseline and high profile are offered with packetization mode 1. */
  uint32_t bDelZeroMLine;       /* Re-offers leave out the m= lines that have port 0. */
  uint32_t ulReserved;          /* Not read. */
} SipMediaCfg;

/* ---- Keys ---- */

#define SIP_D_CRYPTO_KEY_SRTP 2u /* The only kind of SipChanCryptoKey. */

/* Suites of SipChanCryptoKey; not the values of SIP_E_ENCRYPT_SUIT_. */
enum {
  SIP_E_CRYPTO_AES_CM_128_HMAC_SHA1_80 = 1, /* AES counter mode, 80-bit tag. */
  SIP_E_CRYPTO_AES_CM_128_HMAC_SHA1_32 = 2, /* AES counter mode, 32-bit tag. */
  SIP_E_CRYPTO_F8_128_HMAC_SHA1_80 = 5      /* AES f8 mode, 80-bit tag. */
};

/* The key of one direction, for pfnUpdateEncryption. It stays the library's; copy what you need. */
typedef struct SipChanCryptoKey {
  uint32_t enKind;                    /* SIP_D_CRYPTO_KEY_SRTP */
  uint32_t enSuite;                   /* SIP_E_CRYPTO_ */
  uint8_t aucKey[SIP_D_SRTP_KEY_LEN]; /* Master key, then master salt. */
  uint32_t ulMkiLength;               /* Bytes of MKI in each packet; 0 for none. */
  uint32_t ulMkiValue;                /* The MKI that names this key. */
  uint8_t aucReserved[112];           /* Zero. */
} SipChanCryptoKey;

/* ---- Anti-loss reports ---- */

/* Streams of pfnAntiLoss. */
enum { SIP_E_ANTILOSS_STREAM_VIDEO = 1, SIP_E_ANTILOSS_STREAM_AUX = 2, SIP_E_ANTILOSS_STREAM_AUDIO = 3 };

/* Kinds of pfnAntiLoss. */
enum {
  SIP_E_ANTILOSS_AUDIO_FEC = 1, /* Forward error correction of the audio. */
  SIP_E_ANTILOSS_VERSION0 = 2,  /* Video anti-loss, SipNoStdCap.astAntiLoss[0]. */
  SIP_E_ANTILOSS_VERSION1 = 3,  /* Video anti-loss, SipNoStdCap.astAntiLoss[1]. */
  SIP_E_ANTILOSS_VERSION2 = 4,  /* Video anti-loss, SipNoStdCap.astAntiLoss[2]. */
  SIP_E_ANTILOSS_ARQ = 5        /* Retransmission on request. */
};

/* ---- Channel parameters ---- */

/* These are not the system's AF_ numbers. */
enum { SIP_E_CHAN_FAMILY_IPV4 = 2, SIP_E_CHAN_FAMILY_IPV6 = 23 };

/* One end of a channel, as text. */
typedef struct SipChanMediaAddr {
  uint32_t enFamily;   /* SIP_E_CHAN_FAMILY_ */
  char aszAddr[44];    /* Dotted IPv4 or IPv6 text, terminated. */
  uint16_t usRtpPort;  /* Host order. */
  uint16_t usRtcpPort; /* Host order. */
} SipChanMediaAddr;

/* Codecs of SipChanAudioParam.enCodec. */
enum {
  SIP_E_AUDIO_CODEC_G711U = 0, /* PCMU, payload type 0. */
  SIP_E_AUDIO_CODEC_G711A = 1, /* PCMA, payload type 8. */
  SIP_E_AUDIO_CODEC_G719 = 2,  /* ulPayloadType stays 0. */
  SIP_E_AUDIO_CODEC_G722 = 3,  /* Payload type 9. */
  SIP_E_AUDIO_CODEC_G7221 = 4, /* A dynamic payload type, in ulPayloadType. The rate is in ulRate. */
  SIP_E_AUDIO_CODEC_G7231 = 6, /* Payload type 4. */
  SIP_E_AUDIO_CODEC_G728 = 7,  /* Payload type 15. */
  SIP_E_AUDIO_CODEC_G729 = 8,  /* Payload type 18. */
  SIP_E_AUDIO_CODEC_G729A = 9, /* Payload type 18; also G.729 when the set has SIP_D_AUDIO_G729A. */
  SIP_E_AUDIO_CODEC_AAC = 12,  /* A dynamic payload type, in ulPayloadType. Details in stAac. */
  SIP_E_AUDIO_CODEC_ILBC = 13, /* A dynamic payload type, in ulPayloadType. */
  SIP_E_AUDIO_CODEC_OPUS = 14, /* A dynamic payload type, in ulPayloadType. */
  SIP_E_AUDIO_CODEC_BUTT = 15  /* Not a codec: an end mark. */
};

#define SIP_D_NO_PAYLOAD_TYPE 255u /* A payload type field that holds none. */

/* The fields of the chosen MediaAacCap. */
typedef struct SipChanAacParam {
  uint8_t enTransport;                     /* SIP_E_AAC_ */
  uint32_t ulMaxBitRate;                   /* As in MediaAacCap. */
  uint8_t ucProfileLevel;                  /* profile-level-id */
  uint16_t usEngineWord;                   /* The engine fields, as in MediaAacCap. */
  uint8_t ucEngineByte;                    /* Carried. */
  uint32_t ulEngineWord;                   /* Carried. */
  uint8_t aucEngineData[128];              /* Carried. */
  uint8_t aucEngineFlags[2];               /* Carried. */
  uint8_t bCPresent;                       /* cpresent */
  uint32_t ulReserved;                     /* Zero. */
  uint32_t ulConfigLength;                 /* Bytes of aucConfig in use. */
  uint8_t aucConfig[SIP_D_MAX_AAC_CONFIG]; /* The configuration bytes of the fmtp line. */
} SipChanAacParam;

/* The audio part of a SipChanParam. */
typedef struct SipChanAudioParam {
  uint32_t ulReserved;           /* Zero. */
  uint32_t enCodec;              /* SIP_E_AUDIO_CODEC_ */
  uint32_t ulPayloadType;        /* Set for G.722.1, AAC, iLBC, Opus and a static codec that an offer put on a
                                    dynamic type; otherwise 0: go by enCodec. */
  uint32_t ulPacketTime;         /* ms; for iLBC its mode. */
  uint32_t ulRate;               /* G.722.1: the clock rate in kHz. Opus: the bit rate. */
  uint32_t ulChannels;           /* Always 1. */
  uint8_t aucReserved1[12];      /* Zero. */
  SipChanMediaAddr stRemoteAddr; /* The peer's end. */
  SipChanMediaAddr stLocalAddr;  /* Our own end. */
  uint8_t aucReserved2[52];      /* Zero. */
  uint32_t bDtmf;                /* Telephone events are offered. */
  uint32_t ulDtmfPayloadType;    /* SIP_D_NO_PAYLOAD_TYPE without DTMF. */
  uint32_t ulEngineWord;         /* MediaAudioCap.ulEngineWord. */
  MediaG7221Cap stG7221;         /* G.722.1 only: the record of the chosen rate. */
  uint8_t aucReserved3[8];       /* Zero. */
  SipChanAacParam stAac;         /* AAC only: the set's first AAC entry. */
  uint8_t aucReserved4[152];     /* Zero. */
  uint32_t bNetAdaptation;       /* Opus: MediaOpusCap.bNetAdaptation. */
  uint32_t bRed;                 /* RED of RFC 2198 is in use. */
  uint32_t ulRedPayloadType;     /* Its payload type. */
  uint32_t ulRedParameter;       /* MediaRedCap.ulParameter. */
} SipChanAudioParam;

/* Codec families of video channels. */
enum { SIP_E_VIDEO_CODEC_H264 = 0, SIP_E_VIDEO_CODEC_H263 = 1 };

#define SIP_D_MAX_RX_PAYLOADS 18 /* Entries of SipChanVideoParam.astPayload. */
#define SIP_D_MAX_EC_LAYERS 7    /* Layers of a receive channel; a transmit one has up to three. */

/* A video payload type that a receive channel must accept. */
typedef struct SipChanVideoPayload {
  uint32_t enCodec;       /* SIP_E_VIDEO_CODEC_ */
  uint16_t usPayloadType; /* The RTP payload type, as on the m= line. */
  uint8_t enProfile;      /* SIP_E_H264_PROFILE_; 0 for H.263. */
  uint16_t usLevel;       /* H.264: ten times the level. */
  uint32_t ulWidth;       /* Pixels. */
  uint32_t ulHeight;      /* Pixels. */
  uint32_t ulFrameRate;   /* Frames per second. */
} SipChanVideoPayload;

/* One stream layer of H264-EC. */
typedef struct SipChanEcLayer {
  uint32_t ulStreamId;  /* The first SSRC of the layer's range. */
  uint32_t ulWidth;     /* Pixels. */
  uint32_t ulHeight;    /* Pixels. */
  uint32_t ulFrameRate; /* Frames per second. */
} SipChanEcLayer;

/* The video part of a SipChanParam, main or aux. */
typedef struct SipChanVideoParam {
  uint32_t ulAsBandWidth;                                /* b=AS of the main video, in aux records too. */
  uint32_t ulReserved1;                                  /* Zero. */
  uint32_t enCodec;                                      /* SIP_E_VIDEO_CODEC_ */
  uint32_t ulPayloadType;                                /* The RTP payload type, as on the m= line. */
  uint32_t ulReserved2;                                  /* Zero. */
  uint8_t enProfile;                                     /* SIP_E_H264_PROFILE_; HIGH for H264-EC. */
  uint16_t usLevel;                                      /* H.264: ten times the level. */
  uint32_t ulWidth;                                      /* Pixels. */
  uint32_t ulHeight;                                     /* Pixels. */
  uint32_t ulMaxBitRate;                                 /* Of the chosen entry, kbit/s. */
  uint32_t ulBitRate;                                    /* The same value. */
  uint32_t ulFrameRate;                                  /* Frames per second. */
  uint32_t ulReserved3;                                  /* Zero. */
  uint32_t bSupportFir;                                  /* FIR feedback was agreed. */
  uint8_t aucReserved1[8];                               /* Zero. */
  SipChanMediaAddr stRemoteAddr;                         /* The peer's end. */
  SipChanMediaAddr stLocalAddr;                          /* Our own end. */
  SipChanVideoPayload astPayload[SIP_D_MAX_RX_PAYLOADS]; /* Receive channels only. */
  uint16_t usPayloadCount;                               /* Entries of astPayload in use. */
  uint8_t aucReserved2[54];                              /* Zero. */
  uint32_t bNonInterleaved;                              /* H.264: the packetization mode is not 0. */
  uint8_t aucReserved3[2];                               /* Zero. */
  uint8_t bAnnexJ;                                       /* H.263 annex J (deblocking). */
  uint8_t bAnnexT;                                       /* H.263 annex T (modified quantisation). */
  uint32_t ulReserved4;                                  /* Zero. */
  uint32_t HasMaxMBPS;                                   /* MaxMBPS is set. */
  uint16_t MaxMBPS;                                      /* The low 16 bits. */
  uint32_t HasMaxFS;                                     /* MaxFS is set. */
  uint16_t MaxFS;                                        /* The low 16 bits, in macroblocks. */
  uint8_t aucReserved4[14];                              /* Zero. */
  uint32_t enContent;                                    /* SIP_E_CONTENT_ */
  uint32_t ulH263Plus;                                   /* MediaVideoCap.ulH263Plus. */
  uint32_t enOrientation;                                /* SIP_E_ORIENT_, agreed for the main video. */
  uint8_t aucReserved5[8];                               /* Zero. */
  uint32_t bH264Ec;                                      /* The codec is H264-EC, in astLayer. */
  uint32_t ulLayerCount;                                 /* Entries of astLayer in use. */
  SipChanEcLayer astLayer[SIP_D_MAX_EC_LAYERS];          /* Largest first. */
} SipChanVideoParam;

/* One direction of one channel, for pfnOpenChannel and its like. It stays the library's. */
typedef struct SipChanParam {
  uint32_t enMedia;        /* SIP_E_MEDIA_AUDIO selects u.stAudio, the other kinds u.stVideo. */
  uint32_t enDir;          /* SIP_E_CHAN_DIR_RX or SIP_E_CHAN_DIR_TX */
  uint32_t aulReserved[2]; /* Zero. */
  uint32_t bEncrypted;     /* SRTP protects the channel. */
  uint32_t ulBandWidth;    /* kbit/s */
  uint32_t bIsVirtualChan; /* No media flows this way: open the channel, but neither send nor receive on it. */
  uint32_t ulReserved;     /* Zero. */
  union {
    SipChanVideoParam stVideo; /* SIP_E_MEDIA_VIDEO and SIP_E_MEDIA_AUX. */
    SipChanAudioParam stAudio; /* SIP_E_MEDIA_AUDIO. */
  } u;
} SipChanParam;
