#include "sdp/codecs/parameters.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "platform/util/word.h"
#include "sdp/core/fast_paths.h"
#include "sdp/core/pdu.h"

namespace sdp {
namespace {

static_assert(std::endian::native == std::endian::little, "a packed name holds its first byte lowest");

constexpr uint8_t kCaseBit = 0x20;

// A codec's own names by their length and first letter, so that the usual name is found without its token table. A
// codec keeps them only when registering its names put every one into the table, with its id and the letter case
// given, so that they match just what the table would; a name that another module adds to the table is looked up
// there. Written during bring-up, before any decode.
struct OwnNames {
  static constexpr size_t kBuckets = 64;
  static constexpr uint8_t kNone = UINT8_MAX;

  std::atomic<const ParamCodec*> pstCodec;  // The codec whose names these are, or null.
  bool bIgnoreCase;
  std::array<uint8_t, kBuckets> aucFirst;  // The first of the codec's rows in each bucket, or kNone.
  std::array<uint8_t, kNone> aucNext;      // The next row in the bucket of each row.
};

constexpr size_t kCodecSlots = 32;  // Beyond the ids of the codecs with named parameters.
OwnNames ownNames[kCodecSlots];

size_t BucketOf(size_t length, char first) {
  constexpr size_t kSpread = 31;
  return (length * kSpread + (static_cast<uint8_t>(first) | kCaseBit)) % OwnNames::kBuckets;
}

// The offset of the first "=" among the first `reach` bytes, or `reach`.
size_t FindEquals(const char* text, size_t reach) {
  constexpr uint64_t kEquals = EachByte('=');
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= reach; at += sizeof(uint64_t)) {
    // The lowest byte marked is the first "=".
    if (const uint64_t marks = ZeroBytes(LoadWord(text + at) ^ kEquals); marks != 0) {
      return at + static_cast<size_t>(std::countr_zero(marks)) / CHAR_BIT;
    }
  }
  while (at < reach && text[at] != '=') ++at;
  return at;
}

bool SameWord(const PackedName::Word& name, uint64_t text, bool ignoreCase) {
  const uint64_t letters = ignoreCase ? name.ullLetters : 0;
  return (text | letters) == (name.ullBytes | letters);
}

// `text` has at least a word's room, and `length` bytes before its "=".
bool SameName(const PackedName& name, const char* text, size_t length, bool ignoreCase) {
  const size_t tail = length > sizeof(uint64_t) ? length - sizeof(uint64_t) : 0;
  if (!SameWord(name.stTail, LoadWord(text + tail) & name.ullTailMask, ignoreCase)) return false;
  for (size_t word = 0; word * sizeof(uint64_t) < tail; ++word) {
    if (!SameWord(name.astHead[word], LoadWord(text + word * sizeof(uint64_t)), ignoreCase)) return false;
  }
  return true;
}

// The row of the codec's own name at the cursor, which it passes, or null where the token table must look.
const Param* FindOwnName(SdpCursor& in, const ParamCodec& codec) {
  if (codec.usCodec >= kCodecSlots || !gFastPaths) return nullptr;
  const OwnNames& own = ownNames[codec.usCodec];
  if (own.pstCodec.load(std::memory_order_acquire) != &codec) return nullptr;
  const char* const start = in.pcText + in.usOffset;
  const size_t room = static_cast<size_t>(in.usOrgLen - in.usOffset);
  if (room < sizeof(uint64_t)) return nullptr;
  const size_t reach = std::min(room, PackedName::kMost + 1);
  const size_t length = FindEquals(start, reach);
  if (length == 0 || length == reach) return nullptr;
  for (uint8_t row = own.aucFirst[BucketOf(length, *start)]; row != OwnNames::kNone; row = own.aucNext[row]) {
    const Param& param = codec.params[row];
    if (param.stPacked.ucLength == length && SameName(param.stPacked, start, length, own.bIgnoreCase)) {
      in.usOffset = static_cast<uint16_t>(in.usOffset + length);
      return &param;
    }
  }
  return nullptr;
}

// Whether the token table's reader would take every byte of the name, in either case, as part of one word.
bool ReadsWhole(const ParamCodec& codec, std::string_view name, SdpCase letterCase) {
  return std::all_of(name.begin(), name.end(), [&](char c) {
    const bool continues = codec.stNameEnds.Continues(c, codec.ulNameClass);
    const char other = static_cast<char>(c ^ kCaseBit);
    return continues &&
           (letterCase == SdpCase::Exact || !IsAsciiLetter(c) || codec.stNameEnds.Continues(other, codec.ulNameClass));
  });
}

// Files the codec's packed names, which the token table holds just as the rows say.
void KeepOwnNames(const ParamCodec& codec, SdpCase letterCase) {
  OwnNames& own = ownNames[codec.usCodec];
  own.bIgnoreCase = letterCase == SdpCase::Ignore;
  own.aucFirst.fill(OwnNames::kNone);
  for (size_t row = codec.params.size(); row-- > 0;) {
    const Param& param = codec.params[row];
    if (param.stPacked.ucLength == 0 || !ReadsWhole(codec, param.name, letterCase)) continue;
    uint8_t& first = own.aucFirst[BucketOf(param.name.size(), param.name.front())];
    own.aucNext[row] = first;
    first = static_cast<uint8_t>(row);
  }
  own.pstCodec.store(&codec, std::memory_order_release);
}

uint32_t ReadEqualsNumber(SdpCursor& in, const ValueForm& valueForm, uint32_t& number) {
  SIP_TRY(in.Expect('='));
  if (valueForm.enBase == SdpBase::Decimal) return ReadDecimal(in, valueForm.ulMin, valueForm.ulMax, number);
  return SdpCursorReadUlBound(in, valueForm.enBase, valueForm.ulMin, valueForm.ulMax, number);
}

uint32_t WriteNumbers(const SdpNumbers& numbers, SdpCursor& out) {
  char lead = '=';
  for (const uint32_t number : numbers.View()) {
    SIP_TRY(Write(out, lead, number));
    lead = ',';
  }
  return kSdpOk;
}

// A named parameter with a decimal number, a registered word or a text, as most are, with one look at the room, after
// a ";" where `separated`.
char* PutNamedParam(const Param& row, const SdpFmtpParam& param, bool separated, char* at, const char* limit,
                    const SdpCursor& out) {
  const bool decimal = param.enKind == SdpValueKind::Number && row.stForm.enBase != SdpBase::Hex;
  const bool word = param.enKind == SdpValueKind::Token;
  if (row.stHead.ucLength == 0 || (!decimal && !word && param.enKind != SdpValueKind::Text)) return nullptr;
  const size_t value = decimal ? kMostDecimalDigits : word ? kShortCopyMost : param.stText.ulLen;
  if (!HasRoom(at, limit, row.stHead.ucLength + value)) return nullptr;
  RoomWriter piece(at);
  piece.Put(row.stHead.View(separated));
  if (decimal) {
    piece.Put(param.ulNumber);
  } else if (!word) {
    piece.Put(param.stText.View());
  } else if (const TokenEntry* entry = ShortIndexedWord(row.stForm.enWords, param.stToken.usId, out)) {
    piece.Put(entry);
  } else {
    return nullptr;
  }
  return piece.At();
}

// The row of `id` among `rows`, or `other`. Most tables list their parameters in the order of their ids, so the row at
// the id's distance from the first is looked at before the others.
const Param& RowIn(std::span<const Param> rows, const Param& other, uint16_t id) {
  if (!rows.empty()) {
    const size_t guess = static_cast<uint16_t>(id - rows.front().usId);
    if (guess < rows.size() && rows[guess].usId == id) return rows[guess];
  }
  for (const Param& row : rows) {
    if (row.usId == id) return row;
  }
  return other;
}

}  // namespace

uint32_t ReadNumberValue(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  SDP_STEP(in, row.ulDecodeCode, ReadEqualsNumber(in, row.stForm, param.ulNumber));
  return kSdpOk;
}

uint32_t ReadNumberOrWhole(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  if (!in.stCtx.bKeepUnknown) return ReadNumberValue(in, codec, row, param);
  return ReadEqualsNumber(in, row.stForm, param.ulNumber) == kSdpOk ? kSdpOk : kKeepWhole;
}

uint32_t ReadWordOrWhole(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  SDP_STEP(in, row.ulDecodeCode, in.Expect('='));
  const uint32_t result =
      ReadTokenId(in, row.stForm.ulClass, codec.stValueEnds, row.stForm.enWords, param.stToken.usId);
  if (result == kSdpUnknownWord && in.stCtx.bKeepUnknown) return kKeepWhole;
  SDP_STEP(in, row.ulDecodeCode, result);
  return kSdpOk;
}

uint32_t ReadTextValue(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  SDP_STEP(in, row.ulDecodeCode, in.Expect('='));
  SDP_STEP(in, row.ulDecodeCode, SdpCursorReadStr(in, row.stForm.ulClass, codec.stValueEnds, param.stText));
  return kSdpOk;
}

uint32_t ReadTextInTwoSteps(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  SDP_STEP(in, row.ulDecodeCode, in.Expect('='));
  SDP_STEP(in, row.ulDecodeCode + 1, SdpCursorReadStr(in, row.stForm.ulClass, codec.stValueEnds, param.stText));
  return kSdpOk;
}

uint32_t ReadLooseText(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  in.Accept('=');
  SDP_STEP(in, row.ulDecodeCode, SdpCursorReadStr(in, row.stForm.ulClass, codec.stValueEnds, param.stText));
  return kSdpOk;
}

uint32_t WriteValue(const Param& row, const SdpFmtpParam& param, SdpCursor& out) {
  switch (param.enKind) {
    case SdpValueKind::Text: return Write(out, '=', param.stText);
    case SdpValueKind::Token: return Write(out, '=', Name(row.stForm.enWords, param.stToken));
    case SdpValueKind::Record: return WriteNumbers(param.stNumbers, out);
    case SdpValueKind::Number:
      return row.stForm.enBase == SdpBase::Hex ? Write(out, '=', Hex{param.ulNumber}) : Write(out, '=', param.ulNumber);
    default: return kSdpOk;
  }
}

const Param& ParamCodec::RowOf(uint16_t id) const { return RowIn(params, stOther, id); }

uint32_t DecodeParam(SdpCursor& in, const ParamCodec& codec, SdpFmtpParam& param) {
  const uint16_t itemStart = in.usOffset;
  in.SkipBlanks();
  const uint16_t nameStart = in.usOffset;
  const Param* own = FindOwnName(in, codec);
  const uint32_t lookUp =
      own != nullptr ? kSdpOk : ReadTokenId(in, codec.ulNameClass, codec.stNameEnds, codec.enNames, param.usId);
  if (lookUp == kSdpOk) {
    if (own != nullptr) param.usId = own->usId;
    const Param& row = own != nullptr ? *own : codec.RowOf(param.usId);
    param.enKind = row.stForm.enKind;
    if (const uint32_t result = row.stForm.pfnRead(in, codec, row, param); result != kKeepWhole) return result;
  } else if (lookUp != kSdpUnknownWord || !in.stCtx.bKeepUnknown) {
    return Fail(in, lookUp == kSdpUnknownWord ? codec.ulUnknownName : codec.ulBadName, lookUp);
  }
  in.usOffset = codec.bWholeKeepsBlanks ? itemStart : nameStart;
  param = SdpFmtpParam::Text(kSdpUnknownToken, {});
  SDP_STEP(in, codec.ulBadWhole, SdpCursorReadStr(in, codec.stOther.stForm.ulClass, codec.stValueEnds, param.stText));
  return kSdpOk;
}

uint32_t EncodeParam(const ParamCodec& codec, const SdpFmtpParam& param, SdpCursor& out) {
  if (param.usId == kSdpUnknownToken) {
    SDP_CHECK(out, codec.ulUnknownNotWritten, codec.ulUnknownNotWritten == kSdpOk || out.stCtx.bKeepUnknown);
    SDP_CHECK(out, codec.ulWholeNotWritten, param.enKind == SdpValueKind::Text);
    return WriteSteps(out, codec.ulWholeNotWritten, param.stText);
  }
  const Param& row = codec.RowOf(param.usId);
  const auto put = [&row](const SdpFmtpParam& named, char* at, const char* limit, const SdpCursor& to) {
    return PutNamedParam(row, named, false, at, limit, to);
  };
  if (PutInWindow(out, put, param)) return kSdpOk;
  SDP_STEP(out, codec.ulNameNotWritten,
           row.name.empty() ? Put(out, Name(codec.enNames, param.usId)) : Put(out, row.name));
  SDP_STEP(out, row.ulEncodeCode, row.stForm.pfnWrite(row, param, out));
  return kSdpOk;
}

uint32_t DecodeParams(SdpCursor& in, const ParamCodec& codec, SdpFmtp& record, Separators separators) {
  const auto decode = [&codec](SdpCursor& from, SdpFmtpParam& param) { return DecodeParam(from, codec, param); };
  return DecodeFmtpItems<SdpFmtpParam>(in, record, separators, decode);
}

uint32_t EncodeParams(const ParamCodec& codec, const SdpFmtp& record, SdpCursor& out, uint32_t listCode,
                      std::string_view separator) {
  const auto encode = [&codec](const SdpFmtpParam& param, SdpCursor& to) { return EncodeParam(codec, param, to); };
  const uint32_t result = SdpEncodeList(ItemsOf<SdpFmtpParam>(record), {separator}, encode, out);
  return result == kSdpOk || listCode == kSdpOk ? result : Fail(out, listCode, result);
}

char* PutParams(const ParamCodec& codec, const SdpFmtp& record, char* at, const char* limit, const SdpCursor& out) {
  const SdpList<SdpFmtpParam> params = ItemsOf<SdpFmtpParam>(record);  // Which the bytes written cannot alias.
  const std::span<const Param> rows = codec.params;
  for (uint16_t i = 0; i < params.usCount && at != nullptr; ++i) {
    const SdpFmtpParam& param = params[i];
    at = PutNamedParam(RowIn(rows, codec.stOther, param.usId), param, i > 0, at, limit, out);
  }
  return at;
}

uint32_t RegisterParamNames(const ParamCodec& codec, SdpCase letterCase) {
  const bool slotted = codec.usCodec < kCodecSlots && codec.params.size() < OwnNames::kNone;
  if (slotted) ownNames[codec.usCodec].pstCodec.store(nullptr, std::memory_order_relaxed);
  bool allNew = true;
  for (const Param& row : codec.params) {
    const uint32_t result = SdpRegToken(codec.enNames, row.name, row.usId, letterCase);
    if (result == kSdpAlreadyPresent) {
      allNew = false;  // Modules share some words: the table's entry may have another id or case.
      continue;
    }
    SIP_TRY(result);
  }
  if (slotted && allNew && codec.stNameEnds.Has('=')) KeepOwnNames(codec, letterCase);
  return kSdpOk;
}

uint32_t CheckParam(const SdpPdu& pdu, const ParamCodec& codec, const SdpFmtpParam& param) {
  if (param.usId == kSdpUnknownToken && !KeepsUnknown(pdu)) SIP_TRY(codec.ulUnknownNotSet);
  const Param& row = codec.RowOf(param.usId);
  if (param.enKind != row.stForm.enKind) return kSdpWrongKind;
  return &row == &codec.stOther && param.stText.ulLen == 0 ? codec.ulEmptyTextNotSet : kSdpOk;
}

uint32_t AddParam(SdpPdu& pdu, uint16_t media, uint16_t index, const ParamCodec& codec, const SdpFmtpParam& param,
                  uint16_t* position) {
  SIP_TRY(CheckParam(pdu, codec, param));
  return SdpAddFmtpValSetItem(pdu, media, index, codec.usCodec, param, position);
}

uint32_t AddParamOrReplaceFirst(SdpPdu& pdu, uint16_t media, uint16_t index, const ParamCodec& codec,
                                const SdpFmtpParam& param, uint16_t* position) {
  uint16_t first = 0;
  return AddParam(pdu, media, index, codec, param, position != nullptr ? position : &first);
}

uint32_t AddVideoParam(SdpPdu& pdu, uint16_t media, uint16_t index, const ParamCodec& codec, const SdpFmtpParam& param,
                       uint16_t* position) {
  SdpFmtp* record = nullptr;
  SIP_TRY(FindFmtp(pdu, media, index, codec.usCodec, record));
  return AddParam(pdu, media, index, codec, param, position);
}

uint32_t CountParams(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t& count) {
  SdpFmtp* record = nullptr;
  SIP_TRY(FindFmtp(pdu, media, index, codec, record));
  count = ItemsOf<SdpFmtpParam>(*record).usCount;
  return kSdpOk;
}

uint32_t GetParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth,
                  const SdpFmtpParam*& param) {
  SdpFmtp* record = nullptr;
  SIP_TRY(FindFmtp(pdu, media, index, codec, record));
  return SdpListGetItem(ItemsOf<SdpFmtpParam>(*record), nth, param);
}

uint32_t GetParamType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth, uint16_t& type) {
  const SdpFmtpParam* param = nullptr;
  SIP_TRY(GetParam(pdu, media, index, codec, nth, param));
  type = param->usId;
  return kSdpOk;
}

uint32_t TakeValue(const SdpFmtpParam& param, uint16_t type, std::string_view& text) {
  if (param.usId != type || param.enKind != SdpValueKind::Text) return kSdpWrongKind;
  text = param.stText;
  return kSdpOk;
}

}  // namespace sdp
