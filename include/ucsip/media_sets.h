/* The capability sets in which a host describes its audio and video codecs.
 *
 * They are record formats: sizes and offsets are fixed, and the reserved bytes belong to the host's media engine and
 * are carried unchanged. Every codec has an entry number that gives its priority: lower comes first, and
 * SIP_D_NO_ENTRY means that the codec is not to be used. Bit rates are in kbit/s unless a field says otherwise. */
#pragma once

#include <stdint.h>

#define SIP_D_NO_ENTRY 0xFFFFu

/* ---- Audio ---- */

/* Bits of MediaAudioCap.ulCodecs. The 56k and 48k variants of G.711 and G.722 are never offered in SDP. */
enum {
  SIP_D_AUDIO_G711A_64K = 0x1,
  SIP_D_AUDIO_G711A_56K = 0x2,
  SIP_D_AUDIO_G711U_64K = 0x4,
  SIP_D_AUDIO_G711U_56K = 0x8,
  SIP_D_AUDIO_G722_64K = 0x10,
  SIP_D_AUDIO_G722_56K = 0x20,
  SIP_D_AUDIO_G722_48K = 0x40,
  SIP_D_AUDIO_G728 = 0x80,
  SIP_D_AUDIO_G7231 = 0x100,
  SIP_D_AUDIO_G729 = 0x400,
  SIP_D_AUDIO_G729A = 0x800,
  SIP_D_AUDIO_G7221_48K = 0x1000,
  SIP_D_AUDIO_G7221_24K = 0x2000,
  SIP_D_AUDIO_G7221_32K = 0x4000,
  SIP_D_AUDIO_DTMF = 0x8000
};

/* Indexes of MediaAudioCap.ausPriority. */
enum {
  SIP_E_AUDIO_SLOT_G711A_64K = 0,
  SIP_E_AUDIO_SLOT_G711A_56K = 1,
  SIP_E_AUDIO_SLOT_G711U_64K = 2,
  SIP_E_AUDIO_SLOT_G711U_56K = 3,
  SIP_E_AUDIO_SLOT_G722_64K = 4,
  SIP_E_AUDIO_SLOT_G722_56K = 5,
  SIP_E_AUDIO_SLOT_G722_48K = 6,
  SIP_E_AUDIO_SLOT_G728 = 7,
  SIP_E_AUDIO_SLOT_G7231 = 8,
  SIP_E_AUDIO_SLOT_G729 = 9,
  SIP_E_AUDIO_SLOT_G729A = 10,
  SIP_E_AUDIO_SLOT_AAC = 11, /* The first of SIP_D_MAX_AAC slots, one for each AAC entry. */
  SIP_E_AUDIO_SLOT_G7221_48K = 20,
  SIP_E_AUDIO_SLOT_G7221_32K = 21,
  SIP_E_AUDIO_SLOT_G7221_24K = 22,
  SIP_E_AUDIO_SLOT_G719 = 23, /* wG719CapabilityTableEntryNumber in the log. */
  SIP_E_AUDIO_SLOT_ILBC = 24,
  SIP_E_AUDIO_SLOT_OPUS = 25,
  SIP_E_AUDIO_SLOT_BUTT = 26
};

#define SIP_D_MAX_AAC 8
#define SIP_D_MAX_AAC_CONFIG 128

enum { SIP_E_AAC_MP4A_LATM = 1, SIP_E_AAC_MPEG4_GENERIC = 2 };

typedef struct MediaAacCap {
  uint8_t bUsed;
  uint32_t ulMaxBitRate;
  uint8_t ucProfileLevel;
  uint8_t enTransport;   /* SIP_E_AAC_; only MP4A-LATM entries are offered. */
  uint16_t usEngineWord; /* This and the other engine fields are passed on in SipChanAacParam. */
  uint16_t usPayloadType;
  uint8_t bHasObjectType;
  uint8_t ucObjectType;
  uint8_t ucEngineByte;
  uint32_t ulEngineWord;
  uint8_t aucEngineData[128];
  uint8_t aucEngineFlags[2]; /* Both 1 in an entry that was read from SDP. */
  uint8_t bCPresent;
  uint8_t ucReserved;
  uint8_t bHasConfig;
  uint32_t ulConfigLength;
  uint8_t aucConfig[SIP_D_MAX_AAC_CONFIG];
  uint8_t aucReserved1[136];
  uint16_t usPriority; /* Orders the AAC entries among themselves. */
  uint8_t aucReserved2[10];
} MediaAacCap;

typedef struct MediaG7221Cap {
  uint32_t ulBitRate;   /* In kbit/s for the 32k and 48k rates, in units of 100 bit/s for 24k. */
  uint16_t usClockRate; /* kHz */
  uint16_t usFramesPerPacket;
  uint8_t ucRateCode; /* 64, 96 and 112 for the 24k, 32k and 48k rates. */
  uint16_t usPayloadType;
} MediaG7221Cap;

typedef struct MediaG719Cap {
  uint8_t bPresent;
  uint8_t ucG719SoundTrack; /* Number of channels. */
  uint8_t ucRateSet;        /* One bit for each of 32, 48, 64, 96 and 128 kbit/s, up to the highest rate. */
  uint16_t usFramesPerPacket;
  uint32_t ulG719MaxBitRate; /* In units of 100 bit/s: 320, 480, 640, 960 or 1280. */
} MediaG719Cap;

typedef struct MediaIlbcCap {
  uint8_t bPresent;
  uint8_t aucReserved[3];
  uint16_t usPayloadType;
  uint32_t ulMode; /* Frame length in ms: 20 or 30. */
  uint32_t ulBitRate;
} MediaIlbcCap;

typedef struct MediaOpusCap {
  uint8_t bPresent;
  uint8_t aucReserved[3];
  uint16_t usPayloadType;
  uint32_t ulClockRate; /* kHz */
  uint32_t ulBitRate;
  uint32_t bNetAdaptation; /* a=netate; only the low byte counts. */
} MediaOpusCap;

/* Redundant audio, RFC 2198. */
typedef struct MediaRedCap {
  uint8_t bPresent;
  uint32_t ulPayloadType;
  uint32_t ulParameter; /* Passed on in the audio channel record. */
  uint32_t ulClockRate; /* Hz */
  uint32_t bAnswerOnly; /* RED is accepted from a peer but left out of offers. */
} MediaRedCap;

typedef struct MediaAudioCap {
  uint32_t ulCodecs; /* SIP_D_AUDIO_ bits. */
  uint8_t aucReserved1[12];
  uint32_t ulDtmfPayloadType;
  uint8_t aucReserved2[129];
  uint8_t bHasAac;
  uint8_t ucAacCount;
  MediaAacCap astAac[SIP_D_MAX_AAC];
  uint8_t aucReserved3[20];
  MediaG7221Cap stG7221_48k;
  MediaG7221Cap stG7221_24k;
  MediaG7221Cap stG7221_32k;
  MediaG719Cap stG719;
  MediaIlbcCap stIlbc;
  MediaOpusCap stOpus;
  MediaRedCap stRed;
  uint16_t ausPriority[SIP_E_AUDIO_SLOT_BUTT];
  uint32_t ulReserved;
  uint32_t ulPacketTime; /* ms, the same for every codec. */
  uint32_t ulEngineWord; /* Passed on in the audio channel record. */
  uint8_t aucReserved4[1376];
} MediaAudioCap;

/* ---- Video ---- */

enum { SIP_E_CONTENT_MAIN = 0, SIP_E_CONTENT_PRESENTATION = 1 };

enum { SIP_E_ORIENT_NONE = 0, SIP_E_ORIENT_PORTRAIT = 1, SIP_E_ORIENT_LANDSCAPE = 2, SIP_E_ORIENT_SEASCAPE = 3 };

/* The codec control messages of RFC 5104 that a codec supports. */
typedef struct MediaRtcpFbCap {
  uint8_t bSupportFir;
  uint8_t bSupportTmmbr;
  uint8_t aucReserved[2];
} MediaRtcpFbCap;

enum { SIP_D_H261_QCIF = 0x01, SIP_D_H261_CIF = 0x08 };

/* H.261 is read from a peer's SDP but never offered. MPI is the minimum picture interval, in 1/30 s. */
typedef struct MediaH261Cap {
  uint8_t ucFormats; /* SIP_D_H261_ bits. */
  uint8_t ucQcifMpi;
  uint8_t ucCifMpi;
  uint32_t ulQcifMaxBitRate;
  uint32_t ulCifMaxBitRate;
  uint16_t usCifEntryNumber;
  uint16_t usQcifEntryNumber;
  uint8_t enContent;
  uint8_t aucReserved[163];
  MediaRtcpFbCap stRtcpFb;
  uint16_t usPayloadType;
} MediaH261Cap;

/* Indexes of MediaVideoCap.astH263. */
enum {
  SIP_E_H263_SQCIF = 0,
  SIP_E_H263_QCIF = 1,
  SIP_E_H263_CIF = 2,
  SIP_E_H263_4CIF = 3,
  SIP_E_H263_16CIF = 4,
  SIP_E_H263_BUTT = 5
};

/* Bits of MediaH263Cap.usOptions. */
enum {
  SIP_D_H263_PRESENT = 0x1,
  SIP_D_H263_ANNEX_I = 0x4,
  SIP_D_H263_ANNEX_J = 0x8,
  SIP_D_H263_ANNEX_M = 0x10,
  SIP_D_H263_ANNEX_L1 = 0x20, /* Options 2 to 5 of annex L take the next four bits. */
  SIP_D_H263_ANNEX_S = 0x400,
  SIP_D_H263_ANNEX_T = 0x800
};

typedef struct MediaH263PayloadTypes {
  uint16_t usCurrent;
  uint16_t usPlain; /* Of the encoding H263. */
  uint16_t us1998;  /* Of the encoding H263-1998. */
} MediaH263PayloadTypes;

/* One standard H.263 picture size. */
typedef struct MediaH263Cap {
  uint16_t usOptions;
  uint8_t ucMpi;
  uint32_t ulMaxBitRate;
  uint16_t usEntryNumber;
  uint8_t enContent;
  uint8_t aucReserved[81];
  MediaRtcpFbCap stRtcpFb;
  MediaH263PayloadTypes stPayloadTypes;
} MediaH263Cap;

#define SIP_D_MAX_H263_CUSTOM 8
#define SIP_D_MAX_H263_CUSTOM_OPTIONS 14
#define SIP_D_MAX_H263_PAR 256

typedef struct MediaPixelAspectRatio {
  uint8_t ucWidth;
  uint8_t ucHeight;
} MediaPixelAspectRatio;

/* One custom H.263 picture size. */
typedef struct MediaH263CustomCap {
  uint16_t usMaxWidth;
  uint16_t usMaxHeight;
  uint16_t usMinWidth;
  uint16_t usMinHeight;
  uint32_t ulMpi;
  uint8_t bOptionFlag;
  uint8_t bHasOptions;
  uint8_t ucOptionCount;
  uint8_t ucReserved;
  uint8_t aucOptions[SIP_D_MAX_H263_CUSTOM_OPTIONS];
  uint8_t aucReserved1[42];
  uint8_t bHasPar;
  uint16_t usParCount;
  MediaPixelAspectRatio astPar[SIP_D_MAX_H263_PAR];
  uint32_t ulMaxBitRate;
  uint8_t enContent;
  uint16_t usEntryNumber;
  uint8_t aucReserved2[80];
  MediaRtcpFbCap stRtcpFb;
  MediaH263PayloadTypes stPayloadTypes;
} MediaH263CustomCap;

#define SIP_D_MAX_H264 4
#define SIP_D_H264_PACKET_MODES 3

enum {
  SIP_E_H264_PROFILE_EXTENDED = 16,
  SIP_E_H264_PROFILE_BASE = 66,
  SIP_E_H264_PROFILE_MAIN = 77,
  SIP_E_H264_PROFILE_SVC = 80,
  SIP_E_H264_PROFILE_HIGH = 100
};

typedef struct MediaH264Cap {
  uint8_t bUsed;
  uint8_t enProfile;
  uint16_t usLevel; /* Ten times the H.264 level: 31 is level 3.1. */
  uint16_t PT;
  uint8_t FrameRate;
  uint32_t HasMaxMBPS;
  uint32_t MaxMBPS;
  uint32_t HasMaxFS;
  uint32_t MaxFS;
  uint32_t HasMaxBR_CPB;
  uint32_t MaxBR_CPB;
  uint8_t aucReserved1[8];
  uint32_t MaxBR;
  uint16_t EntryNumber;
  uint8_t enContent;
  uint8_t aucReserved2[81];
  MediaRtcpFbCap stRtcpFb;
  uint8_t ucPacketMode;
  uint16_t ausPayloadTypeByMode[SIP_D_H264_PACKET_MODES]; /* 0 where the mode has none. */
} MediaH264Cap;

#define SIP_D_MAX_RTV_FORMATS 8

typedef struct MediaRtvFormat {
  uint32_t ulQuarterWidth;
  uint32_t ulQuarterHeight;
  uint32_t ulFrameRate;
  uint32_t ulMaxBitsPerSecond;
} MediaRtvFormat;

/* The encoding x-rtvc1: read from a peer's SDP but never offered. */
typedef struct MediaRtvCap {
  uint32_t ulPayloadType;
  uint32_t ulClockRate;
  uint32_t ulNoOfMsrtParam;
  MediaRtvFormat astFormat[SIP_D_MAX_RTV_FORMATS];
} MediaRtvCap;

/* The encoding X-H264UC: read from a peer's SDP but never offered. */
typedef struct MediaH264UcCap {
  uint32_t ulPayloadType;
  uint32_t ulClockRate;
  uint32_t ulPacketMode;
  uint32_t ulMaxBitsPerSecond;
} MediaH264UcCap;

#define SIP_D_MAX_EC_RANGES 10

enum { SIP_E_EC_RANGE_SEND = 0, SIP_E_EC_RANGE_RECV = 1, SIP_E_EC_RANGE_TOKEN = 2, SIP_E_EC_RANGE_BUTT = 3 };

typedef struct MediaEcSsrcRange {
  uint8_t bUsed;
  uint32_t ulRangeStart;
  uint32_t ulRangeEnd;
  uint32_t ulLabel;
  uint8_t enType; /* SIP_E_EC_RANGE_ */
} MediaEcSsrcRange;

/* The encoding H264-EC: scalable H.264 with error concealment, sent as several streams. */
typedef struct MediaH264EcCap {
  uint8_t bPresent;
  uint8_t ucPayloadType;
  uint8_t ucLevel;
  uint8_t ucReserved;
  uint8_t ucSendSsrcCount;
  uint8_t ucRecvSsrcCount;
  uint32_t ulBandWidth;
  MediaRtcpFbCap stRtcpFb;
  MediaEcSsrcRange astRange[SIP_D_MAX_EC_RANGES];
} MediaH264EcCap;

typedef struct MediaVideoCap {
  MediaH261Cap stH261;
  MediaH263Cap astH263[SIP_E_H263_BUTT];
  MediaH264Cap astH264[SIP_D_MAX_H264];
  uint8_t aucReserved[128];
  MediaH263CustomCap astH263Custom[SIP_D_MAX_H263_CUSTOM];
  MediaRtvCap stRtv;
  uint32_t ulRtvEntryNumber;
  MediaH264UcCap stH264Uc;
  uint32_t ulH264UcEntryNumber;
  uint32_t ulReserved;
  uint32_t ulH263Plus; /* Not 0: H263-1998 is offered beside H263. */
  uint16_t usRtpPort;  /* Set by the library in the sets of a SipCapCmpRecord. */
  uint32_t enOrientation;
  MediaH264EcCap stH264Ec;
  uint32_t ulBandWidth;
} MediaVideoCap;

/* ---- Far-end camera control ---- */

enum { SIP_D_RDC_H224 = 0x1 };

typedef struct MediaRdcCap {
  uint8_t ucFlags; /* SIP_D_RDC_ bits. */
  uint8_t aucReserved1[95];
  uint32_t ulPayloadType;
  uint8_t aucReserved2[4];
} MediaRdcCap;
