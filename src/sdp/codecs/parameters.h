// The one decoder and encoder behind all a=fmtp codecs whose parameters are name=value pairs. A codec is a table: a
// row for each parameter with the form of its value and its failure codes.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <span>

#include "platform/util/text.h"
#include "sdp/lines/fmtp_list.h"

namespace sdp {

struct Param;
struct ParamCodec;

// A reader starts behind the name and returns the codec's failure code. A writer writes all that follows the name.
using ValueReader = uint32_t (*)(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
using ValueWriter = uint32_t (*)(const Param& row, const SdpFmtpParam& param, SdpCursor& out);

// From a reader: the value is no good, but the whole parameter is to be kept as text.
constexpr uint32_t kKeepWhole = UINT32_MAX;

uint32_t ReadNumberValue(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
uint32_t ReadNumberOrWhole(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
uint32_t ReadWordOrWhole(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
uint32_t ReadTextValue(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
uint32_t ReadTextInTwoSteps(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
uint32_t ReadLooseText(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);

// "=" and the value according to its kind; nothing for a parameter without one.
uint32_t WriteValue(const Param& row, const SdpFmtpParam& param, SdpCursor& out);

struct ValueForm {
  SdpValueKind enKind;
  ValueReader pfnRead;
  ValueWriter pfnWrite = WriteValue;
  uint32_t ulMin = 0;
  uint32_t ulMax = UINT32_MAX;
  SdpBase enBase = SdpBase::Decimal;
  uint32_t ulClass = chars::kByteString;
  SdpTable enWords{};
  // pfnWrite is WriteValue, which a put may stand in for; only the forms below that write with it say so.
  bool bWritesValue = false;
};

namespace form {

constexpr ValueForm Numeric(uint32_t min = 0, uint32_t max = UINT32_MAX, ValueReader read = ReadNumberValue) {
  return {SdpValueKind::Number, read, WriteValue, min, max, SdpBase::Decimal, chars::kByteString, {}, true};
}

// With a writer of its own in place of WriteValue.
constexpr ValueForm Numeric(uint32_t min, uint32_t max, ValueReader read, ValueWriter write) {
  return {SdpValueKind::Number, read, write, min, max};
}

// With the keep-unknown option, a value that is not such a number turns the parameter into text.
constexpr ValueForm NumericOrWhole(uint32_t max = UINT32_MAX) { return Numeric(0, max, ReadNumberOrWhole); }

constexpr ValueForm Choice(SdpTable words, uint32_t charClass = chars::kToken, ValueReader read = ReadWordOrWhole) {
  return {.enKind = SdpValueKind::Token, .pfnRead = read, .ulClass = charClass, .enWords = words, .bWritesValue = true};
}

constexpr ValueForm Text(uint32_t charClass = chars::kByteString, ValueReader read = ReadTextValue) {
  return {.enKind = SdpValueKind::Text, .pfnRead = read, .ulClass = charClass, .bWritesValue = true};
}

// The "=" before it may be missing.
constexpr ValueForm kLooseText = Text(chars::kByteString, ReadLooseText);

constexpr ValueForm Numbers(ValueReader read, uint32_t min, uint32_t max, ValueWriter write = WriteValue) {
  return {SdpValueKind::Record, read, write, min, max};
}

}  // namespace form

// A parameter name as machine words, so that the decoder compares a name of the text with a few loads rather than
// looking it up in the codec's token table: the words from its start, and the word that ends with its last byte
// (or holds all of a short name). Longer names are not packed and go to the table.
struct PackedName {
  static constexpr size_t kHeadWords = 3;
  static constexpr size_t kMost = (kHeadWords + 1) * sizeof(uint64_t);

  struct Word {
    uint64_t ullBytes = 0;
    uint64_t ullLetters = 0;  // The bit that tells the case of each letter.
  };

  std::array<Word, kHeadWords> astHead{};  // Every eight bytes from the start to the tail, which the last may overlap.
  Word stTail;
  uint64_t ullTailMask = 0;  // The bytes of the tail that belong to the name.
  uint8_t ucLength = 0;      // 0 when the name is not packed.

  static constexpr PackedName Of(std::string_view name) {
    PackedName packed;
    if (name.empty() || name.size() > kMost) return packed;
    const size_t tail = name.size() > sizeof(uint64_t) ? name.size() - sizeof(uint64_t) : 0;
    for (size_t word = 0; word * sizeof(uint64_t) < tail; ++word) {
      packed.astHead[word] = WordOf(name.substr(word * sizeof(uint64_t), sizeof(uint64_t)));
    }
    packed.stTail = WordOf(name.substr(tail));
    const size_t tailLength = name.size() - tail;
    packed.ullTailMask = tailLength == sizeof(uint64_t) ? ~uint64_t{0} : (uint64_t{1} << tailLength * CHAR_BIT) - 1;
    packed.ucLength = static_cast<uint8_t>(name.size());
    return packed;
  }

 private:
  static constexpr uint8_t kCaseBit = 0x20;

  static constexpr Word WordOf(std::string_view bytes) {
    Word word;
    for (size_t at = 0; at < bytes.size() && at < sizeof(uint64_t); ++at) {
      const auto byte = static_cast<uint8_t>(bytes[at]);
      const bool letter = IsAsciiLetter(static_cast<char>(byte));
      const int shift = static_cast<int>(at * CHAR_BIT);
      word.ullBytes |= uint64_t{byte} << shift;
      if (letter) word.ullLetters |= uint64_t{kCaseBit} << shift;
    }
    return word;
  }
};

// A parameter's name as the put of its list writes it: ";", the name and "=", copied whole from behind the ";" for the
// first parameter. Empty where the put leaves the parameter to the checked writers.
struct NamedHead {
  static constexpr size_t kMost = 2 * kShortCopyMost;

  std::array<char, kMost> acText{};
  uint8_t ucLength = 0;

  static constexpr NamedHead Of(std::string_view name, bool written) {
    NamedHead head;
    const size_t length = sizeof(';') + name.size() + sizeof('=');
    if (!written || name.empty() || length > kMost) return head;
    head.acText[0] = ';';
    std::copy(name.begin(), name.end(), head.acText.begin() + 1);
    head.acText[length - 1] = '=';
    head.ucLength = static_cast<uint8_t>(length);
    return head;
  }
  std::string_view View(bool separated) const {
    const size_t skipped = separated ? 0 : sizeof(';');
    return {acText.data() + skipped, ucLength - skipped};
  }
};

struct Param {
  uint16_t usId;
  std::string_view name;
  ValueForm stForm;
  uint32_t ulDecodeCode;
  uint32_t ulEncodeCode;
  PackedName stPacked = PackedName::Of(name);
  NamedHead stHead = NamedHead::Of(name, stForm.bWritesValue);
};

// The row for names that another module has added to a codec's table.
constexpr Param OtherParam(uint32_t decodeCode, uint32_t encodeCode, ValueForm valueForm = form::Text()) {
  return {kSdpUnknownToken, {}, valueForm, decodeCode, encodeCode};
}

struct ParamCodec {
  uint16_t usCodec;
  SdpTable enNames;
  std::span<const Param> params;
  Param stOther;
  uint32_t ulNameClass = chars::kToken;
  SdpCharSet stNameEnds = "=";
  SdpCharSet stValueEnds = ";\r\n";
  bool bWholeKeepsBlanks = false;  // A parameter kept as text includes the blanks before its name.

  uint32_t ulBadName;
  uint32_t ulUnknownName = ulBadName;  // Without the keep-unknown option.
  uint32_t ulBadWhole = stOther.ulDecodeCode;
  uint32_t ulNameNotWritten;
  uint32_t ulWholeNotWritten = stOther.ulEncodeCode;

  // What the encoder and the setters refuse with; kSdpOk where they do not refuse.
  uint32_t ulUnknownNotWritten = kSdpOk;
  uint32_t ulUnknownNotSet = kSdpOk;
  uint32_t ulEmptyTextNotSet = kSdpOk;

  const Param& RowOf(uint16_t id) const;
};

uint32_t DecodeParam(SdpCursor& in, const ParamCodec& codec, SdpFmtpParam& param);
uint32_t EncodeParam(const ParamCodec& codec, const SdpFmtpParam& param, SdpCursor& out);

// Separated by ";" or, unless `separators` says otherwise, by blanks. A failing parameter gives its own code.
uint32_t DecodeParams(SdpCursor& in, const ParamCodec& codec, SdpFmtp& record, Separators separators = {" ;", " "});

// `listCode` stands for any failure; kSdpOk lets the parameter's own code through.
uint32_t EncodeParams(const ParamCodec& codec, const SdpFmtp& record, SdpCursor& out,
                      uint32_t listCode = kSdpFmtpListNotWritten, std::string_view separator = ";");

template <const ParamCodec& codec>
uint32_t DecodeParamsOf(SdpCursor& in, SdpFmtp& record) {
  return DecodeParams(in, codec, record);
}

template <const ParamCodec& codec>
uint32_t EncodeParamsOf(const SdpFmtp& record, SdpCursor& out) {
  return EncodeParams(codec, record, out);
}

// What EncodeParams writes on success, as a put (see SdpPutFn) with the separator ";".
char* PutParams(const ParamCodec& codec, const SdpFmtp& record, char* at, const char* limit, const SdpCursor& out);

template <const ParamCodec& codec>
char* PutParamsOf(const SdpFmtp& record, char* at, const char* limit, const SdpCursor& out) {
  return PutParams(codec, record, at, limit, out);
}

uint32_t RegisterParamNames(const ParamCodec& codec, SdpCase letterCase = SdpCase::Ignore);

// No two rows of a table share an id, so that RowOf may take the row at an id's place without looking further.
constexpr bool HasUniqueIds(std::span<const Param> rows) {
  for (auto row = rows.begin(); row != rows.end(); ++row) {
    if (std::any_of(row + 1, rows.end(), [&](const Param& later) { return later.usId == row->usId; })) return false;
  }
  return true;
}

// The put goes with the encoder: PutParamsOf with EncodeParamsOf, and none with another, unless one is given.
template <const ParamCodec& codec, auto decode = DecodeParamsOf<codec>, auto encode = EncodeParamsOf<codec>,
          SdpPutFn put = encode == EncodeParamsOf<codec> ? Putter<PutParamsOf<codec>> : nullptr>
uint32_t RegisterParamCodec(SdpCase letterCase, std::initializer_list<uint8_t> encodings) {
  static_assert(HasUniqueIds(codec.params));
  SIP_TRY(RegisterParamNames(codec, letterCase));
  return RegisterFmtpCodec({codec.usCodec, Decoder<decode>, Encoder<encode>, put}, encodings);
}

// Reads numbers, each with read(place, value), for as long as a comma follows and up to `kMost` of them.
template <size_t kMost, class Read>
uint32_t ReadNumberList(SdpCursor& in, SdpNumbers& numbers, Read read) {
  std::array<uint32_t, kMost> values;
  size_t count = 0;
  do {
    SIP_TRY(read(count, values[count]));
  } while (++count < kMost && in.Accept(','));
  return CopyRecord(in.Pool(), numbers, SdpNumbers::Of({values.data(), count}));
}

// For the accessors.

// Refuses what the codec's table says, and a value that is not of its parameter's form.
uint32_t CheckParam(const SdpPdu& pdu, const ParamCodec& codec, const SdpFmtpParam& param);
uint32_t AddParam(SdpPdu& pdu, uint16_t media, uint16_t index, const ParamCodec& codec, const SdpFmtpParam& param,
                  uint16_t* position);

// Without a position it replaces the first parameter.
uint32_t AddParamOrReplaceFirst(SdpPdu& pdu, uint16_t media, uint16_t index, const ParamCodec& codec,
                                const SdpFmtpParam& param, uint16_t* position);

// Tells why there is no a=fmtp at the index, where AddParam only answers kSdpWrongKind.
uint32_t AddVideoParam(SdpPdu& pdu, uint16_t media, uint16_t index, const ParamCodec& codec, const SdpFmtpParam& param,
                       uint16_t* position);

uint32_t CountParams(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t& count);
uint32_t GetParamType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth, uint16_t& type);
uint32_t GetParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth,
                  const SdpFmtpParam*& param);

// Each gives kSdpWrongKind unless the parameter has this type and a value of the output's form.
uint32_t TakeValue(const SdpFmtpParam& param, uint16_t type, std::string_view& text);

template <std::unsigned_integral Output>
uint32_t TakeValue(const SdpFmtpParam& param, uint16_t type, Output& number) {
  if (param.usId != type || param.enKind != SdpValueKind::Number) return kSdpWrongKind;
  if (param.ulNumber > std::numeric_limits<Output>::max()) return kSdpWrongKind;
  number = static_cast<Output>(param.ulNumber);
  return kSdpOk;
}

template <class Output>
uint32_t GetParamValue(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth, uint16_t type,
                       Output& value) {
  const SdpFmtpParam* param = nullptr;
  SIP_TRY(GetParam(pdu, media, index, codec, nth, param));
  return TakeValue(*param, type, value);
}

}  // namespace sdp
