// m=<media> <port>[/<number of ports>] <proto> <fmt> ...
#include "sdp/core/base_words.h"
#include "sdp/core/values.h"
#include "sdp/lines/line_codecs.h"
#include "sdp/lines/registration.h"

namespace sdp {
namespace {

constexpr uint32_t kDecode = 0x2100;
constexpr uint32_t kEncode = 0x2200;
// The colon ends the word too, so that the number behind a profile name is left for DecodeProtocol
// to read.
constexpr SdpCharSet kProfileEnds = " :";

// The protocols written with ":" and a hexadecimal number behind the name. Decoder, encoder and
// PutTransport all ask here, so a new protocol of this form needs to be added in this place only.
constexpr bool HasProfileNumber(uint16_t id) {
  return id == protocol::kAal1Ieee || id == protocol::kAal2Ieee || id == protocol::kAal5Ieee;
}

// "5004/2" gives port 5004 with bHasCount set and a count of 2; "5004" leaves bHasCount false. A
// port that does not start as a number, such as "$", is kept as text up to the next space. A slash
// without a number behind it is an error.
uint32_t DecodePort(SdpCursor& in, SdpPort& port) {
  if (ReadNumber(in, port.stNumber.usPort) != kSdpOk) {
    port.enKind = SdpPortKind::Text;
    return SdpCursorReadStr(in, chars::kByteString, until::kSpace, port.stText);
  }
  port.enKind = SdpPortKind::Number;
  port.stNumber.bHasCount = in.Accept('/');
  return port.stNumber.bHasCount ? ReadNumber(in, port.stNumber.usCount) : kSdpOk;
}

uint32_t EncodePort(const SdpPort& port, SdpCursor& out) {
  if (port.enKind == SdpPortKind::Text) return WriteSteps(out, kEncode + 3, port.stText);
  if (port.enKind != SdpPortKind::Number) return Fail(out, kEncode + 5, kSdpBadFormatKind);
  SDP_STEP(out, kEncode + 4, Put(out, port.stNumber.usPort));
  if (port.stNumber.bHasCount) SDP_STEP(out, kEncode + 4, Write(out, '/', port.stNumber.usCount));
  return kSdpOk;
}

// Tries a number, then a registered token, then plain text, so a format with an unknown name still
// decodes.
uint32_t DecodeFormat(SdpCursor& in, SdpFormat& format) {
  const uint16_t start = in.usOffset;
  // The number has to fill the whole word. In "4CIF" the read stops behind the 4, and the "C"
  // there sends the word on to the token lookup.
  if (ReadNumber(in, format.usValue) == kSdpOk && (IsBlank(in.Peek()) || in.AtLineEnd())) {
    format.enKind = SdpFormatKind::Number;
    return kSdpOk;
  }
  // The number attempt may have consumed leading digits, which belong to the token or text.
  in.usOffset = start;
  if (ReadTokenId(in, chars::kByteString, until::kSpaceOrLineEnd, SdpTable::Format, format.usValue) == kSdpOk) {
    format.enKind = SdpFormatKind::Token;
    return kSdpOk;
  }
  format.enKind = SdpFormatKind::Text;
  return SdpCursorReadStr(in, chars::kByteString, until::kSpaceOrLineEnd, format.stText);
}

uint32_t EncodeFormat(const SdpFormat& format, SdpCursor& out) {
  if (format.enKind == SdpFormatKind::Text) return Put(out, format.stText);
  return Put(out, SdpNumOrToken{format.enKind, format.usValue});
}

// The run of numbered formats that leads the list, as in RTP's, with one look at the room for the whole list; gives the
// count written.
uint16_t PutNumberedFormats(const SdpList<SdpFormat>& formats, SdpCursor& out) {
  constexpr size_t kMostEach = sizeof(' ') + kMostDecimalDigits;
  // Assumes the longest number for each format. Returning 0 is no failure: EncodeFormats then
  // writes all of them with a check at each step, and they may still fit.
  if (!LineInRoom::Fits(out, size_t{formats.usCount} * kMostEach)) return 0;
  LineInRoom line(out);
  uint16_t written = 0;
  for (; written < formats.usCount && formats[written].enKind == SdpFormatKind::Number; ++written) {
    line.Put(' ');
    line.Put(formats[written].usValue);
  }
  return written;
}

// Each behind a space.
uint32_t EncodeFormats(const SdpList<SdpFormat>& formats, SdpCursor& out) {
  // Goes on where the quick run stopped: for the formats 0, 8 and a text, two are written already
  // and the loop starts at index 2.
  for (uint16_t i = PutNumberedFormats(formats, out); i < formats.usCount; ++i) {
    SIP_TRY(Put(out, ' '));
    SIP_TRY(EncodeFormat(formats[i], out));
  }
  return kSdpOk;
}

// A word that is no transport protocol may be an AAL profile; failing that it is kept as text.
uint32_t DecodeProtocol(SdpCursor& in, SdpTransport& transport) {
  SdpToken& word = transport.stProtocol;
  if (ReadBaseWordId<base_words::kProtocols, chars::kByteString, until::kSpaceOrLineEnd>(in, word.usId) == kSdpOk) {
    return kSdpOk;
  }
  SIP_TRY(SdpDecodeToken(in, chars::kByteString, kProfileEnds, SdpTable::AalProfile, SdpUnknown::Keep, word));
  // Other words, known or not, are complete without a number, and stProfile is left alone.
  if (!HasProfileNumber(word.usId)) return kSdpOk;
  SIP_TRY(in.Expect(':'));
  return SdpDecodeSizedNum(in, SdpBase::Hex, 0, UINT32_MAX, transport.stProfile);
}

uint32_t DecodeMedia(SdpCursor& in, SdpMediaLine& line) {
  in.Accept(' ');
  SDP_STEP(in, kDecode,
           DecodeBaseWord<base_words::kMedia, chars::kByteString, until::kSpace, SdpDelimiters::Skip>(
               in, SdpUnknown::Keep, line.stMedia));
  SDP_STEP(in, kDecode + 1, DecodePort(in, line.stPort));
  SDP_STEP(in, kDecode + 2, SdpCursorSkipWs(in));
  // A transport that cannot be decoded ends the list instead of failing this step, so the count
  // below has to catch a line without a single usable transport.
  SDP_STEP(in, kDecode + 3, SdpDecodeList(in, line.stTransports, {" "}, DecodeTransport, SdpBadItem::EndsList));
  if (line.stTransports.usCount == 0) return Fail(in, kDecode + 4, kDecode);
  in.SkipBlanks();
  return kSdpOk;
}

uint32_t EncodeMedia(const SdpMediaLine& line, SdpCursor& out) {
  SIP_TRY(WriteSteps(out, kEncode, "m=", Name(SdpTable::Media, line.stMedia), ' '));
  SIP_TRY(EncodePort(line.stPort, out));
  SDP_STEP(out, kEncode + 6, SdpEncodeList(line.stTransports, kEachAfterSpace, EncodeTransport, out));
  return kSdpOk;
}

// This and the two functions below return the position behind what they wrote, or null when they
// decline. `at` is passed by value, so the caller's own position does not move.
char* PutPort(const SdpPort& port, char* at, const char* limit) {
  if (port.enKind == SdpPortKind::Text) {
    if (!HasRoom(at, limit, port.stText.ulLen)) return nullptr;
    RoomWriter text(at);
    text.Put(port.stText.View());
    return text.At();
  }
  // Room for two numbers and the slash is asked for even when there is no count, which lets the
  // writes below go without further checks.
  constexpr size_t kMost = 2 * kMostDecimalDigits + sizeof('/');
  if (port.enKind != SdpPortKind::Number || !HasRoom(at, limit, kMost)) return nullptr;
  at = PutDecimalDigits(at, port.stNumber.usPort);
  if (!port.stNumber.bHasCount) return at;
  *at = '/';
  return PutDecimalDigits(at + 1, port.stNumber.usCount);
}

// A transport whose formats are all numbered, as RTP's are.
char* PutTransport(const SdpTransport& transport, char* at, const char* limit, const SdpCursor& out) {
  constexpr size_t kMostEach = sizeof(' ') + kMostDecimalDigits;
  const uint16_t id = transport.stProtocol.usId;
  const SdpList<SdpFormat>& formats = transport.stFormats;
  // One check covers the space, the protocol word and all formats at their longest. Protocols with
  // a profile number are declined, as the number is not written here.
  if (HasProfileNumber(id) || !HasRoom(at, limit, sizeof(' ') + kShortCopyMost + formats.usCount * kMostEach)) {
    return nullptr;
  }
  // Ids below kRtpAvp are looked up among the AAL profiles, the others among the protocols.
  // EncodeTransport splits them at the same id, and the two must stay in step.
  const TokenEntry* protocol =
      ShortIndexedWord(id < protocol::kRtpAvp ? SdpTable::AalProfile : SdpTable::Protocol, id, out);
  if (protocol == nullptr) return nullptr;
  RoomWriter piece(at);
  piece.Put(' ');
  piece.Put(protocol);
  for (const SdpFormat& format : formats) {
    // Part of the transport may be in the buffer by now; the null result means that those bytes do
    // not count.
    if (format.enKind != SdpFormatKind::Number) return nullptr;
    piece.Put(' ');
    piece.Put(format.usValue);
  }
  return piece.At();
}

char* PutMedia(const SdpMediaLine& line, char* at, const char* limit, const SdpCursor& out) {
  constexpr std::string_view kHead = "m=";
  if (!HasRoom(at, limit, kHead.size() + kShortCopyMost + sizeof(' '))) return nullptr;
  const TokenEntry* media = ShortIndexedWord(SdpTable::Media, line.stMedia.usId, out);
  if (media == nullptr) return nullptr;
  RoomWriter head(at);
  head.Put(kHead);
  head.Put(media);
  head.Put(' ');
  // A null from PutPort needs no test of its own: the loop stops at once, or has nothing to do,
  // and null is returned.
  at = PutPort(line.stPort, head.At(), limit);
  for (const SdpTransport& transport : line.stTransports) {
    if (at == nullptr) break;
    at = PutTransport(transport, at, limit, out);
  }
  return at;
}

}  // namespace

uint32_t DecodeTransport(SdpCursor& in, SdpTransport& transport) {
  SIP_TRY(DecodeProtocol(in, transport));
  in.SkipBlanks();
  const uint16_t id = transport.stProtocol.usId;
  // Only the protocols in the formatless range may end the line here. For others kSdpNotFound
  // makes DecodeMedia end its list of transports.
  if (in.AtLineEnd())
    return id >= protocol::kFirstFormatless && id <= protocol::kLastFormatless ? kSdpOk : kSdpNotFound;
  // Through a lambda, so that the list's loop reads each format in line.
  const auto decodeFormat = [](SdpCursor& from, SdpFormat& format) { return DecodeFormat(from, format); };
  SIP_TRY(SdpDecodeListAside(in, transport.stFormats, {" "}, decodeFormat, SdpBadItem::EndsList));
  // A bad format merely ends the list, so an empty list is what shows that the first one failed.
  return transport.stFormats.usCount != 0 ? kSdpOk : kSdpNotFound;
}

uint32_t EncodeTransport(const SdpTransport& transport, SdpCursor& out) {
  const uint16_t id = transport.stProtocol.usId;
  SIP_TRY(Put(out, Name(id < protocol::kRtpAvp ? SdpTable::AalProfile : SdpTable::Protocol, transport.stProtocol)));
  if (HasProfileNumber(id)) {
    SIP_TRY(Put(out, ':'));
    SIP_TRY(SdpEncodeSizedNum(out, transport.stProfile, SdpNumStyle::Hex));
  }
  return EncodeFormats(transport.stFormats, out);
}

}  // namespace sdp

// Registers two writers for the same line. PutMedia handles the common forms and must produce the
// same text as EncodeMedia, so a change to the syntax has to be made in both.
uint32_t SdpRegParmLineM() {
  SIP_TRY(sdp::RegisterLine(SdpLine::Media, sdp::Decoder<sdp::DecodeMedia>, sdp::Encoder<sdp::EncodeMedia>));
  return SdpRegPut(SdpLevel::Media, Number(SdpLine::Media), sdp::Putter<sdp::PutMedia>);
}
