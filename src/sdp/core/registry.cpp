/*
 * Stores codecs in the context under a level and then an id, and chooses the a=fmtp codec for a
 * media format. A level has to be created before its codecs are registered, and a codec needs its
 * encoder before it can get a put or an encoder of lists. Entries are allocated once and
 * afterwards changed in place, which is why the attribute, line and fmtp slots of the context can
 * hold plain pointers to them. The format maps are separate from the codecs and give only codec
 * ids.
 */
#include "sdp/core/registry.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "platform/util/number.h"
#include "platform/util/scope_guard.h"
#include "sdp/core/codec.h"
#include "sdp/core/context.h"
#include "sdp/core/tokens.h"

using sdp::gContext;

namespace {

// Null for a missing level as well as for a missing codec. Callers check gContext first.
SdpCodec* FindEntry(SdpLevel level, uint16_t id) {
  const SdpCodecLevel* found = gContext->stLevels.At(Number(level));
  return found != nullptr ? found->stCodecs.At(id) : nullptr;
}

// v= and the text lines have no unparsed form to fall back to.
uint32_t FindLenientEntry(SdpLevel level, uint16_t id, SdpCodec*& codec) {
  if (gContext == nullptr) return kSdpNotInitialised;
  const SdpLine line{id};
  // The range test relies on the order of the SdpLine values between Name and Phone.
  const bool plain = line == SdpLine::Version || (line >= SdpLine::Name && line <= SdpLine::Phone);
  if (plain || level > SdpLevel::Media) return kSdpBadArgument;
  codec = FindEntry(level, id);
  // A codec with only one of the two callbacks counts as missing here.
  return codec != nullptr && codec->pfnDecode != nullptr && codec->pfnEncode != nullptr ? kSdpOk : kSdpNoCodec;
}

// What a slot keeps, or what `find` gives, which the slot keeps from then on when it is there.
template <class Item, class Find>
const Item* Kept(std::atomic<const Item*>& slot, Find find) {
  const Item* item = slot.load(std::memory_order_relaxed);
  // A null result is not stored, so something registered later is still found.
  if (item == nullptr && (item = find()) != nullptr) slot.store(item, std::memory_order_relaxed);
  return item;
}

// What a slot keeps for an attribute that has no codec, such as a=sendrecv, so that its line does not look for one
// every time. Registering a codec for the attribute puts the slot back.
constexpr SdpCodec kNoAttrCodec{.bLevelFlag = true};

SdpAttrHead FindAttrHead(uint16_t id) {
  const auto nameOf = [id] { return SdpFindWordText(SdpTable::AttrName, id); };
  const auto codecOf = [id]() -> const SdpCodec* {
    const SdpCodec* entry = FindEntry(SdpLevel::Attr, id);
    // Without an attribute level the answer is null, which Kept does not store, so a level created
    // later is noticed. With the level there, kNoAttrCodec fills the slot and ends the repeated
    // search.
    return entry != nullptr || gContext->stLevels.At(Number(SdpLevel::Attr)) == nullptr ? entry : &kNoAttrCodec;
  };
  if (id >= SdpKeptAttr::kSlots) return {nameOf(), codecOf()};
  SdpKeptAttr& kept = gContext->astKeptAttrs[id];
  return {Kept(kept.pstName, nameOf), Kept(kept.pstCodec, codecOf)};
}

// The level on which the engine looks for the codec of line `id`.
bool IsLineLevel(SdpLevel level, uint16_t id) {
  static_assert(Number(SdpLine::MediaAttr) < SdpLineCodecs::kSlots);
  return id <= Number(SdpLine::MediaAttr) && level == sdp::LevelOf(SdpLine{id});
}

// Appends without looking for the format, and FindInMap stops at the first match, so a second
// entry for a format has no effect.
uint32_t AddToMap(SdpFormatMap& map, uint16_t format, uint8_t codec) {
  if (map.usCount == map.usCapacity) return kSdpFailed;
  map.pstEntries[map.usCount++] = {format, codec};
  return kSdpOk;
}

// Leaves `codec` alone on a miss; SdpGetFmtpCodec relies on that for its default.
bool FindInMap(const SdpFormatMap& map, uint16_t format, uint16_t& codec) {
  for (const SdpFormatMap::Entry& entry : std::span(map.pstEntries, map.usCount)) {
    if (entry.usFormat == format) {
      codec = entry.ucCodec;
      return true;
    }
  }
  return false;
}

uint16_t CodecOfRtpmap(const SdpAttrList& attrs, SdpNumOrToken format) {
  for (const SdpElement<SdpAttr>& line : attrs) {
    const auto* rtpmap = line.IsParsed() ? line.stValue.RecordOf<SdpRtpmap>(sdp::attr::kRtpmap) : nullptr;
    if (rtpmap == nullptr || rtpmap->stFormat != format) continue;
    const uint16_t encoding = rtpmap->stEncoding.usId;
    // An encoding that the map cannot index ends the search with kText; later a=rtpmap lines for
    // the same format are not tried.
    if (encoding > UINT8_MAX || encoding >= sdp::gOptions.usMapSize) break;
    return gContext->pucEncodingMap[encoding];
  }
  return sdp::fmtp::kText;
}

}  // namespace

uint32_t SdpCreateCodecLevel(SdpLevel level, bool flag) {
  if (gContext == nullptr) return kSdpNotInitialised;
  if (gContext->stLevels.At(Number(level)) != nullptr) return kSdpAlreadyPresent;
  auto* created = gContext->stCallbacks.NewZeroed<SdpCodecLevel>();
  if (created == nullptr) return kSdpNoMemory;
  // Armed before the array is created, so it covers a failure of either step below, and
  // SdpArrDestroy may meet an array that was only zeroed.
  ScopeGuard undo([created] {
    SdpArrDestroy(created->stCodecs);
    gContext->stCallbacks.Release(created);
  });
  created->bFlag = flag;
  SIP_TRY(SdpArrCreate(created->stCodecs, sdp::gOptions.usIndexLimit, gContext->stCallbacks));
  // The level is inserted last, when its array is ready; from then on stLevels holds it and the
  // guard must not release it.
  SIP_TRY(SdpArrInsert(gContext->stLevels, Number(level), *created));
  undo.Dismiss();
  return kSdpOk;
}

// Registering an id again overwrites its entry in place: bLenient survives, while pfnEncodeLines
// and pfnPut, which are not listed in the assignment, become null. A put or lines encoder
// therefore has to be registered after the codec, and again after each change of it.
uint32_t SdpRegCodec(SdpLevel level, uint16_t id, SdpDecodeFn decode, SdpEncodeFn encode) {
  if (gContext == nullptr) return kSdpNotInitialised;
  if (id == 0 || (decode == nullptr && encode == nullptr)) return kSdpBadArgument;
  SdpCodecLevel* found = gContext->stLevels.At(Number(level));
  if (found == nullptr) return kSdpWrongKind;
  SdpCodec* codec = found->stCodecs.At(id);
  if (codec == nullptr) {
    codec = gContext->stCallbacks.NewZeroed<SdpCodec>();
    if (codec == nullptr) return kSdpNoMemory;
    ScopeGuard undo([codec] { gContext->stCallbacks.Release(codec); });
    SIP_TRY(SdpArrInsert(found->stCodecs, id, *codec));
    undo.Dismiss();
    if (level == SdpLevel::Attr && id < SdpKeptAttr::kSlots) {
      // The slot may hold kNoAttrCodec from an earlier search. Only a new entry needs this, since
      // a slot that points to an existing one sees its changes.
      gContext->astKeptAttrs[id].pstCodec.store(nullptr, std::memory_order_relaxed);
    }
    if (IsLineLevel(level, id)) gContext->stLineCodecs.apstByLine[id] = codec;
    if (level == SdpLevel::Fmtp && id < SdpFmtpCodecs::kSlots) gContext->stFmtpCodecs.apstById[id] = codec;
  }
  *codec = {decode, encode, codec->bLenient, found->bFlag};
  return kSdpOk;
}

const SdpCodec& SdpCodecOf(SdpLevel level, uint16_t id) {
  static constexpr SdpCodec kNone{};
  // For an id without a codec, bLevelFlag says that the level exists, not which flag it was
  // created with; SdpFindCodec fills it in the same way.
  static constexpr SdpCodec kNoneOnLevel{.bLevelFlag = true};
  if (gContext == nullptr) return kNone;
  const SdpCodecLevel* found = gContext->stLevels.At(Number(level));
  if (found == nullptr) return kNone;
  const SdpCodec* entry = found->stCodecs.At(id);
  return entry != nullptr ? *entry : kNoneOnLevel;
}

SdpAttrHead SdpAttrHeadOf(uint16_t id) {
  if (gContext == nullptr) return {};
  if (id < SdpKeptAttr::kSlots) {
    const SdpKeptAttr& kept = gContext->astKeptAttrs[id];
    const SdpAttrHead head = {kept.pstName.load(std::memory_order_relaxed),
                              kept.pstCodec.load(std::memory_order_relaxed)};
    // One null is enough to take the slow path, which looks up whatever is missing and keeps it.
    if (head.pstName != nullptr && head.pstCodec != nullptr) return head;
  }
  return FindAttrHead(id);
}

uint32_t SdpRegLinesEncoder(SdpLine line, SdpEncodeLinesFn encode) {
  if (gContext == nullptr) return kSdpNotInitialised;
  SdpCodec* codec = FindEntry(sdp::LevelOf(line), Number(line));
  // The lines encoder only supplements pfnEncode, so a codec that can only decode is refused.
  if (codec == nullptr || codec->pfnEncode == nullptr) return kSdpNoCodec;
  codec->pfnEncodeLines = encode;
  return kSdpOk;
}

uint32_t SdpRegPut(SdpLevel level, uint16_t id, SdpPutFn put) {
  if (gContext == nullptr) return kSdpNotInitialised;
  SdpCodec* codec = FindEntry(level, id);
  if (codec == nullptr || codec->pfnEncode == nullptr) return kSdpNoCodec;
  codec->pfnPut = put;
  return kSdpOk;
}

uint32_t SdpFindCodec(SdpLevel level, uint16_t id, SdpCodec& codec) {
  if (gContext == nullptr) return kSdpNotInitialised;
  if (const SdpCodec* entry = FindEntry(level, id)) {
    codec = *entry;
    return kSdpOk;
  }
  codec = {.bLevelFlag = gContext->stLevels.At(Number(level)) != nullptr};
  return kSdpNoCodec;
}

uint32_t SdpSetCodecLenient(SdpLevel level, uint16_t id, bool lenient) {
  SdpCodec* codec = nullptr;
  SIP_TRY(FindLenientEntry(level, id, codec));
  codec->bLenient = lenient;
  if (level != SdpLevel::Session || id != Number(SdpLine::Attr)) return kSdpOk;
  // The second call ends at the test above, as its level is Media. Its result is the answer, so
  // without a media codec this gives kSdpNoCodec although the session's flag has been set.
  return SdpSetCodecLenient(SdpLevel::Media, Number(SdpLine::MediaAttr), lenient);
}

uint32_t SdpGetCodecLenient(SdpLevel level, uint16_t id, bool& lenient) {
  SdpCodec* codec = nullptr;
  SIP_TRY(FindLenientEntry(level, id, codec));
  lenient = codec->bLenient;
  return kSdpOk;
}

uint32_t SdpSetFmtpCodecMap(uint8_t encoding, uint8_t codec) {
  if (gContext == nullptr) return kSdpNotInitialised;
  // An encoding outside the map is passed over with kSdpOk, so RegisterFmtpCodec carries on when
  // the map is small.
  if (encoding < sdp::gOptions.usMapSize) gContext->pucEncodingMap[encoding] = codec;
  return kSdpOk;
}

uint32_t SdpAddPtCodecMap(uint16_t payloadType, uint8_t codec) {
  return gContext != nullptr ? AddToMap(gContext->stPayloadTypeMap, payloadType, codec) : kSdpNotInitialised;
}

uint32_t SdpAddFmtCodecMap(uint16_t formatToken, uint8_t codec) {
  return gContext != nullptr ? AddToMap(gContext->stTokenFormatMap, formatToken, codec) : kSdpNotInitialised;
}

uint32_t SdpGetFmtpCodec(const SdpAttrList& attrs, SdpNumOrToken format, uint16_t& codec) {
  codec = sdp::fmtp::kText;
  if (gContext == nullptr) return kSdpNotInitialised;
  if (format.enKind == SdpFormatKind::Token) FindInMap(gContext->stTokenFormatMap, format.usValue, codec);
  // Only a number can go on to the a=rtpmap lines. A token missing from its map is answered with
  // kSdpOk and kText.
  if (format.enKind != SdpFormatKind::Number || FindInMap(gContext->stPayloadTypeMap, format.usValue, codec)) {
    return kSdpOk;
  }
  codec = CodecOfRtpmap(attrs, format);
  return attrs.usCount != 0 ? kSdpOk : kSdpFailed;
}

uint32_t sdp::RegisterCodecs(SdpLevel level, std::initializer_list<CodecRow> codecs) {
  for (const CodecRow& codec : codecs) {
    SIP_TRY(SdpRegCodec(level, codec.usId, codec.pfnDecode, codec.pfnEncode));
    // The put comes second because SdpRegCodec clears it and SdpRegPut requires the encoder. A
    // failing row ends the loop, and the rows before it stay registered.
    if (codec.pfnPut != nullptr) SIP_TRY(SdpRegPut(level, codec.usId, codec.pfnPut));
  }
  return kSdpOk;
}

uint32_t sdp::RegisterFmtpCodec(const CodecRow& codec, std::initializer_list<uint8_t> encodings) {
  // The map holds only ids, so it can be filled before the codec exists. Its entries are single
  // bytes, so usId has to be below 256.
  for (const uint8_t encoding : encodings) SIP_TRY(SdpSetFmtpCodecMap(encoding, static_cast<uint8_t>(codec.usId)));
  return RegisterCodecs(SdpLevel::Fmtp, {codec});
}
