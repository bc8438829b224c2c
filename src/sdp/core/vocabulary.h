// The numbers of the token tables, and the token ids of the tables that several modules fill. A module's own ids are
// in its header. Id 0 always means a word that is not registered and is kept as text.
#pragma once

#include <cstdint>

// Words are therefore numbered from 1, which is also the default first id of RegisterSeries.
constexpr uint16_t kSdpUnknownToken = 0;

// The number of a table is its index in SdpWordIndex::astTables, so a new one must stay below
// kTables, which is 160. At or above that, ShortIndexedWord finds nothing and the one-move
// encoding is lost. Values are written out because the numbering has gaps, such as 12 and 19.
enum class SdpTable : uint16_t {
  NetType = 0,
  AddrType = 1,
  Bandwidth = 2,
  KeyMethod = 3,
  AttrName = 4,
  Media = 5,
  Protocol = 6,
  Encoding = 7,
  Orientation = 8,
  ConferenceType = 9,
  T38RateManagement = 10,
  T38UdpErrorCorrection = 11,
  Format = 13,
  H261Param = 14,
  H263Param = 15,
  H263v1998Param = 16,
  H263v2000Param = 17,
  H264Param = 18,
  Mpeg4Param = 20,
  Mpeg4Mode = 21,
  MsrpType = 26,
  AalProfile = 27,
  AalType = 28,
  AtmServiceCategory = 29,
  AtmOnOff = 30,
  AtmDirection = 31,
  AtmCdvType = 32,
  AtmClpLevel = 33,
  AtmBearerType = 34,
  AalApplication = 35,
  AtmClockRecovery = 36,
  AtmFec = 37,
  AtmServiceAccessPoint = 38,
  AtmPcmEncoding = 39,
  AtmSilencePreference = 40,
  AtmSidUse = 41,
  AtmEchoCanceller = 42,
  AtmProfileType = 43,
  AtmSelectionType = 44,
  AtmChain = 45,
  AtmPintParam = 46,
  PintClir = 47,
  PintParam = 55,
  PacketTime = 56,
  AmrParam = 57,
  MediaId = 58,
  GroupSemantics = 59,
  Setup = 60,
  Connection = 61,
  FeedbackType = 65,
  FeedbackParam = 66,
  IlbcParam = 72,
  G723Param = 79,
  G723Value = 80,
  G729Param = 81,
  G729Value = 82,
  L16Param = 84,
  L16Emphasis = 85,
  L16ChannelOrder = 86,
  MpaParam = 87,
  MpaMode = 88,
  GpmdParam = 91,
  GpmdValue = 92,
  SmvParam = 93,
  RtxParam = 94,
  Content = 96,
  T38Param = 97,
  T38ParamValue = 98,
  CryptoSuite = 99,
  CryptoKeyMethod = 100,
  CryptoSessionParam = 101,
  G719Param = 102,
  G7221Param = 103,
  FloorRole = 138,
  HashFunction = 139,
  FloorStreamKeyword = 140,
};

// clang-format off
namespace sdp::net_type {
// An id means something only together with its table: "-" is 2 here, 9 among the address types and
// 43 among the encodings.
enum : uint16_t { kIn = 1, kDash = 2, kH221 = 3, kH223 = 4, kTn = 5, kAtm = 7, kChoose = 8 };
}
namespace sdp::addr_type {
// Numbered without a gap from 1 to 9. The ATM vocabulary registers six words from kNsap on, so
// kNsap to kDash must keep the order of those words.
enum : uint16_t { kIp4 = 1, kIp6, kRfc2543, kNsap, kE164, kGwid, kAlias, kChoose, kDash };
}
namespace sdp::bandwidth {
enum : uint16_t { kCt = 1, kAs = 2, kTias = 6 };
}
namespace sdp::key_method {
enum : uint16_t { kClear = 1, kBase64, kUri, kPrompt };
}
namespace sdp::media_type {
// The names after the first take the next number, so one inserted in the middle would shift the
// ids of those behind it.
enum : uint16_t { kAudio = 1, kVideo, kApplication, kData, kControl, kImage, kText, kMessage };
}
namespace sdp::orientation {
enum : uint16_t { kPortrait = 1, kLandscape, kSeascape };
}
namespace sdp::conference_type {
enum : uint16_t { kBroadcast = 1, kMeeting, kModerated, kTest, kH332 };
}
namespace sdp::group {
enum : uint16_t { kLs = 1, kFid, kAnat, kFec };
}
namespace sdp::setup {
enum : uint16_t { kActive = 1, kPassive, kActpass, kHoldconn };
}
namespace sdp::connection {
enum : uint16_t { kNew = 1, kExisting };
}
namespace sdp::yes_no {
enum : uint16_t { kYes = 1, kNo };
}

namespace sdp::attr {
// Several starting values only restate where the count already stands, as kPhoneContext = 48 does
// after 47. They pin the groups: a name added at the end of the group before would silently share
// the next group's first id, since an enum allows equal values.
enum : uint16_t {
  kCat = 1, kRtpmap, kKeywds, kTool, kPtime, kRecvonly, kSendrecv, kSendonly, kOrient, kType, kCharset, kSdplang,
  kLang, kFramerate, kQuality, kFmtp,
  kT38FaxVersion = 19, kT38MaxBitRate, kT38FaxFillBitRemoval, kT38FaxTranscodingMmr, kT38FaxTranscodingJbig,
  kT38FaxRateManagement, kT38FaxMaxBuffer, kT38FaxMaxDatagram, kT38FaxUdpEc,
  kMaxptime = 34,
  kMaxSize = 44, kPath, kAcceptTypes, kAcceptWrappedTypes,
  kPhoneContext = 48, kClir, kQ763Nature, kQ763Plan, kQ763Inn, kRequire, kUri, kOpr, kSpr,
  kSqn = 57, kCdsc, kFaxScheme123, kPcCodecs, kPcSecret, kPcCsuitesRtp, kPcCsuitesRtcp, kPcNrekey, kMptime, kCpar,
  kCparMin, kCparMax,
  kEecid = 69, kAalType, kCapability, kQosClass, kBcob, kStc, kUpcc, kAtmQosParms, kAtmTrfcDesc, kAbrParms,
  // kEecid to kChain, 69 to 111, match two word lists of the ATM vocabulary by position, so names
  // and words must change together.
  kAbrSetup = 79, kBearerType, kLij, kAnycast, kCache, kBearerSigIe, kAalApp, kCbrRate, kSbc, kClkrec,
  kFec = 89, kPrtfl, kStructure, kCpsSduSize, kAal2Cps, kAal2CpsSduRate, kSscs3661Unassured, kSscs3661Assured,
  kSscs3662 = 97, kAal5Sscop, kAtmmap, kSilenceSupp, kEcan, kGc, kProfileDesc, kVsel, kDsel, kFsel, kOnewaySel,
  kCodecConfig = 108, kIsupUsi, kUiLayer1Prot, kChain,
  kFax = 112, kXFax, kModem, kXModem,
  kMid = 116, kGroup, kSetup, kConnection,
  kInactive = 123, kRtcpFb,
  kGpmd = 127, kMaxMptime, k3gOoBtc, kMgwIdentifier, kContent, kLabel,
  kMaxprate = 134, kCrypto, kConfId, kUserId, kFloorCtrl, kFingerprint, kFloorId,
};
}

// Ids below kRtpAvp are words of SdpTable::AalProfile, the others of SdpTable::Protocol.
namespace sdp::protocol {
// The two ranges must not overlap, as the id alone tells which table holds the word. The AAL
// profiles fill 1 to 12, four to each AAL type with the IEEE one last; a thirteenth would take the
// id of kRtpAvp.
enum : uint16_t {
  kAal1Ieee = 4, kAal2Ieee = 8, kAal5Ieee = 12,
  kRtpAvp = 13, kUdp, kH221, kH223, kTcp, kUdptl, kLocal, kMsrpTcp,
  kVoice = 22, kFax, kPager, kH323c, kSlash, kDash,
  kFirstFormatless = 28, kLastFormatless,  // Left to a user's vocabulary; these may stand without formats.
  kRtpSavp = 30, kRtpAvpf, kRtpSavpf, kTcpBfcp, kTcpTlsBfcp, kUdpBfcp, kUdpTlsBfcp, kTcpTls,
};
}

namespace sdp::format {
enum : uint16_t {
  kWb = 1, kMc = 2,
  kPlain = 4, kJpeg, kBasic, kMpeg, kOctetStream, kPostscript, kAlternative, kDigest, kParallel, kRfc822, kPartial,
  kExternalBody = 15, kMixed, kTif, kGif, kUri, kDash, kT38,
  kAny = 23, kChoose,
};
}

namespace sdp::encoding {
// A number without a name here is not necessarily free: the ATM vocabulary gives 45 to 47 to
// X-G727 words between kPcmg and kXG729a.
enum : uint16_t {
  kH261 = 1, kH263v1998, kH263v2000, kMp4aLatm, kMp4vEs, kTelephoneEvent, kTone, kMpaRobust, kMp3, kDiv4,
  kG722 = 11, kG723, kG726r16, kG726r24, kG726r32, kG726r40, kG728, kG729, kG729d, kG729e,
  kGsm = 21, kGsmEfr, kPcma, kPcmu, kLpc, kL16, kQcelp, kCn, kMpa, kL8,
  kRed = 31, kVdvi, kCelb, kJpeg, kNv,
  kH264 = 37, kAmr, kMpeg4Generic,
  kChoose = 42, kDash, kPcmg,
  // Fixed by position in the ATM word lists: counting from "$" at 42, X-G729a is 48, X-G7231-H is
  // 51 and H263 is 62. The list from kXFxdmod3 ends at 73, right before kAmrWb.
  kXG729a = 48, kXG7231H = 51, kH263 = 62, kXFxdmod3 = 68,
  kAmrWb = 74, kDsrEs202050 = 76, kDsrEs202211, kDsrEs202212, kAmrWbPlus, kIlbc,
  kClearmode = 82, kBmpeg = 89, kH224, kXEvrcQz, kXQ8kQz, kXQ13kQz, kSmv, kSmv0,
  kRtx = 97, kT38 = 99, kG719, kG7221, kOpus,
};
}

// The codecs of a=fmtp parameter sets. kText is no codec: the parameters are kept as text.
namespace sdp::fmtp {
// A numbering apart from that of the encodings, even where names agree: kH264 is 5 here and 37
// there, so one cannot stand in for the other.
enum : uint16_t {
  kText = 0, kH261, kH263, kH263v1998, kH263v2000, kH264,
  kMpeg4 = 8, kDtmf, kPint = 11, kAmr, kAmrWb, kRed = 15, kIlbc,
  kG723 = 19, kG729, kL16, kMpa, kSmv, kRtx, kT38 = 26, kG719, kG7221,
};
}
// clang-format on
