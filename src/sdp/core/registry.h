// The registry of codecs by level and id, and the maps from a media format to its a=fmtp codec.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "sdp/core/cursor.h"

enum class SdpLevel : uint16_t {
  Session = 0,  // By SdpLine; codes the line's record, or an SdpStr for a text line.
  Media,
  Attr,  // By attribute id; codes the value of an SdpAttr.
  Fmtp,  // By fmtp codec id; codes the parameters of an SdpFmtp.
  Gpmd,  // Codes the parameters of an SdpGpmd.
};

// A decoder starts at the value and stops before the line end. A line's encoder writes the letter, "=" and the value.
using SdpDecodeFn = uint32_t (*)(SdpCursor& in, void* record);
using SdpEncodeFn = uint32_t (*)(const void* record, SdpCursor& out);

// Writes the lines of a list, each with its line end, as pfnEncode and the engine would write them one by one.
using SdpEncodeLinesFn = uint32_t (*)(SdpLine line, const SdpAnyList& lines, SdpCursor& out);

// Writes what pfnEncode writes on success, at `at` in the window of a staged encode, and gives the end of it. It looks
// at the room before `limit` once for the most that its pieces can take, instead of before each piece, and gives null
// where they can take more, or where the record is of a form that only pfnEncode writes: then nothing that it wrote
// counts, and the caller writes the record with pfnEncode instead. `out` is read only for the context and the words;
// its place in a list is not set for a put.
using SdpPutFn = char* (*)(const void* record, char* at, const char* limit, const SdpCursor& out);

struct SdpCodec {
  SdpDecodeFn pfnDecode = nullptr;
  SdpEncodeFn pfnEncode = nullptr;
  bool bLenient = false;
  bool bLevelFlag = false;                    // A line without a decoder is dropped when set, else kept as text.
  SdpEncodeLinesFn pfnEncodeLines = nullptr;  // Optional, for a line that comes in lists.
  SdpPutFn pfnPut = nullptr;                  // Optional; a later SdpRegCodec drops it with the encoder.
};

uint32_t SdpCreateCodecLevel(SdpLevel level, bool flag);

// Replaces the callbacks of an existing codec. One of the two may be null.
uint32_t SdpRegCodec(SdpLevel level, uint16_t id, SdpDecodeFn decode, SdpEncodeFn encode);

// Gives the codec of a line an encoder of its lists, which a later SdpRegCodec for the line drops.
uint32_t SdpRegLinesEncoder(SdpLine line, SdpEncodeLinesFn encode);

// Gives a codec that has an encoder the put that goes with it.
uint32_t SdpRegPut(SdpLevel level, uint16_t id, SdpPutFn put);

// Fills `codec` even when it answers kSdpNoCodec. The caller checks the callback that it needs.
uint32_t SdpFindCodec(SdpLevel level, uint16_t id, SdpCodec& codec);

// The same codec, read in place: what SdpFindCodec would fill in. Valid until the codec is registered again.
const SdpCodec& SdpCodecOf(SdpLevel level, uint16_t id);

// What the encoder of an a= line needs of an attribute given by its id: its registered name, as SdpFindWordText gives
// it, and its codec, which has no callbacks for an attribute that the registry has none for. Either is null while the
// registry has no name, or no attribute level.
struct SdpAttrHead {
  const SdpStr* pstName;
  const SdpCodec* pstCodec;
};
SdpAttrHead SdpAttrHeadOf(uint16_t id);

// The registered name and codec of an attribute, kept by its id once found, so that the head of an a= line is written
// without looking either up. Neither a word nor a codec is removed while the context lives, and registering a codec
// again changes it in place, so what a slot keeps stays right. Encoders on several threads may fill a slot at once,
// each with the same pointer.
struct SdpKeptAttr {
  static constexpr uint16_t kSlots = 256;  // Beyond the ids of the usual attributes.

  std::atomic<const SdpStr*> pstName;
  std::atomic<const SdpCodec*> pstCodec;
};

// SdpAttrHeadOf, without a call for an attribute whose slot among `kept` has both.
inline SdpAttrHead SdpAttrHeadOf(const SdpKeptAttr* kept, uint16_t id) {
  if (kept != nullptr && id < SdpKeptAttr::kSlots) {
    const SdpAttrHead head = {kept[id].pstName.load(std::memory_order_relaxed),
                              kept[id].pstCodec.load(std::memory_order_relaxed)};
    if (head.pstName != nullptr && head.pstCodec != nullptr) return head;
  }
  return SdpAttrHeadOf(id);
}

// The a=fmtp codecs by their ids, each slot filled when its codec is first registered, for the encoder of an fmtp line
// to take its codec without looking in the registry. A slot is null until then. No codec is removed while the context
// lives, and registering one again changes it in place, so what a slot holds stays right; the slots go with the
// context.
struct SdpFmtpCodecs {
  static constexpr uint16_t kSlots = 32;  // Beyond the ids of the built-in codecs.

  const SdpCodec* apstById[kSlots];
};

// The codec of the id that `kept` has, or null.
inline const SdpCodec* SdpKeptFmtpCodec(const SdpFmtpCodecs* kept, uint16_t id) {
  return kept != nullptr && id < SdpFmtpCodecs::kSlots ? kept->apstById[id] : nullptr;
}

// SdpCodecOf on the a=fmtp level, without a call for a codec that `kept` has.
inline const SdpCodec& SdpFmtpCodecOf(const SdpFmtpCodecs* kept, uint16_t id) {
  const SdpCodec* codec = SdpKeptFmtpCodec(kept, id);
  return codec != nullptr ? *codec : SdpCodecOf(SdpLevel::Fmtp, id);
}

// Setting it for the session's a= sets it for the media's too.
uint32_t SdpSetCodecLenient(SdpLevel level, uint16_t id, bool lenient);
uint32_t SdpGetCodecLenient(SdpLevel level, uint16_t id, bool& lenient);

uint32_t SdpSetFmtpCodecMap(uint8_t encoding, uint8_t codec);
uint32_t SdpAddPtCodecMap(uint16_t payloadType, uint8_t codec);
uint32_t SdpAddFmtCodecMap(uint16_t formatToken, uint8_t codec);

// A payload type that is not mapped by itself takes the codec of the encoding in its first a=rtpmap among `attrs`;
// kSdpFailed when there are no attributes to look at. `codec` is sdp::fmtp::kText when there is none.
uint32_t SdpGetFmtpCodec(const SdpAttrList& attrs, SdpNumOrToken format, uint16_t& codec);

namespace sdp {

struct CodecRow {
  uint16_t usId;
  SdpDecodeFn pfnDecode;
  SdpEncodeFn pfnEncode;
  SdpPutFn pfnPut = nullptr;
};

uint32_t RegisterCodecs(SdpLevel level, std::initializer_list<CodecRow> codecs);

// Registers an a=fmtp codec and makes it the codec of the encodings.
uint32_t RegisterFmtpCodec(const CodecRow& codec, std::initializer_list<uint8_t> encodings);

}  // namespace sdp
