/*
 * Runs the single SDP library instance that the adapter works with. Starting it hands over memory
 * callbacks and limits, then registers lines, codecs and the adapter's own words, and then turns
 * on lenient parsing; the library has to be up before the other two steps. The instance number is
 * state that other code reads through SdpInstance(). Stopping closes the instance and clears the
 * number.
 */
#include "media/sdp_adapter/library.h"

#include <algorithm>
#include <utility>

#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/audio.h"
#include "media/sdp_adapter/body.h"
#include "media/sdp_adapter/pool_blocks.h"
#include "platform/os/bounded.h"
#include "platform/util/number.h"
#include "platform/util/text.h"
#include "sdp/codecs/audio.h"
#include "sdp/codecs/h263.h"
#include "sdp/codecs/h264.h"
#include "sdp/codecs/mime_audio.h"
#include "sdp/codecs/mpeg4.h"
#include "sdp/codecs/t38.h"
#include "sdp/core/registry.h"
#include "sdp/core/tokens.h"
#include "sdp/extensions/atm.h"
#include "sdp/extensions/bfcp.h"
#include "sdp/extensions/content.h"
#include "sdp/extensions/crypto.h"
#include "sdp/extensions/msrp.h"
#include "sdp/extensions/rtcp_feedback.h"
#include "sdp/extensions/tias.h"
#include "sdp/lines/registration.h"

namespace {

constexpr uint32_t kPoolMaxSize = 16384;
constexpr uint16_t kH264Sar = 26;
constexpr uint16_t kH264MstMode = 27;

uint16_t instance = kSdpNoInstance;

// A failed decode is logged by its caller.
void SipSdpNullProc(const char*, ...) {}
constexpr SdpAllocFn SipSdpMemAlloc = media::SdpMemAlloc;
constexpr SdpFreeFn SipSdpMemFree = media::SdpMemFree;
constexpr SdpCopyFn SipSdpMemCpy = kiv_memcpy_s;
constexpr SdpFillFn SipSdpMemSet = kiv_memset_s;

// One word for the library's vocabulary. pcLabel is only for the log, text is the word as it
// stands in a body, and for attribute names usId is the number that the readers switch on.
struct OwnToken {
  const char* pcLabel;
  SdpTable enTable;
  std::string_view text;
  uint16_t usId;
};

// The ids of attributes and encodings must be the constants of library.h. A word taken out of this
// table makes its attribute an unknown one, and its case in ReadAttribute is no longer reached.
constexpr OwnToken kOwnTokens[] = {
    {"SdpRegToken_encryption", SdpTable::AttrName, "encryption", media::attr::kEncryption},
    {"SdpRegToken_cryptoparam", SdpTable::AttrName, "crypto-param", media::attr::kCryptoParam},
    {"SdpRegToken_xcaps", SdpTable::AttrName, "x-caps", media::attr::kXCaps},
    {"SdpRegToken_imswarning", SdpTable::AttrName, "imswarning", media::attr::kImsWarning},
    {"SdpRegToken_bypassMaxbw", SdpTable::AttrName, "bypassMaxbw", media::attr::kBypassMaxbw},
    {"SdpRegToken_sar", SdpTable::H264Param, "sar", kH264Sar},
    {"SdpRegToken_xrtvc1", SdpTable::Encoding, "x-rtvc1", media::encoding::kRtv},
    {"SdpRegToken_candidate", SdpTable::AttrName, "candidate", media::attr::kCandidate},
    {"SdpRegToken_iceufrag", SdpTable::AttrName, "ice-ufrag", media::attr::kIceUfrag},
    {"SdpRegToken_icepdw", SdpTable::AttrName, "ice-pwd", media::attr::kIcePwd},
    {"SdpRegToken_xssrcrange", SdpTable::AttrName, "x-ssrc-range", media::attr::kXSsrcRange},
    {"SdpRegToken_rtcprsize", SdpTable::AttrName, "rtcp-rsize", media::attr::kRtcpRsize},
    {"SdpRegToken_xsource", SdpTable::AttrName, "x-source", media::attr::kXSource},
    {"SdpRegToken_xH264UC", SdpTable::Encoding, "X-H264UC", media::encoding::kH264Uc},
    {"SdpRegToken_mstmode", SdpTable::H264Param, "mst-mode", kH264MstMode},
    {"SdpRegToken_H264EC", SdpTable::Encoding, "H264-EC", media::encoding::kH264Ec},
    {"SdpRegToken_ecssrcrange", SdpTable::AttrName, "ec-ssrc-range", media::attr::kEcSsrcRange},
    {"SdpRegToken_A_H264EC", SdpTable::AttrName, "H264-EC", media::attr::kH264Ec},
};

uint32_t SipcSdpRegAttrToken() {
  uint32_t result = kOk;
  for (const OwnToken& token : kOwnTokens) {
    result = SdpRegToken(token.enTable, token.text, token.usId);
    NoteFailure(token.pcLabel, result);
  }
  return result;
}

// Names that no codec registers but that the readers look for.
constexpr std::string_view kReadUnregistered[] = {media::kNetateAttr, "Conference-Info", "confctrl"};

// Gateways send a=candidate and a=ssrc by the hundred; nothing here reads them, so they may give way.
bool IsSpareAttr(const SdpAttr& attr) {
  // Candidates are registered, so they carry an id and need a test of their own; the test for id 0
  // below finds only unregistered names.
  if (attr.stName.usId == media::attr::kCandidate) return true;
  // An a=ssrc has id 0 and no place in the kept list, so it is spare. Conference-Info has id 0 as
  // well, but it is matched in whatever case and stays.
  return attr.stName.usId == 0 && std::ranges::none_of(kReadUnregistered, [&](std::string_view name) {
           return EqualsNoCase(attr.stName.stText, name);
         });
}

}  // namespace

uint16_t media::SdpInstance() { return instance; }

SdpCfg media::SdpConfig() {
  // Both allocator pairs are the same two functions. bKeepUnknown keeps attributes without a
  // registered name, which lets readers find those in kReadUnregistered, while pfnIsSpareAttr
  // marks the ones that may be given up.
  return {
      .stCallbacks = {SipSdpNullProc, SipSdpMemAlloc, SipSdpMemFree, SipSdpMemAlloc, SipSdpMemFree, SipSdpMemCpy,
                      SipSdpMemSet},
      .ulPoolInitialSize = media::kSdpPoolInitialSize,
      .ulPoolMaxSize = kPoolMaxSize,
      .usEncodeBufferSize = kMaxBodyLength,
      .bStrictOrder = true,
      .bNoEffect = true,
      .bKeepUnknown = true,
      .pfnIsSpareAttr = IsSpareAttr,
  };
}

bool media::RegisterSdpModules() {
  bool complete = true;
// The &= does not short-circuit, so each registration runs even after one has failed. The macro
// passes the function's name on for the log.
#define REGISTER(function, ...) complete &= NoteFailure(#function, function(__VA_ARGS__)) == kOk
  constexpr SdpCase kAnyCase = SdpCase::Ignore;
  REGISTER(SdpRegAllParmLine);
  REGISTER(SdpRegParmLineI);
  REGISTER(SdpRegParmLineO);
  REGISTER(SdpRegParmLineS);
  REGISTER(SdpRegParmLineC);
  REGISTER(SdpRegParmLineB);
  REGISTER(SdpRegParmLineT);
  REGISTER(SdpRegParmLineM);
  REGISTER(SdpRegParmLineA);
  REGISTER(SdpRegG7221, kAnyCase);
  REGISTER(SdpRegToken, SdpTable::Encoding, "opus", sdp::encoding::kOpus);
  REGISTER(SdpRegAmr, kAnyCase);
  REGISTER(SdpRegH261);
  REGISTER(SdpRegMsrp, kAnyCase);
  REGISTER(SdpRegH263);
  REGISTER(SdpRegH264);
  REGISTER(SdpRegMpeg4);
  REGISTER(SdpRegDtmf, kAnyCase);
  REGISTER(SdpRegAtm, kAnyCase);
  REGISTER(SdpRegiLBC, kAnyCase);
  REGISTER(SdpRegG719, kAnyCase);
  REGISTER(SdpRegContent, kAnyCase);
  REGISTER(SdpRegLabel, kAnyCase);
  REGISTER(SdpRegRFC4585RtcpFb, kAnyCase);
  REGISTER(SdpRegT38);
  REGISTER(SdpRegTias, kAnyCase);
  REGISTER(SdpRegMime, kAnyCase);
  REGISTER(SdpRegRed);
  REGISTER(SdpRegBFCPRfc4583, kAnyCase);
  REGISTER(SipcSdpRegAttrToken);
  REGISTER(SdpRegCryptoRfc4568, SdpCase::Exact);
#undef REGISTER
  return complete;
}

void media::SetSdpLenient(bool lenient) {
  // With this set, an a= line that cannot be parsed arrives with its text, which is what the first
  // branch of ReadAttribute works on.
  for (const auto& [level, line] : {std::pair{SdpLevel::Session, SdpLine::Attr}, {SdpLevel::Media, SdpLine::Media}}) {
    NoteFailure("SdpSetUserCfgParam", SdpSetUserCfgParam(SdpOption::Lenient, {Number(level), Number(line), lenient}));
  }
}

uint32_t SipSdpInit() {
  if (LOG_IF_FAILED("SipSdpInit:SdpInit return failed(%u).", SdpInit(media::SdpConfig(), instance)) != kOk) {
    return kFailed;
  }
  // A failed module does not fail the start: the result is not looked at, and SipSdpInit still
  // returns kOk.
  media::RegisterSdpModules();
  media::SetSdpLenient(true);
  APP_LOG_DEBUG("SipcStackCfgSdpInit:  successed....");
  return kOk;
}

void SipSdpDeInit() {
  SdpDeInit(instance);
  // Reset after the close, which still needs the number. SdpInstance() then gives kSdpNoInstance
  // and not a closed instance.
  instance = kSdpNoInstance;
}
