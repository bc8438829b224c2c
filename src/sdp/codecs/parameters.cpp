#include "sdp/codecs/parameters.h"

#include "sdp/core/pdu.h"

namespace sdp {
namespace {

uint32_t ReadEqualsNumber(SdpCursor& in, const ValueForm& valueForm, uint32_t& number) {
  SIP_TRY(in.Expect('='));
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

// A named parameter with a decimal number, a registered word or a text, as most are, with one look at the room.
[[gnu::always_inline]] inline char* PutNamedParam(const Param& row, const SdpFmtpParam& param, char* at,
                                                  const char* limit, const SdpCursor& out) {
  if (row.name.empty() || row.stForm.pfnWrite != WriteValue) return nullptr;
  const bool decimal = param.enKind == SdpValueKind::Number && row.stForm.enBase != SdpBase::Hex;
  const bool word = param.enKind == SdpValueKind::Token;
  if (!decimal && !word && param.enKind != SdpValueKind::Text) return nullptr;
  const size_t value = decimal ? kMostDecimalDigits : word ? kShortCopyMost : param.stText.ulLen;
  if (!HasRoom(at, limit, row.name.size() + sizeof('=') + value)) return nullptr;
  RoomWriter piece(at);
  piece.Put(row.name);
  piece.Put('=');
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

// Most tables list their parameters in the order of their ids, so the row at the id's distance from the first is
// looked at before the others.
const Param& ParamCodec::RowOf(uint16_t id) const {
  if (!params.empty()) {
    const size_t guess = static_cast<uint16_t>(id - params.front().usId);
    if (guess < params.size() && params[guess].usId == id) return params[guess];
  }
  for (const Param& row : params) {
    if (row.usId == id) return row;
  }
  return stOther;
}

uint32_t DecodeParam(SdpCursor& in, const ParamCodec& codec, SdpFmtpParam& param) {
  const uint16_t itemStart = in.usOffset;
  in.SkipBlanks();
  const uint16_t nameStart = in.usOffset;
  const uint32_t lookUp = ReadTokenId(in, codec.ulNameClass, codec.stNameEnds, codec.enNames, param.usId);
  if (lookUp == kSdpOk) {
    const Param& row = codec.RowOf(param.usId);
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
    return PutNamedParam(row, named, at, limit, to);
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
  const SdpList<SdpFmtpParam>& params = ItemsOf<SdpFmtpParam>(record);
  for (uint16_t i = 0; i < params.usCount; ++i) {
    const SdpFmtpParam& param = params[i];
    if (param.usId == kSdpUnknownToken || (i > 0 && !HasRoom(at, limit, sizeof(';')))) return nullptr;
    if (i > 0) *at++ = ';';
    at = PutNamedParam(codec.RowOf(param.usId), param, at, limit, out);
    if (at == nullptr) return nullptr;
  }
  return at;
}

uint32_t RegisterParamNames(const ParamCodec& codec, SdpCase letterCase) {
  for (const Param& row : codec.params) SIP_TRY(RegisterWord(codec.enNames, {row.name, row.usId}, letterCase));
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
