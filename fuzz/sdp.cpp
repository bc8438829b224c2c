// Decodes arbitrary text with every module registered, reads it through the getters and encodes it. What was encoded
// must decode again, and a buffer one byte too small must be refused.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdp/codecs/h263.h"
#include "sdp/codecs/h264.h"
#include "sdp/codecs/mpeg4.h"
#include "sdp/extensions/bfcp.h"
#include "sdp/extensions/content.h"
#include "sdp/extensions/crypto.h"
#include "sdp/extensions/rtcp_feedback.h"
#include "sdp/lines/attributes.h"
#include "sdp/lines/checks.h"
#include "sdp/lines/core_attributes.h"
#include "sdp/lines/media.h"
#include "support/sdp_library.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A text from the pool is terminated, so this also shows a bad pointer or length.
void Touch(uint32_t result, const std::string_view& text) {
  // The order of the tests matters. After a failure the text means nothing, and an empty view may
  // have no data to point at. Only then is the byte just past the view read, which the pool's
  // terminator makes valid.
  Require(result != kSdpOk || text.empty() || text.data()[text.size()] == '\0');
}

// Each codec's getters are asked about this attribute, whatever codec it belongs to, so they also
// meet attributes that are not theirs.
void ReadParameters(const SdpPdu& pdu, uint16_t media, uint16_t index) {
  uint16_t format = 0, codec = 0, count = 0;
  std::string_view text;
  Touch(SdpGetMediaDescAttrFmtpStr(pdu, media, index, format, codec, text), text);
  SdpGetFmtpValSetCount(pdu, media, index, codec, count);
  SdpGetFmtpCodecByPt(pdu, media, format, format);
  // The loop goes one past the last set on purpose: with a count of 2 it asks for 0, 1 and 2, so
  // the getters also meet an index out of range. With a count of 0 they are still asked once.
  for (uint16_t nth = 0; nth <= count; ++nth) {
    uint16_t type = 0, x = 0, y = 0, mpi = 0;
    uint32_t number = 0;
    std::span<const uint32_t> values;
    SdpGetAttrFmtpH261ItemType(pdu, media, index, nth, type);
    SdpGetAttrFmtpH263Item(pdu, media, index, nth, codec, type);
    SdpGetAttrFmtpH264ItemType(pdu, media, index, nth, type);
    SdpGetAttrFmtpMpeg4ItemType(pdu, media, index, nth, type);
    Touch(SdpGetAttrFmtpH261StrParam(pdu, media, index, nth, type, text), text);
    Touch(SdpGetAttrFmtpH264StrParam(pdu, media, index, nth, type, text), text);
    Touch(SdpGetAttrFmtpMpeg4StrParam(pdu, media, index, nth, type, text), text);
    SdpGetAttrFmtpMpeg4NumParam(pdu, media, index, nth, type, number);
    SdpGetAttrFmtpH263Custom(pdu, media, index, nth, codec, x, y, mpi);
    SdpGetAttrFmtpH263GobUpdate(pdu, media, index, x, y);
    SdpGetAttrFmtpH263Pair(pdu, media, index, nth, codec, type, values);
  }
}

// Every typed getter is tried on every attribute. The pointers start as null and are followed only
// after kSdpOk, so a getter that reports success must also have set its pointer.
void ReadAttribute(const SdpPdu& pdu, uint16_t media, uint16_t index) {
  std::string_view text;
  const SdpAttr* attr = nullptr;
  const SdpRtpmap* rtpmap = nullptr;
  const SdpSrtpCrypto* crypto = nullptr;
  const SdpRtcpFb* feedback = nullptr;
  const SdpToken* token = nullptr;
  if (SdpGetMediaDescAttr(pdu, media, index, attr) == kSdpOk) {
    Touch(SdpGetMediaDescAttrText(pdu, media, index, attr->stName.usId, text), text);
  }
  if (SdpGetMediaDescAttrRtpmap(pdu, media, index, rtpmap) == kSdpOk) Touch(kSdpOk, rtpmap->stEncoding.stText);
  // The first key is read without a look at how many there are, so success must mean at least one.
  if (SdpGetMediaAttrSrtpCrypto(pdu, media, index, crypto) == kSdpOk) Touch(kSdpOk, crypto->stKeys[0].stLifetime);
  if (SdpGetMediaAttrRtcpFb(pdu, media, index, feedback) == kSdpOk) Touch(kSdpOk, feedback->stType.stText);
  if (SdpGetMediaAttrContent(pdu, media, index, 0, token) == kSdpOk) Touch(kSdpOk, token->stText);
  if (SdpGetMediaAttrFloorCtrlAttrib(pdu, media, index, 0, nullptr, &token) == kSdpOk) Touch(kSdpOk, token->stText);
  Touch(SdpGetMediaAttrFloorIdAttrib(pdu, media, index, 0, nullptr, &text), text);
  Touch(SdpGetMediaAttrConfId(pdu, media, index, text), text);
  ReadParameters(pdu, media, index);
}

void Read(const SdpPdu& pdu) {
  for (uint16_t media = 0; media < SdpGetMediaDescCount(pdu); ++media) {
    const SdpFormat* format = nullptr;
    // No count is asked for here: the walk ends when the getter refuses an index.
    for (uint16_t nth = 0; SdpGetMediaFmt(pdu, media, 0, nth, format) == kSdpOk; ++nth) {
      // Only a format of the Text kind has its text read.
      if (format->enKind == SdpFormatKind::Text) Touch(kSdpOk, format->stText);
    }
    uint16_t count = 0;
    SdpGetMediaDescAttrCount(pdu, media, count);
    for (uint16_t index = 0; index < count; ++index) ReadAttribute(pdu, media, index);
  }
}

void Exercise(const SdpLibrary& library, std::string_view body) {
  SdpPduSetPtr set;
  if (library.Decode(body, set) != kSdpOk) return;
  // The results of both checks are ignored, since a body that decodes may still fail them. They
  // run here for the walk through the set.
  SdpCheckPduSet(*set, SdpCheck::Origin);
  SdpCheckPduSet(*set, SdpCheck::Connections);
  for (const SdpPdu& pdu : set->stPdus) Read(pdu);

  std::string text, cut;
  if (library.Encode(*set, text) != kSdpOk) return;
  // The limit must be exact: a text of 120 bytes may not be squeezed into 119, nor reported as
  // anything but full.
  Require(library.Encode(*set, cut, static_cast<uint16_t>(text.size() - 1)) == kSdpOutputFull);
  // A body that was accepted out of order, or with several t= and r= lines, is not one that strict order takes.
  library.SetFlag(SdpCfgField::StrictOrder, false);
  const uint32_t again = library.Decode(text, set);
  // Running out of memory is the one refusal let through. Any other would mean that the encoder
  // writes what the decoder cannot read.
  Require(again == kSdpOk || again == kSdpNoMemory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const SdpLibrary library(SdpLibrary::Modules::All);
  if (size > UINT16_MAX) return 0;
  // Taken after the library is built, so that what it keeps for later inputs is part of the
  // baseline and does not look like a leak.
  const long allocations = SdpLibrary::liveAllocations;
  SdpLibrary::SetLenient(true);
  for (const bool asInCalls : {true, false}) {
    // Exercise may switch strict order off, so both flags are set anew before each pass: first
    // both on, then both off.
    library.SetFlag(SdpCfgField::StrictOrder, asInCalls);
    library.SetFlag(SdpCfgField::KeepUnknown, asInCalls);
    Exercise(library, {reinterpret_cast<const char*>(data), size});
  }
  // Exercise's set is released on each of its return paths, so the count must be back where it
  // began, also after a refused body.
  Require(SdpLibrary::liveAllocations == allocations);
  return 0;
}
