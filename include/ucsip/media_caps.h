/* The records in which a call's media capabilities pass between the host and the library. */
#pragma once

#include <stdint.h>

#include <ucsip/bfcp.h>
#include <ucsip/media_sets.h>

/* Channel kinds: the index of every per-channel table. */
enum { SIP_E_CHAN_AUDIO = 0, SIP_E_CHAN_VIDEO = 1, SIP_E_CHAN_APP = 2, SIP_E_CHAN_AUX = 3, SIP_E_CHAN_BUTT = 4 };

/* Media directions, as in SDP. */
enum {
  SIP_E_MEDIA_DIR_SENDRECV = 0, /* a=sendrecv */
  SIP_E_MEDIA_DIR_SENDONLY = 1, /* a=sendonly */
  SIP_E_MEDIA_DIR_RECVONLY = 2, /* a=recvonly */
  SIP_E_MEDIA_DIR_INACTIVE = 3, /* a=inactive */
  SIP_E_MEDIA_DIR_BUTT = 4      /* The number of directions. */
};

#define SIP_D_NET_TYPE_IN 1u /* The only network type, IN. */
#define SIP_D_MAX_SDP_USER_NAME 256
#define SIP_D_MAX_SDP_CONF_TEXT 128

/* The session-level lines of an SDP body. */
typedef struct SipcSessionInfo {
  char aszUserName[SIP_D_MAX_SDP_USER_NAME];       /* The user of the o= line; empty for the default name. */
  uint32_t ulSessionId;                            /* The o= session id. */
  uint32_t ulSessionIdHigh;                        /* Its high word: the id is drawn at random. */
  uint32_t ulSessionVersion;                       /* The o= version; it rises each time SIP_SetLocalCap sets ours. */
  uint32_t ulSessionVersionHigh;                   /* Always 0. */
  uint32_t bHasConnection;                         /* A session-level c= line is present. */
  uint32_t enNetType;                              /* SIP_D_NET_TYPE_IN */
  SipcIpAddr stAddr;                               /* The address of that c= line. */
  uint32_t bHasBandWidth;                          /* A session-level b= line is present. */
  uint32_t ulBandWidth;                            /* kbit/s */
  char aszConfId[SIP_D_MAX_SDP_CONF_TEXT];         /* a=confid, terminated; empty for none. */
  char aszConfCtrl[SIP_D_MAX_SDP_CONF_TEXT];       /* a=confctrl, terminated. */
  char aszConferenceInfo[SIP_D_MAX_SDP_CONF_TEXT]; /* a=Conference-Info of the peer, terminated. */
  uint32_t ulStartTime;                            /* t= start time; 0 in a received description. */
  uint32_t ulStopTime;                             /* t= stop time; 0 in a received description. */
  uint32_t ulReserved;                             /* Zero. */
} SipcSessionInfo;

/* ---- SRTP, RFC 4568 ---- */

/* Encryption policies of a channel. */
enum {
  SIP_E_ENCRYPT_NONE = 0,      /* Plain RTP, no a=crypto. */
  SIP_E_ENCRYPT_MANDATORY = 1, /* RTP/SAVP with a=crypto: a peer must encrypt. */
  SIP_E_ENCRYPT_OPTIONAL = 2,  /* RTP/AVP with a=crypto: encrypt if the peer agrees. */
  SIP_E_ENCRYPT_BUTT = 3       /* The number of policies. */
};

/* SRTP crypto suites, as named on a=crypto; the index of SipcSrtpInfo.astSuite. */
enum {
  SIP_E_ENCRYPT_SUIT_AES_CM_128_HMAC_SHA1_80 = 0, /* 80-bit tag. */
  SIP_E_ENCRYPT_SUIT_AES_CM_128_HMAC_SHA1_32 = 1, /* 32-bit tag. */
  SIP_E_ENCRYPT_SUIT_F8_128_HMAC_SHA1_80 = 2,     /* AES f8 mode, 80-bit tag. */
  SIP_E_ENCRYPT_SUIT_BUTT = 3                     /* The number of suites. */
};

#define SIP_D_SRTP_KEY_LEN 30 /* Master key and salt. */
#define SIP_D_MAX_SRTP_KEYS 4 /* Keys of one a=crypto line. */

/* One key of an a=crypto line. */
typedef struct SipcSrtpKey {
  uint8_t bValid;                     /* The key is in use. */
  uint16_t usTag;                     /* The tag of the a=crypto line it came from. */
  uint32_t ulLifetimeExponent;        /* The n of 2^n; 0 for none. */
  uint32_t ulMkiValue;                /* The MKI that names the key. */
  uint32_t ulMkiLength;               /* Bytes of MKI per packet; 0 for none. */
  uint8_t aucKey[SIP_D_SRTP_KEY_LEN]; /* Master key, then master salt. */
} SipcSrtpKey;

/* One a=crypto line. */
typedef struct SipcSrtpSuite {
  uint32_t bInUse;                         /* 1: the suite is offered, or was received. */
  uint32_t ulTag;                          /* The a=crypto tag to write. */
  uint32_t enSuite;                        /* SIP_E_ENCRYPT_SUIT_ */
  uint32_t ulKeyCount;                     /* Keys received. */
  SipcSrtpKey astKey[SIP_D_MAX_SRTP_KEYS]; /* The first key is written. */
  /* An a=crypto line with session parameters (KDR, UNENCRYPTED_SRTCP and the like) is declined, so these four stay 0:
   * every SRTP stream is encrypted and authenticated with the key derivation rate 0. */
  uint32_t ulKeyDerivationRate;
  uint8_t bUnencryptedSrtcp;
  uint8_t bUnencryptedSrtp;
  uint8_t bUnauthenticatedSrtp;
  uint32_t ulWindowSize; /* 64 in our answer; never written to SDP. */
  uint32_t ulReserved;   /* Zero. */
} SipcSrtpSuite;

/* The SRTP state of one channel, in one side's capability block. */
typedef struct SipcSrtpInfo {
  uint8_t bProcessed;       /* Set by the library once it has read or written the keys. */
  uint8_t ucUseEncrypt;     /* Local: keys were made. Remote: keys were received. Common: the channel is encrypted. */
  uint32_t enEncryptPolicy; /* SIP_E_ENCRYPT_ */
  uint16_t bKeepSuites;     /* Not 0: a refresh of the local information makes no new keys. */
  uint32_t enSelectedSuite; /* SIP_E_ENCRYPT_SUIT_ chosen; SIP_E_ENCRYPT_SUIT_BUTT for none. */
  SipcSrtpSuite astSuite[SIP_E_ENCRYPT_SUIT_BUTT]; /* By suite. */
} SipcSrtpInfo;

/* ---- Capability blocks ---- */

#define SIP_D_ICE_UFRAG_SIZE 5
#define SIP_D_ICE_PWD_SIZE 25

/* Where one channel's media goes, and in which direction. */
typedef struct SipcMediaChanInfo {
  uint32_t ulStreamId;                    /* a=label */
  SipcIpAddr stAddr;                      /* Of the m= line's own c= line, else the session's. */
  uint16_t usRtpPort;                     /* Host order; the port of the m= line. */
  uint16_t usRtcpPort;                    /* Host order; a received one is the RTP port + 1. */
  uint32_t ulSsrcStart;                   /* Our SSRC range; never written to SDP. */
  uint32_t ulSsrcEnd;                     /* Its end. */
  char aszIceUfrag[SIP_D_ICE_UFRAG_SIZE]; /* Our ICE user fragment; four characters. */
  char aszIcePwd[SIP_D_ICE_PWD_SIZE];     /* Our ICE password; 24 characters. */
  uint32_t enDir;                         /* SIP_E_MEDIA_DIR_ */
  uint32_t bSvcEc;                        /* Main video only: 1 adds a=H264-EC. */
} SipcMediaChanInfo;

/* Data of the host's media engine that travels with the capabilities. */
typedef struct MediaEngineData {
  uint8_t aucData[164]; /* Carried unchanged. */
} MediaEngineData;

typedef struct SipMediaCaps {
  MediaAudioCap stAudio;        /* Audio codecs. */
  MediaVideoCap stVideo;        /* Main video codecs. */
  MediaVideoCap stAux;          /* Aux video codecs. */
  MediaRdcCap stRdc;            /* Far-end camera control. */
  uint32_t bHasBfcpCap;         /* Not 0: aux video, and with it BFCP, is there. */
  SipBfcpParam* pstBfcp;        /* May be null. A host only borrows it, until the call ends. */
  MediaEngineData stEngineData; /* Carried unchanged. */
} SipMediaCaps;

/* All that one side of a call, or the outcome of the negotiation, says about media. */
typedef struct SipCapBlock {
  SipcSessionInfo stSessionInfo;                  /* Session-level lines. */
  SipcSrtpInfo astSrtpInfo[SIP_E_CHAN_BUTT];      /* By SIP_E_CHAN_. */
  uint32_t ulReserved;                            /* Zero. */
  SipcMediaChanInfo astChanInfo[SIP_E_CHAN_BUTT]; /* By SIP_E_CHAN_. */
  SipMediaCaps stMediaCaps;                       /* The codecs. */
} SipCapBlock;

/* What the host can do in a call. Of astChanInfo it fills the directions and the video entry's bSvcEc. */
typedef struct SipLocalMediaCap {
  uint32_t ulBandWidth;                           /* Of the whole session, kbit/s; 0 for none. */
  char aszUserName[SIP_D_MAX_SDP_USER_NAME];      /* The user of the o= line, terminated. */
  SipcMediaChanInfo astChanInfo[SIP_E_CHAN_BUTT]; /* By SIP_E_CHAN_. */
  MediaAudioCap stAudio;                          /* Audio codecs, both ways. */
  MediaVideoCap stVideoEncode;                    /* Main video we can send. */
  MediaVideoCap stVideoDecode;                    /* Main video we can receive. */
  MediaVideoCap stAuxEncode;                      /* Aux video we can send. */
  MediaVideoCap stAuxDecode;                      /* Aux video we can receive. */
  MediaRdcCap stRdc;                              /* Far-end camera control. */
  uint32_t bHasBfcpCap;                           /* The library ignores this and the pointer. */
  SipBfcpParam* pstBfcp;                          /* Ignored. */
  MediaEngineData stEngineData;                   /* Carried unchanged. */
  uint32_t ulReserved;                            /* Zero. */
  uint32_t enBfcpType;                            /* SIP_E_BFCP_TYPE_ */
  uint32_t aulReserved[2];                        /* Zero. */
} SipLocalMediaCap;

/* ---- The comparison ---- */

typedef struct MediaBfcpCap {
  uint32_t ulPort;  /* The BFCP port. */
  uint32_t enType;  /* SIP_E_BFCP_TYPE_ */
  uint32_t enRole;  /* SIP_E_BFCP_ROLE_ */
  uint32_t enSetup; /* SIP_E_SETUP_ACTIVE or SIP_E_SETUP_PASSIVE */
} MediaBfcpCap;

typedef struct MediaCapSet {
  MediaAudioCap stAudio;        /* Audio codecs. */
  MediaVideoCap stVideo;        /* Main video codecs. */
  MediaVideoCap stAux;          /* Aux video codecs. */
  MediaRdcCap stRdc;            /* Far-end camera control. */
  MediaBfcpCap stBfcp;          /* Floor control. */
  uint8_t aucReserved1[96];     /* Carried unchanged. */
  uint32_t bHasBfcpCap;         /* Not 0: BFCP is part of the set. */
  SipBfcpParam* pstBfcp;        /* May be null; borrowed. */
  uint8_t aucReserved2[16817];  /* Carried unchanged. */
  uint8_t bIsAnswer;            /* In the common set: it will be sent as our answer. */
  uint8_t aucReserved3[2];      /* Carried unchanged. */
  MediaEngineData stEngineData; /* Carried unchanged. */
} MediaCapSet;

/* A whole comparison as it is shown to the host, which may change stCommonSet before it is stored. */
typedef struct SipCapCmpRecord {
  MediaCapSet stRemoteSet;              /* What the peer offered or answered. */
  MediaCapSet stLocalSet;               /* Ours, from SIP_SetLocalCap. */
  MediaCapSet stCommonSet;              /* What both can do. */
  uint32_t aulCommDir[SIP_E_CHAN_BUTT]; /* SIP_E_MEDIA_DIR_, by SIP_E_CHAN_. */
  uint32_t ulCommBandwidth;             /* Of the common session, kbit/s. */
} SipCapCmpRecord;

/* Compare modes. */
enum {
  SIP_E_COMPARE_COMMON = 0, /* Answer with the common capabilities, on the peer's payload types. */
  SIP_E_COMPARE_LOCAL = 1   /* Answer with the local capabilities and payload types, in the common order. */
};

/* ---- Non-standard capabilities, exchanged in INFO requests ---- */

#define SIP_D_ANTILOSS_VERSIONS 3

enum {
  SIP_E_NOSTD_STREAM_VIDEO = 0,       /* "video": the main video. */
  SIP_E_NOSTD_STREAM_AUX = 1,         /* "amc": the aux video. */
  SIP_E_NOSTD_STREAM_VIDEO_AUX = 2,   /* "video_amc": both videos. */
  SIP_E_NOSTD_STREAM_AUDIO = 3,       /* "audio" */
  SIP_E_NOSTD_STREAM_AUDIO_VIDEO = 4, /* "audio_video" */
  SIP_E_NOSTD_STREAM_UNKNOWN = 5      /* Any other text. */
};

typedef struct SipAntiLossCodecs {
  uint32_t bH261; /* The protection covers H.261. */
  uint32_t bH263; /* It covers H.263. */
  uint32_t bH264; /* It covers H.264. */
} SipAntiLossCodecs;

typedef struct SipAntiLossCap {
  uint32_t bPresent;          /* The version is supported, or agreed. */
  uint32_t enStream;          /* SIP_E_NOSTD_STREAM_ */
  SipAntiLossCodecs stCodecs; /* The codecs it covers. */
} SipAntiLossCap;

typedef struct SipNoStdCap {
  SipAntiLossCap astAntiLoss[SIP_D_ANTILOSS_VERSIONS]; /* By version. */
  uint32_t bHasTip;                                    /* The TIP flag of the XML form; never read from one. */
  uint32_t enTipStream;                                /* Its SIP_E_NOSTD_STREAM_. */
  uint32_t bHasArq;                                    /* Video retransmission on request (ARQ). */
  uint32_t enArqStream;                                /* SIP_E_NOSTD_STREAM_; VIDEO_AUX once agreed. */
  uint32_t bHasAudioFec;                               /* Audio FEC. */
  uint32_t ulAudioFec;                                 /* 1 when audio FEC is on. */
  uint32_t bHasYebBfcp;                                /* Conference control over BFCP. */
} SipNoStdCap;
