/*
 * Writes and reads the attributes of three video extensions: RTV, whose picture sizes travel in
 * a=x-caps, H264-UC, and H264-EC with its SSRC ranges. The format encoders write the rtpmap first
 * and then the codec's own lines. The readers scan attribute text into the matching record of
 * SIPC_CAP_VIDEO_S, and a=x-caps can also fill the H.263 record, chosen by the payload type at its
 * start. For H264-EC the fmtp reader decides whether the codec is present, while the range reader
 * only appends to astRange, so neither depends on the other having run.
 */
#include "media/sdp_adapter/attributes/multistream.h"

#include <string>
#include <utility>

#include "media/app_services.h"
#include "media/capability/text_writer.h"
#include "media/log_failure.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/scanner.h"
#include "media/service/media_service.h"
#include "sdp/lines/attributes.h"
#include "sdp/lines/fmtp.h"

using media::MediaOut;
using media::Scanner;

namespace {

constexpr size_t kMaxXcapsWritten = 255;
constexpr size_t kMaxXcapsRead = 512;
constexpr size_t kXcapsH263Places = 5;
constexpr uint32_t kXcapsIdMask = 0x0FFFFFFF;
constexpr uint32_t kMaxXcapsFrameRate = 255;
// The longest x-caps entry has 58 characters (a 28-bit id has up to 9 digits, the four other
// numbers up to 10 each), and the longest SSRC range 38.
constexpr size_t kMaxValueText = 80;
constexpr uint16_t kDefaultEcLevelId = 93;

// By range type.
constexpr std::string_view kRangeTypes[SIP_E_EC_RANGE_BUTT] = {"send", "recv", "token"};

// enSize goes into the format table, while the frame interval is stored under enMpiOf; the two
// differ for 1280x720, whose interval is kept with 16CIF.
struct XcapsSize {
  uint32_t ulWidth;
  uint32_t ulHeight;
  SipcPictureSize enSize;
  SipcPictureSize enMpiOf;
};

constexpr XcapsSize kXcapsSizes[] = {
    {1280, 720, SIPC_FMT_720P, SIPC_FMT_16CIF},
    {640, 640, SIPC_FMT_4CIF, SIPC_FMT_4CIF},
    {352, 288, SIPC_FMT_CIF, SIPC_FMT_CIF},
    {176, 144, SIPC_FMT_QCIF, SIPC_FMT_QCIF},
};

uint32_t WriteFmtpText(MediaOut line, const SipcFmt& format, const char* encoding, const std::string& text) {
  const uint32_t result = SdpSetMediaDescAttrFmtpStr(line.pdu, line.usIndex, format.usPayloadType, text);
  if (result != kOk)
    APP_LOG_ERROR("creat %s Fmtp failed.error:%u Str:%s len:%zu.", encoding, result, text.c_str(), text.size());
  return result;
}

uint32_t SipcSdpAdptSetH264UcFmtp(MediaOut line, const SipcFmt& format, const SIPC_CAP_MSH264UC_S& uc) {
  return WriteFmtpText(line, format, "h264uc",
                       uc.ucPacketMode != 0 ? "packetization-mode=1;mst-mode=NI-TC" : "mst-mode=NI-TC");
}

uint32_t SipcSdpAdptSetH264EcFmtp(MediaOut line, const SipcFmt& format, const SIPC_CAP_H264EC_S& ec) {
  // The level is written as a signed 16-bit number.
  const auto signedLevel = static_cast<int16_t>(ec.usLevelId);
  const std::string level = ec.usLevelId != kSipcNoEcLevel ? "level-id=" + std::to_string(signedLevel) : "";
  return WriteFmtpText(line, format, "h264ec", level + ";ec-pack-mode=1");
}

// SIP_E_EC_RANGE_BUTT for an unknown name.
uint8_t sipcSdpAdptGetEcSsrcType(std::string_view name) {
  // The table has SIP_E_EC_RANGE_BUTT entries, so a miss, the end of the table, is that very
  // value. "recv" gives 1, and an empty name is a miss.
  return static_cast<uint8_t>(std::ranges::find(kRangeTypes, name) - kRangeTypes);
}

uint32_t SipcSdpAdptSetECSsrcRange(MediaOut line, const SIPC_H264EC_SSRC_S& range) {
  APP_LOG_DEBUG("usMediaDescIndex:[%u], ulRangeStart[%u].ulRangeEnd[%u].ulLable[%u].ucCapabilitytype[%u]", line.usIndex,
                range.ulRangeStart, range.ulRangeEnd, range.ulLabel, range.enType);
  // The type is checked before it indexes kRangeTypes. Equal ends are accepted as a range of one
  // SSRC.
  if (range.ulRangeStart > range.ulRangeEnd || range.enType >= SIP_E_EC_RANGE_BUTT) return kFailed;
  char text[kMaxValueText];
  media::TextWriter out(text);
  out.Add("%u-%u %u %.*s", range.ulRangeStart, range.ulRangeEnd, range.ulLabel, TEXT_ARGS(kRangeTypes[range.enType]));
  APP_LOG_DEBUG(" creat ECSsrcRange Str:%s len:%zu.", text, out.length());
  return SdpSetMediaDescAttr(line.pdu, line.usIndex, media::attr::kEcSsrcRange, text);
}

// id ":" width ":" height ":" frames ["." fraction] ":" bits ":" flag
std::optional<SipcRtvFormat> ParseXcap(std::string_view entry) {
  Scanner in(entry);
  uint32_t id = 0;
  SipcRtvFormat format{};
  if (!(in.Read(id) && in.Match(":") && in.Read(format.ulWidth) && in.Match(":") && in.Read(format.ulHeight) &&
        in.Match(":") && in.Read(format.ulFrameRate))) {
    return std::nullopt;
  }
  // A rate of 0 must not get through, as SipcSdpAdptSetH263FmtByXcap divides by it.
  if (format.ulFrameRate == 0 || format.ulFrameRate > kMaxXcapsFrameRate) return std::nullopt;
  // Skips the fraction. The bit rate is optional and stays 0 when absent:
  // "262:352:288:15.0:250000:1" gives 352x288 at 15 frames and 250000 / kKilo, "262:352:288:15"
  // the same size with bit rate 0. The flag is not read.
  in.Until(":");
  if (in.Match(":")) in.Read(format.ulBitRate);
  format.ulBitRate /= media::kKilo;
  return format;
}

media::BoundedList<SipcRtvFormat, SIP_D_MAX_RTV_FORMATS> SipcSdpAdptParseXcapList(std::string_view text) {
  media::BoundedList<SipcRtvFormat, SIP_D_MAX_RTV_FORMATS> formats;
  Scanner in(text);
  // An entry that cannot be parsed is dropped, and the ones after it still count.
  do {
    if (const auto format = ParseXcap(in.Until(";"))) formats.Add(*format);
  } while (in.Match(";"));
  return formats;
}

void SipcSdpAdptSetH263FmtByXcap(const SipcRtvFormat& format, SIPC_CAP_H263_S& h263) {
  const std::span places(h263.aucFmtTable.data(), kXcapsH263Places);
  // The first free place, so that successive calls keep the order of a=x-caps. Once the five
  // places are taken, or for a size that is not in kXcapsSizes, nothing changes.
  const auto place = std::ranges::find(places, SIPC_FMT_NONE);
  for (const XcapsSize& size : kXcapsSizes) {
    if (place == places.end() || size.ulWidth != format.ulWidth || size.ulHeight != format.ulHeight) continue;
    *place = size.enSize;
    h263.Mpi(size.enMpiOf) = static_cast<uint8_t>(media::kFullFrameRate / format.ulFrameRate);
  }
}

void SipcSdpAdptSetMsRtvFmtByXcap(const SipcRtvFormat& format, SIPC_CAP_MSRTV_S& rtv) { rtv.astFormat.Add(format); }

}  // namespace

uint32_t SipSdpEncodeMsRtv(MediaOut line, const SipcFmt& format, const SIPC_CAP_MSRTV_S& rtv) {
  SIP_TRY(media::WriteRtpmap(line, format, rtv.ulClockRate));
  std::string text = std::to_string(format.usPayloadType);
  char separator = ' ';
  for (const SipcRtvFormat& size : rtv.astFormat) {
    char entry[kMaxValueText];
    media::TextWriter out(entry);
    // The exchange yields the blank after the payload type for the first entry and a semicolon for
    // the rest. Each entry gets its own random id.
    out.Add("%c%u:%u:%u:%u.0:%u:1", std::exchange(separator, ';'), media::AppRandom() & kXcapsIdMask, size.ulWidth,
            size.ulHeight, size.ulFrameRate, size.ulBitRate * media::kKilo);
    // Stops before the entry that would pass the limit, so the value never ends inside an entry;
    // the remaining sizes are left out.
    if (text.size() + out.length() > kMaxXcapsWritten) break;
    text += entry;
  }
  return SdpSetMediaDescAttr(line.pdu, line.usIndex, media::attr::kXCaps, text);
}

uint32_t SipSdpEncodeMsH264UC(MediaOut line, const SipcFmt& format, const SIPC_CAP_MSH264UC_S& uc) {
  SIP_TRY(media::WriteRtpmap(line, format, uc.ulClockRate));
  return SipcSdpAdptSetH264UcFmtp(line, format, uc);
}

uint32_t SipSdpEncodeH264EC(MediaOut line, const SipcFmt& format, const SIPC_CAP_H264EC_S& ec) {
  SIP_TRY(media::WriteRtpmap(line, format, media::kVideoClock));
  SIP_TRY(SipcSdpAdptSetH264EcFmtp(line, format, ec));
  // A range that is refused is left out without failing the format.
  for (const SIPC_H264EC_SSRC_S& range : ec.astRange) SipcSdpAdptSetECSsrcRange(line, range);
  return kOk;
}

uint32_t SipcSdpAdptSetMediaH264EC(MediaOut line) {
  constexpr std::string_view kOn = "1";
  APP_LOG_DEBUG(" creat H264-EC Str:%s len:%zu.", kOn.data(), kOn.size());
  return SdpSetMediaDescAttr(line.pdu, line.usIndex, media::attr::kH264Ec, kOn);
}

uint32_t SipcSdpAdptGetMsVidFmtpList(std::optional<std::string_view> text, SIPC_CAP_VIDEO_S& video) {
  if (!text) {
    APP_LOG_ERROR("failed.");
    return kFailed;
  }
  Scanner in(*text);
  uint32_t payloadType = 0;
  in.Read(payloadType);
  in.SkipBlanks();
  for (const SipcRtvFormat& format : SipcSdpAdptParseXcapList(in.Until(" \t").substr(0, kMaxXcapsRead))) {
    // A list for a payload type other than these two is read and dropped, and the call still
    // succeeds.
    if (payloadType == media::kH263Payload) SipcSdpAdptSetH263FmtByXcap(format, video.stH263);
    if (payloadType == media::kRtvPayload) SipcSdpAdptSetMsRtvFmtByXcap(format, video.stRtv);
  }
  return kOk;
}

void SipcSdpAdptGetMsVidSSRC(std::string_view text, SipcStreamInfo& stream) {
  APP_LOG_WARNING("rem ssrc str[%.*s %zu]!", TEXT_ARGS(text), text.size());
  Scanner in(text);
  // Cleared first so that a malformed line leaves no older range behind. "5-9" gives 5 and 9, "5"
  // gives 5 and 0.
  stream.ulSsrcStart = stream.ulSsrcEnd = 0;
  if (in.Read(stream.ulSsrcStart) && in.Match("-")) in.Read(stream.ulSsrcEnd);
  APP_LOG_WARNING("RemVidSSRC[%x][%x]!", stream.ulSsrcStart, stream.ulSsrcEnd);
}

// start "-" end SP label SP type
uint32_t SipcSdpAdptGetH264ECSSRC(std::optional<std::string_view> value, SIPC_CAP_H264EC_S& ec) {
  if (!value) {
    APP_LOG_ERROR(" SdpGetMediaDescAttrStr failed=%u .", kSdpWrongKind);
    return kFailed;
  }
  const std::string_view text = *value;
  APP_LOG_DEBUG("rem h264 ec ssrc str[%.*s %zu]!", TEXT_ARGS(text), text.size());
  if (ec.astRange.full()) {
    APP_LOG_ERROR(" SipcSdpAdptGetH264ECSSRC ssrc is all");
    return kFailed;
  }
  Scanner in(text);
  SIPC_H264EC_SSRC_S range{true};
  // A field that cannot be read leaves the ones after it unread, and so the type unknown.
  const bool numbers = in.Read(range.ulRangeStart) && in.Match("-") && in.Read(range.ulRangeEnd) && in.Match(" ") &&
                       in.Read(range.ulLabel) && in.Match(" ");
  const std::string_view type = numbers ? in.Until(" \t") : "";
  APP_LOG_DEBUG(" SipcSdpAdptGetH264ECSSRC para is [%u][%u][%u][%.*s]", range.ulRangeStart, range.ulRangeEnd,
                range.ulLabel, TEXT_ARGS(type));
  if (range.ulRangeEnd < range.ulRangeStart) {
    APP_LOG_ERROR(" SipcSdpAdptGetH264ECSSRC para is err [%u][%u][%u]", range.ulRangeStart, range.ulRangeEnd,
                  range.ulLabel);
    return kFailed;
  }
  range.enType = sipcSdpAdptGetEcSsrcType(type);
  if (range.enType == SIP_E_EC_RANGE_BUTT) {
    APP_LOG_ERROR(" SipcSdpAdptGetH264ECSSRC para is err [%.*s]", TEXT_ARGS(type));
    return kFailed;
  }
  APP_LOG_DEBUG("SipcSdpAdptGetH264ECSSRC[%u][%u][%u]!", range.ulRangeStart, range.ulRangeEnd, range.ulLabel);
  // Added only after the checks above, so a refused line leaves the list as it was.
  ec.astRange.Add(range);
  return kOk;
}

void SipcSdpAdptDecodeFmtpH264UCAttrString(std::string_view text, const SipcFmt& format, SIPC_CAP_VIDEO_S& video) {
  SIPC_CAP_MSH264UC_S& uc = video.stH264Uc;
  // The format counts as present whatever its parameters say.
  uc.bPresent = true;
  Scanner in(text);
  in.Repeat([&] { in.ReadParam("packetization-mode", uc.ucPacketMode); });
  APP_LOG_DEBUG("stH264UcCaps-->payload[%u],packagemode:[%u],clockRate:[%u]", format.usPayloadType, uc.ucPacketMode,
                format.ulClockRate);
}

void SipcSdpAdptDecodeFmtpH264ECAttrString(std::string_view text, const SipcFmt& format, SIPC_CAP_VIDEO_S& video) {
  SIPC_CAP_H264EC_S& ec = video.stH264Ec;
  // Defaults for parameters that the text leaves out. The bandwidth is the rate known at this
  // moment, so video.ulMaxBitRate has to be set before this call.
  ec.ucPackMode = 1;
  ec.usLevelId = kDefaultEcLevelId;
  ec.ulBandWidth = video.ulMaxBitRate;
  Scanner in(text);
  in.Repeat([&] {
    in.ReadParam("level-id", ec.usLevelId);
    in.ReadParam("ec-pack-mode", ec.ucPackMode);
  });
  const uint32_t level = ec.usLevelId / kSipcEcLevelFactor;
  // The multiple is checked on its own because the division above rounds down: an id just above a
  // multiple would otherwise pass as that multiple's level. A format that fails keeps its values
  // but is marked as not present.
  ec.bPresent = format.ulClockRate == media::kVideoClock && ec.ucPackMode == 1 &&
                ec.usLevelId % kSipcEcLevelFactor == 0 && level >= media::kLowestH264Level &&
                level <= media::kHighestH264Level;
  APP_LOG_DEBUG("stH264EC-->payload[%u],packagemode:[%u],Level:[%u],ulClockRate[%u]", format.usPayloadType,
                ec.ucPackMode, ec.usLevelId, format.ulClockRate);
}
