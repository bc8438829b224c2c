/* The capability sets in which a host describes its audio and video codecs.
 *
 * They are record formats: sizes and offsets are fixed, and the reserved bytes belong to the host's media engine and
 * are carried unchanged. Every codec has an entry number that gives its priority: lower comes first, and
 * SIP_D_NO_ENTRY means that the codec is not to be used. Bit rates are in kbit/s unless a field says otherwise. */
#pragma once

#include <stdint.h>

#define SIP_D_NO_ENTRY 0xFFFFu /* The entry number of a codec not to use. */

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

#define SIP_D_MAX_AAC 8          /* AAC entries of a set. */
#define SIP_D_MAX_AAC_CONFIG 128 /* Bytes of one AAC configuration. */

/* AAC transports: the encodings MP4A-LATM and mpeg4-generic. */
enum { SIP_E_AAC_MP4A_LATM = 1, SIP_E_AAC_MPEG4_GENERIC = 2 };

/* One AAC variant. */
typedef struct MediaAacCap {
  uint8_t bUsed;                           /* The entry is filled. */
  uint32_t ulMaxBitRate;                   /* Highest bit rate. */
  uint8_t ucProfileLevel;                  /* profile-level-id */
  uint8_t enTransport;                     /* SIP_E_AAC_; only MP4A-LATM entries are offered. */
  uint16_t usEngineWord;                   /* This and the other engine fields are passed on in SipChanAacParam. */
  uint16_t usPayloadType;                  /* The RTP payload type, as on the m= line. */
  uint8_t bHasObjectType;                  /* ucObjectType is set. */
  uint8_t ucObjectType;                    /* The MPEG-4 audio object type. */
  uint8_t ucEngineByte;                    /* Carried. */
  uint32_t ulEngineWord;                   /* Carried. */
  uint8_t aucEngineData[128];              /* Carried. */
  uint8_t aucEngineFlags[2];               /* Both 1 in an entry that was read from SDP. */
  uint8_t bCPresent;                       /* The cpresent value. */
  uint8_t ucReserved;                      /* Carried. */
  uint8_t bHasConfig;                      /* aucConfig is set. */
  uint32_t ulConfigLength;                 /* Bytes of aucConfig in use. */
  uint8_t aucConfig[SIP_D_MAX_AAC_CONFIG]; /* The configuration bytes of the fmtp line. */
  uint8_t aucReserved1[136];               /* Carried. */
  uint16_t usPriority;                     /* Orders the AAC entries among themselves. */
  uint8_t aucReserved2[10];                /* Carried. */
} MediaAacCap;

/* G.722.1 at one rate. */
typedef struct MediaG7221Cap {
  uint32_t ulBitRate;         /* In kbit/s for the 32k and 48k rates, in units of 100 bit/s for 24k. */
  uint16_t usClockRate;       /* kHz */
  uint16_t usFramesPerPacket; /* Always 1. */
  uint8_t ucRateCode;         /* 64, 96 and 112 for the 24k, 32k and 48k rates. */
  uint16_t usPayloadType;     /* The RTP payload type, as on the m= line. */
} MediaG7221Cap;

typedef struct MediaG719Cap {
  uint8_t bPresent;           /* G.719 is available. */
  uint8_t ucG719SoundTrack;   /* Number of channels. */
  uint8_t ucRateSet;          /* One bit for each of 32, 48, 64, 96 and 128 kbit/s, up to the highest rate. */
  uint16_t usFramesPerPacket; /* Always 1. */
  uint32_t ulG719MaxBitRate;  /* In units of 100 bit/s: 320, 480, 640, 960 or 1280. */
} MediaG719Cap;

typedef struct MediaIlbcCap {
  uint8_t bPresent;       /* iLBC is available. */
  uint8_t aucReserved[3]; /* Carried. */
  uint16_t usPayloadType; /* The RTP payload type, as on the m= line. */
  uint32_t ulMode;        /* Frame length in ms: 20 or 30. */
  uint32_t ulBitRate;     /* Compared with the rates of the other codecs. */
} MediaIlbcCap;

typedef struct MediaOpusCap {
  uint8_t bPresent;        /* Opus is available. */
  uint8_t aucReserved[3];  /* Carried. */
  uint16_t usPayloadType;  /* The RTP payload type, as on the m= line. */
  uint32_t ulClockRate;    /* kHz */
  uint32_t ulBitRate;      /* Also the bit rate of an Opus channel. */
  uint32_t bNetAdaptation; /* a=netate; only the low byte counts. */
} MediaOpusCap;

/* Redundant audio, RFC 2198. */
typedef struct MediaRedCap {
  uint8_t bPresent;       /* 1: RED is available. */
  uint32_t ulPayloadType; /* The RTP payload type, as on the m= line. */
  uint32_t ulParameter;   /* Passed on in the audio channel record. */
  uint32_t ulClockRate;   /* Hz */
  uint32_t bAnswerOnly;   /* RED is accepted from a peer but left out of offers. */
} MediaRedCap;

/* The audio codecs of one side. */
typedef struct MediaAudioCap {
  uint32_t ulCodecs;                 /* SIP_D_AUDIO_ bits. */
  uint8_t aucReserved1[12];          /* Carried. */
  uint32_t ulDtmfPayloadType;        /* Of telephone events. */
  uint8_t aucReserved2[129];         /* Carried. */
  uint8_t bHasAac;                   /* astAac holds entries. */
  uint8_t ucAacCount;                /* How many; at most SIP_D_MAX_AAC. */
  MediaAacCap astAac[SIP_D_MAX_AAC]; /* The first ucAacCount are filled. */
  uint8_t aucReserved3[20];          /* Carried. */
  MediaG7221Cap stG7221_48k;         /* G.722.1 at 48 kbit/s. */
  MediaG7221Cap stG7221_24k;         /* G.722.1 at 24 kbit/s. */
  MediaG7221Cap stG7221_32k;         /* G.722.1 at 32 kbit/s. */
  MediaG719Cap stG719;
  MediaIlbcCap stIlbc;
  MediaOpusCap stOpus;
  MediaRedCap stRed;
  uint16_t ausPriority[SIP_E_AUDIO_SLOT_BUTT]; /* Entry numbers, by SIP_E_AUDIO_SLOT_. */
  uint32_t ulReserved;                         /* Carried. */
  uint32_t ulPacketTime;                       /* ms, the same for every codec. */
  uint32_t ulEngineWord;                       /* Passed on in the audio channel record. */
  uint8_t aucReserved4[1376];                  /* Carried. */
} MediaAudioCap;

/* ---- Video ---- */

/* a=content of a video stream. */
enum { SIP_E_CONTENT_MAIN = 0, SIP_E_CONTENT_PRESENTATION = 1 };

/* a=orient; NONE leaves the line out. */
enum { SIP_E_ORIENT_NONE = 0, SIP_E_ORIENT_PORTRAIT = 1, SIP_E_ORIENT_LANDSCAPE = 2, SIP_E_ORIENT_SEASCAPE = 3 };

/* The codec control messages of RFC 5104 that a codec supports. */
typedef struct MediaRtcpFbCap {
  uint8_t bSupportFir;    /* Full intra request. */
  uint8_t bSupportTmmbr;  /* Temporary maximum bit rate request. */
  uint8_t aucReserved[2]; /* Carried. */
} MediaRtcpFbCap;

/* Bits of MediaH261Cap.ucFormats. */
enum { SIP_D_H261_QCIF = 0x01, SIP_D_H261_CIF = 0x08 };

/* H.261 is read from a peer's SDP but never offered. MPI is the minimum picture interval, in 1/30 s. */
typedef struct MediaH261Cap {
  uint8_t ucFormats;          /* SIP_D_H261_ bits. */
  uint8_t ucQcifMpi;          /* MPI of QCIF. */
  uint8_t ucCifMpi;           /* MPI of CIF. */
  uint32_t ulQcifMaxBitRate;  /* Highest bit rate of QCIF. */
  uint32_t ulCifMaxBitRate;   /* Highest bit rate of CIF. */
  uint16_t usCifEntryNumber;  /* Priority of CIF. */
  uint16_t usQcifEntryNumber; /* Priority of QCIF. */
  uint8_t enContent;          /* SIP_E_CONTENT_ of the whole set. */
  uint8_t aucReserved[163];   /* Carried. */
  MediaRtcpFbCap stRtcpFb;
  uint16_t usPayloadType; /* The RTP payload type, as on the m= line. */
} MediaH261Cap;

/* Indexes of MediaVideoCap.astH263. */
enum {
  SIP_E_H263_SQCIF = 0, /* 128 x 96 */
  SIP_E_H263_QCIF = 1,  /* 176 x 144 */
  SIP_E_H263_CIF = 2,   /* 352 x 288 */
  SIP_E_H263_4CIF = 3,  /* 704 x 576 */
  SIP_E_H263_16CIF = 4, /* 1408 x 1152 */
  SIP_E_H263_BUTT = 5   /* The number of sizes. */
};

/* Bits of MediaH263Cap.usOptions. */
enum {
  SIP_D_H263_PRESENT = 0x1,   /* The size is supported. */
  SIP_D_H263_ANNEX_I = 0x4,   /* Advanced intra coding. */
  SIP_D_H263_ANNEX_J = 0x8,   /* Deblocking filter. */
  SIP_D_H263_ANNEX_M = 0x10,  /* Improved PB-frames. */
  SIP_D_H263_ANNEX_L1 = 0x20, /* Options 2 to 5 of annex L take the next four bits. */
  SIP_D_H263_ANNEX_S = 0x400, /* Alternative inter VLC. */
  SIP_D_H263_ANNEX_T = 0x800  /* Modified quantisation. */
};

/* The payload types of one H.263 size. */
typedef struct MediaH263PayloadTypes {
  uint16_t usCurrent; /* The one in use. */
  uint16_t usPlain;   /* Of the encoding H263. */
  uint16_t us1998;    /* Of the encoding H263-1998. */
} MediaH263PayloadTypes;

/* One standard H.263 picture size. */
typedef struct MediaH263Cap {
  uint16_t usOptions;      /* SIP_D_H263_ bits. */
  uint8_t ucMpi;           /* Minimum picture interval, in 1/30 s. */
  uint32_t ulMaxBitRate;   /* Highest bit rate. */
  uint16_t usEntryNumber;  /* Priority. */
  uint8_t enContent;       /* SIP_E_CONTENT_ */
  uint8_t aucReserved[81]; /* Carried. */
  MediaRtcpFbCap stRtcpFb;
  MediaH263PayloadTypes stPayloadTypes;
} MediaH263Cap;

#define SIP_D_MAX_H263_CUSTOM 8          /* Custom sizes of a set. */
#define SIP_D_MAX_H263_CUSTOM_OPTIONS 14 /* Option values of one size. */
#define SIP_D_MAX_H263_PAR 256           /* Pixel aspect ratios of one size. */

/* Width to height of one pixel. */
typedef struct MediaPixelAspectRatio {
  uint8_t ucWidth;  /* Relative width of a pixel. */
  uint8_t ucHeight; /* Relative height. */
} MediaPixelAspectRatio;

/* One custom H.263 picture size. */
typedef struct MediaH263CustomCap {
  uint16_t usMaxWidth;                               /* Pixels. */
  uint16_t usMaxHeight;                              /* Pixels. */
  uint16_t usMinWidth;                               /* The same as usMaxWidth. */
  uint16_t usMinHeight;                              /* The same as usMaxHeight. */
  uint32_t ulMpi;                                    /* Minimum picture interval, in 1/30 s. */
  uint8_t bOptionFlag;                               /* Carried to and from SDP. */
  uint8_t bHasOptions;                               /* aucOptions is set. */
  uint8_t ucOptionCount;                             /* Bytes of aucOptions in use. */
  uint8_t ucReserved;                                /* Carried. */
  uint8_t aucOptions[SIP_D_MAX_H263_CUSTOM_OPTIONS]; /* Option values, carried to and from SDP. */
  uint8_t aucReserved1[42];                          /* Carried. */
  uint8_t bHasPar;                                   /* astPar is set. */
  uint16_t usParCount;                               /* Entries of astPar in use. */
  MediaPixelAspectRatio astPar[SIP_D_MAX_H263_PAR];  /* The pixel aspect ratios allowed. */
  uint32_t ulMaxBitRate;                             /* Highest bit rate. */
  uint8_t enContent;                                 /* SIP_E_CONTENT_ */
  uint16_t usEntryNumber;                            /* Priority. */
  uint8_t aucReserved2[80];                          /* Carried. */
  MediaRtcpFbCap stRtcpFb;
  MediaH263PayloadTypes stPayloadTypes;
} MediaH263CustomCap;

#define SIP_D_MAX_H264 4          /* H.264 entries of a set. */
#define SIP_D_H264_PACKET_MODES 3 /* Packetization modes 0 to 2. */

/* H.264 profiles. BASE, MAIN and HIGH are profile_idc values. */
enum {
  SIP_E_H264_PROFILE_EXTENDED = 16, /* Stands for the extended profile, 88. */
  SIP_E_H264_PROFILE_BASE = 66,
  SIP_E_H264_PROFILE_MAIN = 77,
  SIP_E_H264_PROFILE_SVC = 80, /* The scalable profile of the media engine. */
  SIP_E_H264_PROFILE_HIGH = 100
};

/* One H.264 profile. */
typedef struct MediaH264Cap {
  uint8_t bUsed;            /* The entry is filled. */
  uint8_t enProfile;        /* SIP_E_H264_PROFILE_ */
  uint16_t usLevel;         /* Ten times the H.264 level: 31 is level 3.1. */
  uint16_t PT;              /* The RTP payload type, as on the m= line. */
  uint8_t FrameRate;        /* Frames per second. */
  uint32_t HasMaxMBPS;      /* MaxMBPS is set. */
  uint32_t MaxMBPS;         /* max-mbps: macroblocks per second. */
  uint32_t HasMaxFS;        /* MaxFS is set. */
  uint32_t MaxFS;           /* max-fs: macroblocks per frame. */
  uint32_t HasMaxBR_CPB;    /* MaxBR_CPB is set. */
  uint32_t MaxBR_CPB;       /* max-cpb */
  uint8_t aucReserved1[8];  /* Carried. */
  uint32_t MaxBR;           /* Highest bit rate. */
  uint16_t EntryNumber;     /* Priority. */
  uint8_t enContent;        /* SIP_E_CONTENT_ */
  uint8_t aucReserved2[81]; /* Carried. */
  MediaRtcpFbCap stRtcpFb;
  uint8_t ucPacketMode;                                   /* packetization-mode: 0, 1 or 2. */
  uint16_t ausPayloadTypeByMode[SIP_D_H264_PACKET_MODES]; /* 0 where the mode has none. */
} MediaH264Cap;

#define SIP_D_MAX_RTV_FORMATS 8 /* Resolutions of x-rtvc1. */

/* One resolution of x-rtvc1. */
typedef struct MediaRtvFormat {
  uint32_t ulQuarterWidth;     /* Width in pixels, divided by 4. */
  uint32_t ulQuarterHeight;    /* Height in pixels, divided by 4. */
  uint32_t ulFrameRate;        /* Frames per second. */
  uint32_t ulMaxBitsPerSecond; /* bit/s */
} MediaRtvFormat;

/* The encoding x-rtvc1: read from a peer's SDP but never offered. */
typedef struct MediaRtvCap {
  uint32_t ulPayloadType;                          /* The RTP payload type, as on the m= line. */
  uint32_t ulClockRate;                            /* Hz */
  uint32_t ulNoOfMsrtParam;                        /* Entries of astFormat in use. */
  MediaRtvFormat astFormat[SIP_D_MAX_RTV_FORMATS]; /* The first ulNoOfMsrtParam are filled. */
} MediaRtvCap;

/* The encoding X-H264UC: read from a peer's SDP but never offered. */
typedef struct MediaH264UcCap {
  uint32_t ulPayloadType;      /* The RTP payload type, as on the m= line. */
  uint32_t ulClockRate;        /* Hz */
  uint32_t ulPacketMode;       /* packetization-mode */
  uint32_t ulMaxBitsPerSecond; /* bit/s */
} MediaH264UcCap;

#define SIP_D_MAX_EC_RANGES 10 /* SSRC ranges of H264-EC. */

/* What an SSRC range of H264-EC is for. */
enum { SIP_E_EC_RANGE_SEND = 0, SIP_E_EC_RANGE_RECV = 1, SIP_E_EC_RANGE_TOKEN = 2, SIP_E_EC_RANGE_BUTT = 3 };

/* One SSRC range of H264-EC. */
typedef struct MediaEcSsrcRange {
  uint8_t bUsed;         /* The range is filled. */
  uint32_t ulRangeStart; /* First SSRC. */
  uint32_t ulRangeEnd;   /* Last SSRC. */
  uint32_t ulLabel;      /* The stream label. */
  uint8_t enType;        /* SIP_E_EC_RANGE_ */
} MediaEcSsrcRange;

/* The encoding H264-EC: scalable H.264 with error concealment, sent as several streams. */
typedef struct MediaH264EcCap {
  uint8_t bPresent;                               /* H264-EC is available. */
  uint8_t ucPayloadType;                          /* The RTP payload type, as on the m= line. */
  uint8_t ucLevel;                                /* Its level code. */
  uint8_t ucReserved;                             /* Carried. */
  uint8_t ucSendSsrcCount;                        /* Ranges of type SEND. */
  uint8_t ucRecvSsrcCount;                        /* Ranges of type RECV. */
  uint32_t ulBandWidth;                           /* Highest bit rate. */
  MediaRtcpFbCap stRtcpFb;                        /* Only its first two bytes count. */
  MediaEcSsrcRange astRange[SIP_D_MAX_EC_RANGES]; /* Those with bUsed set count. */
} MediaH264EcCap;

/* The video codecs of one stream, main or aux, of one side. */
typedef struct MediaVideoCap {
  MediaH261Cap stH261;                                     /* H.261; also the set's content kind. */
  MediaH263Cap astH263[SIP_E_H263_BUTT];                   /* By SIP_E_H263_. */
  MediaH264Cap astH264[SIP_D_MAX_H264];                    /* Up to four H.264 profiles. */
  uint8_t aucReserved[128];                                /* Carried. */
  MediaH263CustomCap astH263Custom[SIP_D_MAX_H263_CUSTOM]; /* Custom sizes; the first five are offered. */
  MediaRtvCap stRtv;                                       /* x-rtvc1. */
  uint32_t ulRtvEntryNumber;                               /* Its priority. */
  MediaH264UcCap stH264Uc;                                 /* X-H264UC. */
  uint32_t ulH264UcEntryNumber;                            /* Its priority. */
  uint32_t ulReserved;                                     /* Carried. */
  uint32_t ulH263Plus;                                     /* Not 0: H263-1998 is offered beside H263. */
  uint16_t usRtpPort;                                      /* Set by the library in the sets of a SipCapCmpRecord. */
  uint32_t enOrientation;                                  /* SIP_E_ORIENT_, as a=orient. */
  MediaH264EcCap stH264Ec;                                 /* H264-EC. */
  uint32_t ulBandWidth;                                    /* The b= value of the m= line. */
} MediaVideoCap;

/* ---- Far-end camera control ---- */

enum { SIP_D_RDC_H224 = 0x1 }; /* Far-end camera control over H.224. */

/* Far-end camera control of one side. */
typedef struct MediaRdcCap {
  uint8_t ucFlags;          /* SIP_D_RDC_ bits. */
  uint8_t aucReserved1[95]; /* Carried. */
  uint32_t ulPayloadType;   /* Of H.224. */
  uint8_t aucReserved2[4];  /* Carried. */
} MediaRdcCap;
