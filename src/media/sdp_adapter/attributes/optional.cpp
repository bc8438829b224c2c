/*
 * Writes optional media attributes and reads two of them back, imswarning and encryption. For
 * those two a table of words serves both directions: the writer indexes it by number after a range
 * check, and the reader looks for an exact match and turns its position into the number. The order
 * of each table is therefore part of what goes over the wire. The writers do not depend on each
 * other and keep no state between calls.
 */
#include "media/sdp_adapter/attributes/optional.h"

#include <algorithm>
#include <string>
#include <utility>

#include "media/capability/address.h"
#include "media/capability/text_writer.h"
#include "media/log_failure.h"
#include "media/sdp_adapter/library.h"
#include "platform/util/text.h"
#include "sdp/extensions/rtcp_feedback.h"
#include "sdp/lines/attributes.h"

using media::MediaOut;

namespace {

constexpr size_t kMaxValueText = 256;

constexpr uint32_t kFirstImsWarning = 303;
// Entry i is the text of code 303 + i, with the code as part of the text, so the entries have to
// stay in order and without gaps.
constexpr std::string_view kImsWarnings[] = {
    "303 Insufficient bandwidth units",      "304 Codec not available",
    "305 Video codec negotiate fail",        "306 Insufficient size units",
    "307 Media encrypt negotiation failure", "308 Insufficient MCU Media encryption resource",
};

// By policy.
constexpr std::string_view kEncryptionWords[SIP_E_ENCRYPT_BUTT] = {"rejected", "required", "optional"};

struct Candidate {
  uint32_t ulFoundation;
  uint32_t ulComponent;
  uint32_t ulPriority;
  bool bTcp;
};

// The UDP candidates outrank the TCP ones, and within each pair component 1 outranks component 2.
constexpr Candidate kCandidates[] = {
    {1, 1, 2130706431, false}, {1, 2, 2130705918, false}, {3, 1, 1684798463, true}, {3, 2, 1684797950, true}};

uint32_t Write(MediaOut line, uint16_t id, std::string_view text = {}) {
  return SdpSetMediaDescAttr(line.pdu, line.usIndex, id, text);
}

}  // namespace

uint32_t SipcSdpAdptSetImsWarning(MediaOut line, uint32_t code) {
  // The subtraction is unsigned, so one comparison covers both ends: 308 gives 5 and passes, 309
  // gives 6, and 302 wraps to 4294967295.
  if (code - kFirstImsWarning >= std::size(kImsWarnings)) {
    APP_LOG_ERROR("ulWarningCode=%u is invalid.", code);
    return kFailed;
  }
  return Write(line, media::attr::kImsWarning, kImsWarnings[code - kFirstImsWarning]);
}

std::optional<uint32_t> SipcSdpDecodeImsWarning(std::string_view text) {
  APP_LOG_DEBUG("ImsWarning = [%.*s][%zu].", TEXT_ARGS(text), text.size());
  const auto* found = std::ranges::find(kImsWarnings, text);
  if (found != std::end(kImsWarnings)) return kFirstImsWarning + (found - kImsWarnings);
  APP_LOG_WARNING("ImsWarning Param[%.*s] Fail!", TEXT_ARGS(text));
  return std::nullopt;
}

uint32_t SipcSdpAdptSetMediaEncryption(MediaOut line, uint32_t policy) {
  if (policy >= SIP_E_ENCRYPT_BUTT) {
    APP_LOG_ERROR("ulEncryptionType=%u is invalid.", policy);
    return kFailed;
  }
  return Write(line, media::attr::kEncryption, kEncryptionWords[policy]);
}

uint32_t SipcSdpDecodeEncryption(std::string_view text, SipcSrtpInfo& srtp) {
  APP_LOG_DEBUG("ENCRYPTION = [%.*s][%zu].", TEXT_ARGS(text), text.size());
  // A word that is not in the table gives the table's size, SIP_E_ENCRYPT_BUTT, and srtp is then
  // left alone.
  const auto policy = static_cast<uint32_t>(std::ranges::find(kEncryptionWords, text) - kEncryptionWords);
  if (policy == SIP_E_ENCRYPT_BUTT) {
    APP_LOG_WARNING("Encryption Param[%.*s] Fail!", TEXT_ARGS(text));
    return kFailed;
  }
  srtp.enEncryptPolicy = policy;
  // Only this policy touches the switch; the others leave ucUseEncrypt as it was.
  if (policy == SIP_E_ENCRYPT_NONE) srtp.ucUseEncrypt = false;
  return kOk;
}

bool SipcSdpIsHaveThisSuite(std::span<const SipcSrtpSuite> suites, uint32_t suite, size_t& slot) {
  // The suite is looked for first and whatever its key count, so a record without keys that names
  // it still counts as a match.
  const auto found = std::ranges::find(suites, suite, &SipcSrtpSuite::enSuite);
  const bool has = found != suites.end();
  // With no match and no free record the slot equals suites.size(), so a caller has to compare
  // before using it as an index.
  slot = (has ? found : std::ranges::find(suites, 0u, &SipcSrtpSuite::ulKeyCount)) - suites.begin();
  return has;
}

uint32_t SipcSdpAdaptSetIce(MediaOut line, const SipcSessionInfo& session, uint16_t port) {
  APP_LOG_DEBUG("SipcSdpAdaptSetIce add rtpaddr from pstSession. ");
  const std::string addr = SipcSdpAdptChangeIpToStr(session.stAddr);
  for (const auto& [foundation, component, priority, tcp] : kCandidates) {
    char text[kMaxValueText];
    media::TextWriter out(text);
    if (tcp) {
      out.Add("%u %u TCP-ACT %u %s %u typ srflx raddr %s rport %u", foundation, component, priority, addr.c_str(), port,
              addr.c_str(), port);
    } else {
      // Component 1, RTP, keeps the port and component 2, RTCP, gets the next one: 5000 and 5001.
      out.Add("%u %u UDP %u %s %u typ host", foundation, component, priority, addr.c_str(), port + component - 1);
    }
    SIP_TRY(Write(line, media::attr::kCandidate, text));
  }
  return kOk;
}

uint32_t SipcSdpAdptSetIceUfrag(MediaOut line, std::string_view fragment) {
  return Write(line, media::attr::kIceUfrag, fragment);
}

uint32_t SipcSdpAdptSetIcePwd(MediaOut line, std::string_view password) {
  return Write(line, media::attr::kIcePwd, password);
}

// The two ends are not compared, so the caller has to pass them in order.
uint32_t SipcSdpAdptSetXSsrcRange(MediaOut line, uint32_t first, uint32_t last) {
  return Write(line, media::attr::kXSsrcRange, std::to_string(first) + '-' + std::to_string(last));
}

uint32_t SipcSdpAdptSetRtcpRsize(MediaOut line) { return Write(line, media::attr::kRtcpRsize); }

uint32_t SipcSdpAdptSetXSource(MediaOut line, uint16_t mediaType) {
  return Write(line, media::attr::kXSource, mediaType == sdp::media_type::kVideo ? "main-video" : "main-audio");
}

uint32_t SipcSdpAdptSetH264UCRtcpfb(MediaOut line, bool video) {
  const auto param =
      SdpRtcpFbParam::Of(sdp::feedback_param::kApp, video ? "send:src,x-pli recv:src,x-pli" : "send:dsh recv:dsh");
  // The line is a courtesy to the peer: without it the call goes on.
  SAY_IF_FAILED("SdpSetMediaAttrRtcpFbEx: failed!",
                SdpSetMediaAttrRtcpFbEx(line.pdu, line.usIndex, SdpNumOrToken::Token(sdp::format::kAny),
                                        SdpToken::Unknown("x-message"), &param));
  return kOk;
}

uint32_t SipcSdpAdptSetMsVidFmtpList(MediaOut line, const SIPC_CAP_H263_S& h263, uint16_t payloadType) {
  char text[kMaxValueText];
  media::TextWriter out(text);
  out.Add("%d", payloadType);
  char separator = ' ';
  for (const SipcPictureSize size : h263.aucFmtTable) {
    if (size == SIPC_FMT_NONE) break;
    // Other sizes are skipped before the separator is used, so no stray semicolon is written.
    if (size != SIPC_FMT_QCIF && size != SIPC_FMT_CIF) {
      APP_LOG_WARNING(" unsupport H263 type [%u]", size);
      continue;
    }
    // Frame rate and bit rate are fixed for each size and do not come from h263. A table of CIF
    // and QCIF gives "34 262:352:288:15.0:250000:1;4358:176:144:15.0:180000:1" for payload type
    // 34.
    out.Add("%c%s", std::exchange(separator, ';'),
            size == SIPC_FMT_QCIF ? "4358:176:144:15.0:180000:1" : "262:352:288:15.0:250000:1");
  }
  const uint32_t result = Write(line, media::attr::kXCaps, text);
  if (result != kOk)
    APP_LOG_ERROR("creat MsH263 video x-caps failed. ulRet=%u Str:%s len:%zu.", result, text, out.length());
  return result;
}
