/*
 * Translates between the SDP library's media descriptions and the adapter's own nodes, in both
 * directions. Reading starts from MediaLines, which drops descriptions without a transport; each
 * MediaIn then names a line by its PDU and index, and the getters take port, formats, address,
 * rate and direction from there. For an answer, SipcSdpAdptGetMediaIdxByType finds the line of a
 * channel by content, codec or position. Writing must begin with SipcSdpAdptSetMediaDesc or
 * SipcSdpAdptSetRefusedMediaDesc, which store the index of the new m= line in the MediaOut that
 * the other setters need.
 */
#include "media/sdp_adapter/media_lines.h"

#include <algorithm>
#include <iterator>

#include "media/capability/address.h"
#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/bfcp.h"
#include "media/sdp_adapter/attributes/multistream.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/session_lines.h"
#include "media/sdp_adapter/type_maps.h"
#include "platform/util/text.h"
#include "sdp/extensions/content.h"
#include "sdp/lines/attributes.h"
#include "sdp/lines/core_attributes.h"
#include "sdp/lines/media.h"
#include "sdp/lines/session.h"

using media::AttrIn;
using media::MediaIn;
using media::MediaOut;

namespace {

// Like SIP_E_ORIENT_NONE, this value means that no orientation is to be written.
constexpr uint32_t kOrientationUnset = 0x0FFFFFFF;

// By direction.
constexpr uint16_t kDirectionAttrs[SIP_E_MEDIA_DIR_BUTT] = {sdp::attr::kSendrecv, sdp::attr::kSendonly,
                                                            sdp::attr::kRecvonly, sdp::attr::kInactive};

// A numeric payload type is mapped to a codec with the help of the media type. A token keeps its
// id in usPayloadType, and bIsToken tells the writer which of the two it is. A textual format has
// neither and gets kDynamicPayload.
SipcFmt ToSipcFmt(const SdpFormat& format, uint16_t mediaType) {
  switch (format.enKind) {
    case SdpFormatKind::Number: return {SipcSdpAdptGetCapTypeByPayLoadType(format.usValue, mediaType), format.usValue};
    case SdpFormatKind::Token: return {.usPayloadType = format.usValue, .bIsToken = true};
    default: return {.usPayloadType = media::kDynamicPayload};
  }
}

// The first value of the first a=content, or 0.
uint16_t sipcSdpAdptGetMediaContent(MediaIn line) {
  for (const AttrIn attr : line.Attrs()) {
    const SdpToken* content = nullptr;
    // The call succeeds only for a content attribute, so others are passed over by its failure.
    if (SdpGetMediaAttrContent(line.pdu, line.usIndex, attr.usIndex, 0, content) == kSdpOk) return content->usId;
  }
  return kSdpUnknownToken;
}

using LineIndex = std::optional<uint16_t>;

// The first line of a media type that `wanted` accepts.
LineIndex FindLine(const SdpPdu& pdu, uint16_t mediaType, auto wanted) {
  for (const MediaIn line : media::MediaLines(pdu)) {
    if (line.MediaType() == mediaType && wanted(line)) return line.usIndex;
  }
  return std::nullopt;
}

// The counter goes down only for lines of the wanted type, because FindLine tests the type first.
// With skipped = 1 the first video line compares 1 with 0 and is passed over, leaving 0, and the
// second one matches.
LineIndex FindNthLine(const SdpPdu& pdu, uint16_t mediaType, int skipped) {
  return FindLine(pdu, mediaType, [&](MediaIn) { return skipped-- == 0; });
}

LineIndex sipcSdpAdptGetFirstAudioIdx(const SdpPdu& pdu) { return FindNthLine(pdu, sdp::media_type::kAudio, 0); }
LineIndex sipcSdpAdptGetFirstVideoIdx(const SdpPdu& pdu) { return FindNthLine(pdu, sdp::media_type::kVideo, 0); }
LineIndex sipcSdpAdptGetSecondVideoIdx(const SdpPdu& pdu) { return FindNthLine(pdu, sdp::media_type::kVideo, 1); }

// A line without a=content reads as kSdpUnknownToken, so it never matches a search for main or
// slides.
LineIndex sipcSdpAdptGetVideoIdxByContent(const SdpPdu& pdu, uint16_t content) {
  return FindLine(pdu, sdp::media_type::kVideo,
                  [&](MediaIn line) { return sipcSdpAdptGetMediaContent(line) == content; });
}

// Returns the first rtpmap with this encoding, or null if the line has none.
const SdpRtpmap* sipcSdpAdptGetRtpmapByEncName(MediaIn line, uint16_t encoding) {
  for (const AttrIn attr : line.Attrs()) {
    const auto* rtpmap = attr.As<SdpRtpmap>(sdp::attr::kRtpmap);
    if (rtpmap && rtpmap->stEncoding.usId == encoding) return rtpmap;
  }
  return nullptr;
}

// The line is known by an H224 rtpmap, since its media type alone would also fit a BFCP line.
LineIndex sipcSdpAdptGetFeccMediaIdx(const SdpPdu& pdu) {
  return FindLine(pdu, sdp::media_type::kApplication,
                  [](MediaIn line) { return sipcSdpAdptGetRtpmapByEncName(line, sdp::encoding::kH224) != nullptr; });
}

LineIndex SipSdpGetBfcpMedia(const SdpPdu& pdu) {
  return FindLine(pdu, sdp::media_type::kApplication, media::IsBfcpLine);
}

// Peers may leave out a=content, so position is the fallback: the first video line is the main
// one.
LineIndex FindMainVideo(const SdpPdu& pdu) {
  if (const LineIndex index = sipcSdpAdptGetVideoIdxByContent(pdu, sdp::content::kMain)) return index;
  APP_LOG_WARNING(" Get main content failed");
  return sipcSdpAdptGetFirstVideoIdx(pdu);
}

// Falls back to the second video line. In an answer with a single unmarked video line,
// FindMainVideo takes that line and this finds nothing, so the auxiliary node is rejected.
LineIndex FindAuxVideo(const SdpPdu& pdu) {
  if (const LineIndex index = sipcSdpAdptGetVideoIdxByContent(pdu, sdp::content::kSlides)) return index;
  APP_LOG_WARNING(" Get slides content failed");
  return sipcSdpAdptGetSecondVideoIdx(pdu);
}

}  // namespace

// An attribute whose value is of another kind gives nullopt, which differs from an empty text. The
// view does not own its characters.
std::optional<std::string_view> AttrIn::Text() const {
  if (Attr().enKind != SdpValueKind::Text) return std::nullopt;
  return Attr().stText;
}

// A port that is not a plain number reads as 0, so the line is treated like one that was refused.
uint16_t MediaIn::Port() const {
  const SdpPort& port = Desc().stValue.stPort;
  if (port.enKind == SdpPortKind::Number) return port.stNumber.usPort;
  APP_LOG_WARNING("no port, the port will be set 0!");
  return 0;
}

static_assert(std::input_iterator<media::AttrList::Iterator>, "the range algorithms take the list");

// Dropped descriptions leave gaps in the indexes: if the second of three cannot be used, the
// result holds indexes 0 and 2. Always use usIndex to address the PDU, never the position in this
// vector.
std::vector<MediaIn> media::MediaLines(const SdpPdu& pdu) {
  std::vector<MediaIn> lines;
  for (uint16_t index = 0; index < pdu.stMedia.usCount; ++index) {
    const SdpMediaDesc& desc = pdu.stMedia[index];
    // The readers call line.Transport() without a test of their own, so a description without a
    // transport must not get through.
    if (desc.IsParsed() && desc.stValue.stTransports.usCount != 0) {
      lines.push_back({pdu, index});
    } else {
      APP_LOG_ERROR(" get media desc info failed .");
    }
  }
  return lines;
}

bool media::IsDirectionAttr(uint16_t id) { return std::ranges::count(kDirectionAttrs, id) != 0; }

uint32_t media::ReadStreamInfo(AttrIn attr, SipcStreamInfo& stream) {
  const auto text = attr.Text();
  if (!text) {
    // The attribute id only decides how loudly this is logged; the result is kFailed either way.
    if (attr.Id() == attr::kXSsrcRange) {
      APP_LOG_ERROR(" SdpGetMediaDescAttrStr failed=%u .", kSdpWrongKind);
    } else {
      APP_LOG_WARNING("SdpGetMediaDescAttrStr error[%u][%p]!", kSdpWrongKind, static_cast<void*>(nullptr));
    }
    return kFailed;
  }
  switch (attr.Id()) {
    case attr::kIceUfrag:
      CopyText(stream.aszIceUfrag, *text);
      APP_LOG_DEBUG("SdpGetMediaDescAttrStr SIPC_SDP_ATTR_ICE_UFRAG[%s][%zu]!", stream.aszIceUfrag, text->size());
      break;
    // Unlike the user fragment above, the password is not written to the log.
    case attr::kIcePwd: CopyText(stream.aszIcePwd, *text); break;
    // Every other attribute is read as SSRC or msid text, so callers must pass only attributes of
    // that form.
    default: SipcSdpAdptGetMsVidSSRC(*text, stream);
  }
  return kOk;
}

uint32_t media::WriteRtpmap(MediaOut line, const SipcFmt& format, uint32_t clockRate,
                            std::optional<uint32_t> channels) {
  const uint32_t result = SdpSetMediaDescAttrRtpmap(line.pdu, line.usIndex, format.usPayloadType,
                                                    EncodingOf(format.enCapId), clockRate, channels);
  if (result != kOk) {
    APP_LOG_ERROR("SdpSetMediaDescAttrRtpmap Fail.Media[%u] Pt[%u] ERR[%u].", line.usIndex, format.usPayloadType,
                  result);
  }
  return result;
}

uint32_t SipcSdpAdptSetMediaDesc(MediaOut& line, uint16_t mediaType, uint16_t protocol, uint16_t port,
                                 std::span<const SipcFmt> formats) {
  // kSdpAppend asks for a new m= line, and SdpSetMedia puts the real index in its place. The later
  // calls depend on that index. If one of them fails, the started line stays in the PDU.
  line.usIndex = kSdpAppend;
  SIP_TRY(LOG_IF_FAILED("SdpSetMedia[%u] Return Failed.",
                        SdpSetMedia(line.pdu, SdpToken::Of(mediaType), SdpPort::Number(port), &line.usIndex)));
  SIP_TRY(SAY_IF_FAILED("Set MediaTransport Failed .",
                        SdpSetMediaTransport(line.pdu, line.usIndex, SdpTransport::Of(protocol))));
  // The formats belong to transport 0, so the transport has to be set before them. They are
  // written in the order given, which in SDP is the order of preference.
  for (const SipcFmt& format : formats) {
    // Chooses the constructor that matches how ToSipcFmt read the value, so a token goes out as a
    // word and not as a number.
    const SdpFormat written = (format.bIsToken ? SdpFormat::Token : SdpFormat::Number)(format.usPayloadType);
    SIP_TRY(SAY_IF_FAILED("SdpSetMediaFmt Set Fmt List Failed .", SdpSetMediaFmt(line.pdu, line.usIndex, 0, written)));
  }
  return kOk;
}

uint32_t SipcSdpAdptSetMediaAddr(MediaOut line, const SipcIpAddr& addr) {
  const std::string text = SipcSdpAdptChangeIpToStr(addr);
  // An address that cannot be written as text is refused before the PDU is touched.
  if (text.empty()) {
    APP_LOG_ERROR("SIPC: SipcSdpAdptSetMediaAddr Unsupported Addr Type");
    return kFailed;
  }
  const uint32_t result =
      SdpSetMediaDescConnection(line.pdu, line.usIndex, sdp::net_type::kIn, media::AddrTypeOf(addr), text);
  if (result != kOk) APP_LOG_ERROR("Set 'a =' Line Failed! IP=%s,RetVal:[%u].", text.c_str(), result);
  return result;
}

// Always written as b=AS, which counts in kilobits per second; a rate that was read from b=TIAS
// has been converted by then.
uint32_t SipcSdpAdptSetMediaBandWidth(MediaOut line, uint32_t kilobits) {
  return SAY_IF_FAILED("Set Media Bandwidth Failed !",
                       SdpSetMediaDescBandwidth(line.pdu, line.usIndex, sdp::bandwidth::kAs, kilobits));
}

uint32_t SipcSdpAdptSetMediaDir(MediaOut line, uint32_t dir) {
  // The direction is the index into the table. A value out of range is written as sendrecv, the
  // default of SDP.
  const uint16_t id = dir < SIP_E_MEDIA_DIR_BUTT ? kDirectionAttrs[dir] : uint16_t{sdp::attr::kSendrecv};
  return SdpSetMediaDescAttr(line.pdu, line.usIndex, id);
}

uint32_t SipcSdpAdptSetMediaOrient(MediaOut line, uint32_t orientation) {
  APP_LOG_DEBUG("enMediaOrient:%u", orientation);
  // This test must stay ahead of the range check, which would otherwise log kOrientationUnset as
  // an error.
  if (orientation == SIP_E_ORIENT_NONE || orientation == kOrientationUnset) return kOk;
  if (orientation > SIP_E_ORIENT_SEASCAPE) {
    APP_LOG_ERROR("unsupport media orient type!");
    // An unsupported orientation is logged but reported as success, so that the caller goes on
    // with the rest of the media line.
    return kOk;
  }
  // The enum value is written directly as the token id, so the two numberings have to agree.
  return SdpSetMediaDescAttrToken(line.pdu, line.usIndex, sdp::attr::kOrient, static_cast<uint16_t>(orientation));
}

void SipcSdpAdptGetMediaDesc(MediaIn line, SipcSdpMediaNode& node) {
  node.usPort = line.Port();
  node.ulProto = line.Transport().stProtocol.usId;
  // The node may still hold the formats of the offer when an answer is read into it, so they are
  // cleared first.
  node.pRmtFmt.clear();
  for (const SdpFormat& listed : line.Transport().stFormats) {
    const SipcFmt format = ToSipcFmt(listed, line.MediaType());
    // A repeated payload type keeps its first place: 0 8 0 becomes 0 8. Textual formats all carry
    // kDynamicPayload, so several of them leave a single entry; stOffered keeps the full list.
    if (std::ranges::count(node.pRmtFmt, format.usPayloadType, &SipcFmt::usPayloadType) == 0) {
      node.pRmtFmt.push_back(format);
    }
  }
}

namespace {

SipcLineWord WordOf(const SdpToken& token) { return {token.usId, std::string(token.stText.View())}; }

// A word that the library knows is rebuilt from its id, any other from the text that WordOf saved.
SdpToken TokenOf(const SipcLineWord& word) {
  return word.usId != kSdpUnknownToken ? SdpToken::Of(word.usId) : SdpToken::Unknown(word.strText);
}

// For numbers and tokens usId holds the value itself, as SipcSdpAdptGetOfferedLine stored it; only
// the textual kind uses strText.
SdpFormat FormatOf(SdpFormatKind kind, const SipcLineWord& word) {
  switch (kind) {
    case SdpFormatKind::Number: return SdpFormat::Number(word.usId);
    case SdpFormatKind::Token: return SdpFormat::Token(word.usId);
    default: return SdpFormat::Text(word.strText);
  }
}

}  // namespace

// Copies the texts into strings of its own, so the result stays valid after the PDU is gone.
// Unlike pRmtFmt, it keeps duplicates and textual formats as they were listed.
SipcOfferedLine SipcSdpAdptGetOfferedLine(MediaIn line) {
  SipcOfferedLine offered{WordOf(line.Desc().stValue.stMedia), WordOf(line.Transport().stProtocol), {}};
  for (const SdpFormat& format : line.Transport().stFormats) {
    const bool isText = format.enKind == SdpFormatKind::Text;
    offered.formats.push_back({format.enKind, isText ? SipcLineWord{0, std::string(format.stText.View())}
                                                     : SipcLineWord{format.usValue, {}}});
  }
  return offered;
}

// Port 0 is what refuses the line. Media, protocol and formats are repeated from the offer, and no
// attributes are added.
uint32_t SipcSdpAdptSetRefusedMediaDesc(MediaOut& line, const SipcOfferedLine& offered) {
  line.usIndex = kSdpAppend;
  SIP_TRY(LOG_IF_FAILED("SdpSetMedia[%u] Return Failed.",
                        SdpSetMedia(line.pdu, TokenOf(offered.stMedia), SdpPort::Number(0), &line.usIndex)));
  SIP_TRY(SAY_IF_FAILED("Set MediaTransport Failed .",
                        SdpSetMediaTransport(line.pdu, line.usIndex, {TokenOf(offered.stProto), {}, {}})));
  for (const auto& [kind, word] : offered.formats) {
    SIP_TRY(SAY_IF_FAILED("SdpSetMediaFmt Set Fmt List Failed .",
                          SdpSetMediaFmt(line.pdu, line.usIndex, 0, FormatOf(kind, word))));
  }
  return kOk;
}

std::optional<SipcIpAddr> SipcSdpAdptGetMediaAddr(MediaIn line) {
  const SdpConnection* connection = nullptr;
  // A c= line of the media description wins over that of the session, which is asked only if the
  // first is missing. nullopt means that neither level has one.
  if (SdpGetMediaDescConnection(line.pdu, line.usIndex, 0, connection) != kSdpOk &&
      SdpGetSessionConnection(line.pdu, connection) != kSdpOk) {
    return std::nullopt;
  }
  return media::AddressOf(*connection);
}

// With several b= lines the last AS or TIAS sets the value, while usType is that of the last
// parsed line of any type. Without either of the two, ulValue stays empty, which differs from a
// stated 0.
media::MediaBandWidth SipcSdpAdptGetMediaBandWidth(MediaIn line) {
  media::MediaBandWidth bandwidth;
  for (const SdpElement<SdpBandwidth>& element : line.Desc().stBandwidths) {
    if (!element.IsParsed()) continue;
    const auto& [type, value] = element.stValue;
    bandwidth.usType = type.usId;
    if (type.usId == sdp::bandwidth::kAs) {
      bandwidth.ulValue = value;
      APP_LOG_DEBUG("Get AS = %u.", value);
    } else if (type.usId == sdp::bandwidth::kTias || type.stText.View() == "TIAS") {
      // b=TIAS counts bits per second, so it is scaled to the kilobits that b=AS uses. The
      // division rounds down.
      bandwidth.ulValue = value / media::kKilo;
      APP_LOG_DEBUG("Get TIAS = %u.", *bandwidth.ulValue);
    }
  }
  return bandwidth;
}

namespace {

// The last direction attribute of the lines, if any.
std::optional<uint32_t> DirectionOf(const SdpAttrList& attrs) {
  std::optional<uint32_t> dir;
  for (const SdpElement<SdpAttr>& element : attrs) {
    if (element.IsParsed() && media::IsDirectionAttr(element.stValue.stName.usId)) {
      // The position in kDirectionAttrs is the direction value: inactive stands at index 3 and
      // gives 3. The search cannot miss, because IsDirectionAttr has just found the same id in the
      // table.
      dir = static_cast<uint32_t>(std::ranges::find(kDirectionAttrs, element.stValue.stName.usId) - kDirectionAttrs);
    }
  }
  return dir;
}

}  // namespace

// RFC 4566 section 6: a direction at session level holds for every description that names none of its own.
uint32_t SipcSdpAdptGetMediaDir(MediaIn line) {
  // The media line is asked first, then the session, and with neither the result is sendrecv. A
  // session-level sendonly thus holds for a line without a direction, but not for one that says
  // recvonly.
  return DirectionOf(line.Desc().stAttrs).value_or(DirectionOf(line.pdu.stAttrs).value_or(SIP_E_MEDIA_DIR_SENDRECV));
}

// Gives the index of the answer's line for a channel, each kind by its own rule. nullopt, also
// returned for an unknown kind, makes the answer reader reject the node.
std::optional<uint16_t> SipcSdpAdptGetMediaIdxByType(const SdpPdu& pdu, uint8_t chanType) {
  switch (chanType) {
    case SIP_E_CHAN_AUDIO: return sipcSdpAdptGetFirstAudioIdx(pdu);
    case SIP_E_CHAN_VIDEO: return FindMainVideo(pdu);
    case SIP_E_CHAN_AUX: return FindAuxVideo(pdu);
    case SIP_E_CHAN_APP: return sipcSdpAdptGetFeccMediaIdx(pdu);
    case SIPC_CHAN_BFCP: return SipSdpGetBfcpMedia(pdu);
    default: return std::nullopt;
  }
}
