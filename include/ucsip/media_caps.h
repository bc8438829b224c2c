/* The records in which a call's media capabilities pass between the host and the library. */
#pragma once

#include <stdint.h>

#include <ucsip/bfcp.h>
#include <ucsip/media_sets.h>

/* Channel kinds: the index of every per-channel table. */
enum { SIP_E_CHAN_AUDIO = 0, SIP_E_CHAN_VIDEO = 1, SIP_E_CHAN_APP = 2, SIP_E_CHAN_AUX = 3, SIP_E_CHAN_BUTT = 4 };

/* Media directions, as in SDP. */
enum {
  SIP_E_MEDIA_DIR_SENDRECV = 0,
  SIP_E_MEDIA_DIR_SENDONLY = 1,
  SIP_E_MEDIA_DIR_RECVONLY = 2,
  SIP_E_MEDIA_DIR_INACTIVE = 3,
  SIP_E_MEDIA_DIR_BUTT = 4
};

#define SIP_D_NET_TYPE_IN 1u
#define SIP_D_MAX_SDP_USER_NAME 256
#define SIP_D_MAX_SDP_CONF_TEXT 128

/* The session-level lines of an SDP body. */
typedef struct SipcSessionInfo {
  char aszUserName[SIP_D_MAX_SDP_USER_NAME];
  uint32_t ulSessionId;
  uint32_t ulSessionIdHigh;
  uint32_t ulSessionVersion;
  uint32_t ulSessionVersionHigh;
  uint32_t bHasConnection;
  uint32_t enNetType;
  SipcIpAddr stAddr;
  uint32_t bHasBandWidth;
  uint32_t ulBandWidth; /* kbit/s */
  char aszConfId[SIP_D_MAX_SDP_CONF_TEXT];
  char aszConfCtrl[SIP_D_MAX_SDP_CONF_TEXT];
  char aszConferenceInfo[SIP_D_MAX_SDP_CONF_TEXT];
  uint32_t ulStartTime;
  uint32_t ulStopTime;
  uint32_t ulReserved;
} SipcSessionInfo;

/* ---- SRTP, RFC 4568 ---- */

enum { SIP_E_ENCRYPT_NONE = 0, SIP_E_ENCRYPT_MANDATORY = 1, SIP_E_ENCRYPT_OPTIONAL = 2, SIP_E_ENCRYPT_BUTT = 3 };

enum {
  SIP_E_ENCRYPT_SUIT_AES_CM_128_HMAC_SHA1_80 = 0,
  SIP_E_ENCRYPT_SUIT_AES_CM_128_HMAC_SHA1_32 = 1,
  SIP_E_ENCRYPT_SUIT_F8_128_HMAC_SHA1_80 = 2,
  SIP_E_ENCRYPT_SUIT_BUTT = 3
};

#define SIP_D_SRTP_KEY_LEN 30 /* Master key and salt. */
#define SIP_D_MAX_SRTP_KEYS 4

typedef struct SipcSrtpKey {
  uint8_t bValid;
  uint16_t usTag;
  uint32_t ulLifetimeExponent; /* The n of 2^n; 0 for none. */
  uint32_t ulMkiValue;
  uint32_t ulMkiLength;
  uint8_t aucKey[SIP_D_SRTP_KEY_LEN];
} SipcSrtpKey;

/* One a=crypto line. */
typedef struct SipcSrtpSuite {
  uint32_t bInUse;
  uint32_t ulTag;
  uint32_t enSuite;
  uint32_t ulKeyCount;
  SipcSrtpKey astKey[SIP_D_MAX_SRTP_KEYS];
  uint32_t ulKeyDerivationRate;
  uint8_t bUnencryptedSrtcp;
  uint8_t bUnencryptedSrtp;
  uint8_t bUnauthenticatedSrtp;
  uint32_t ulWindowSize;
  uint32_t ulReserved;
} SipcSrtpSuite;

typedef struct SipcSrtpInfo {
  uint8_t bProcessed;
  uint8_t ucUseEncrypt; /* Local: keys were made. Remote: keys were received. Common: the channel is encrypted. */
  uint32_t enEncryptPolicy;
  uint16_t bKeepSuites; /* Not 0: a refresh of the local information makes no new keys. */
  uint32_t enSelectedSuite;
  SipcSrtpSuite astSuite[SIP_E_ENCRYPT_SUIT_BUTT]; /* By suite. */
} SipcSrtpInfo;

/* ---- Capability blocks ---- */

#define SIP_D_ICE_UFRAG_SIZE 5
#define SIP_D_ICE_PWD_SIZE 25

/* Where one channel's media goes, and in which direction. */
typedef struct SipcMediaChanInfo {
  uint32_t ulStreamId; /* a=label */
  SipcIpAddr stAddr;
  uint16_t usRtpPort;
  uint16_t usRtcpPort;
  uint32_t ulSsrcStart;
  uint32_t ulSsrcEnd;
  char aszIceUfrag[SIP_D_ICE_UFRAG_SIZE];
  char aszIcePwd[SIP_D_ICE_PWD_SIZE];
  uint32_t enDir;
  uint32_t bSvcEc; /* Main video only: 1 adds a=H264-EC. */
} SipcMediaChanInfo;

/* Data of the host's media engine that travels with the capabilities. */
typedef struct MediaEngineData {
  uint8_t aucData[164];
} MediaEngineData;

typedef struct SipMediaCaps {
  MediaAudioCap stAudio;
  MediaVideoCap stVideo;
  MediaVideoCap stAux;
  MediaRdcCap stRdc;
  uint32_t bHasBfcpCap;
  SipBfcpParam* pstBfcp; /* May be null. A host only borrows it, until the call ends. */
  MediaEngineData stEngineData;
} SipMediaCaps;

/* All that one side of a call, or the outcome of the negotiation, says about media. */
typedef struct SipCapBlock {
  SipcSessionInfo stSessionInfo;
  SipcSrtpInfo astSrtpInfo[SIP_E_CHAN_BUTT];
  uint32_t ulReserved;
  SipcMediaChanInfo astChanInfo[SIP_E_CHAN_BUTT];
  SipMediaCaps stMediaCaps;
} SipCapBlock;

/* What the host can do in a call. Of astChanInfo it fills the directions and the video entry's bSvcEc. */
typedef struct SipLocalMediaCap {
  uint32_t ulBandWidth; /* Of the whole session, kbit/s; 0 for none. */
  char aszUserName[SIP_D_MAX_SDP_USER_NAME];
  SipcMediaChanInfo astChanInfo[SIP_E_CHAN_BUTT];
  MediaAudioCap stAudio;
  MediaVideoCap stVideoEncode;
  MediaVideoCap stVideoDecode;
  MediaVideoCap stAuxEncode;
  MediaVideoCap stAuxDecode;
  MediaRdcCap stRdc;
  uint32_t bHasBfcpCap; /* The library ignores this and the pointer. */
  SipBfcpParam* pstBfcp;
  MediaEngineData stEngineData;
  uint32_t ulReserved;
  uint32_t enBfcpType; /* SIP_E_BFCP_TYPE_ */
  uint32_t aulReserved[2];
} SipLocalMediaCap;

/* ---- The comparison ---- */

typedef struct MediaBfcpCap {
  uint32_t ulPort;
  uint32_t enType;  /* SIP_E_BFCP_TYPE_ */
  uint32_t enRole;  /* SIP_E_BFCP_ROLE_ */
  uint32_t enSetup; /* SIP_E_SETUP_ACTIVE or SIP_E_SETUP_PASSIVE */
} MediaBfcpCap;

typedef struct MediaCapSet {
  MediaAudioCap stAudio;
  MediaVideoCap stVideo;
  MediaVideoCap stAux;
  MediaRdcCap stRdc;
  MediaBfcpCap stBfcp;
  uint8_t aucReserved1[96];
  uint32_t bHasBfcpCap;
  SipBfcpParam* pstBfcp; /* May be null; borrowed. */
  uint8_t aucReserved2[16817];
  uint8_t bIsAnswer; /* In the common set: it will be sent as our answer. */
  uint8_t aucReserved3[2];
  MediaEngineData stEngineData;
} MediaCapSet;

/* A whole comparison as it is shown to the host, which may change stCommonSet before it is stored. */
typedef struct SipCapCmpRecord {
  MediaCapSet stRemoteSet;
  MediaCapSet stLocalSet;
  MediaCapSet stCommonSet;
  uint32_t aulCommDir[SIP_E_CHAN_BUTT];
  uint32_t ulCommBandwidth;
} SipCapCmpRecord;

/* Compare modes. */
enum {
  SIP_E_COMPARE_COMMON = 0, /* Answer with the common capabilities, on the peer's payload types. */
  SIP_E_COMPARE_LOCAL = 1   /* Answer with the local capabilities and payload types, in the common order. */
};

/* ---- Non-standard capabilities, exchanged in INFO requests ---- */

#define SIP_D_ANTILOSS_VERSIONS 3

enum {
  SIP_E_NOSTD_STREAM_VIDEO = 0,
  SIP_E_NOSTD_STREAM_AUX = 1,
  SIP_E_NOSTD_STREAM_VIDEO_AUX = 2,
  SIP_E_NOSTD_STREAM_AUDIO = 3,
  SIP_E_NOSTD_STREAM_AUDIO_VIDEO = 4,
  SIP_E_NOSTD_STREAM_UNKNOWN = 5
};

typedef struct SipAntiLossCodecs {
  uint32_t bH261;
  uint32_t bH263;
  uint32_t bH264;
} SipAntiLossCodecs;

typedef struct SipAntiLossCap {
  uint32_t bPresent;
  uint32_t enStream; /* SIP_E_NOSTD_STREAM_ */
  SipAntiLossCodecs stCodecs;
} SipAntiLossCap;

typedef struct SipNoStdCap {
  SipAntiLossCap astAntiLoss[SIP_D_ANTILOSS_VERSIONS]; /* By version. */
  uint32_t bHasTip;
  uint32_t enTipStream;
  uint32_t bHasArq;
  uint32_t enArqStream; /* SIP_E_NOSTD_STREAM_ */
  uint32_t bHasAudioFec;
  uint32_t ulAudioFec;
  uint32_t bHasYebBfcp; /* Conference control over BFCP. */
} SipNoStdCap;
