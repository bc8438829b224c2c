/*
 * Reads, writes and edits the a=rtcp-fb attribute: a format, a feedback type and an optional
 * parameter. The id of the type steers everything after it. It selects the error codes, tells
 * whether an interval or a parameter follows, and decides which values are allowed. Decode builds
 * a record from the line. Encode and the quicker PutFeedback write one, and the setter brings a
 * caller's parameter into the same shape before storing it. SdpRegRFC4585RtcpFb must run first, as
 * the word look-ups depend on its tables.
 */
#include "sdp/extensions/rtcp_feedback.h"

#include <algorithm>

#include "sdp/core/recent_words.h"
#include "sdp/core/values.h"
#include "sdp/lines/checks.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0xC500;
constexpr uint32_t kEncode = 0xC600;
constexpr uint32_t kBadValue = kDecode;  // Wherever it is found.
// Counts digits. The rate stays text and is never converted, so it may be larger than 32 bits can
// hold.
constexpr size_t kLongestPacketRate = 15;
constexpr uint32_t kLastMessageType = 99999999;

// The codes of the parameter, by feedback type: unknown, ack, nack, (trr-int), ccm.
constexpr uint32_t kParamDecode[] = {kDecode + 4, kDecode + 5, kDecode + 6, kDecode + 8, kDecode + 5};
// Both tables are indexed by the type id, 0 to 4. The functions that use them rely on the check
// against kCcm made earlier.
constexpr uint32_t kParamEncode[] = {kEncode + 5, kEncode + 8, kEncode + 11, kEncode + 14, kEncode + 15};

// Tells whether free text may follow the parameter. "nack app x" passes and "nack pli x" does not.
// rpsi may not carry text after ack or nack.
bool MayHaveValue(uint16_t type, uint16_t param) {
  if (param == feedback_param::kRpsi) return type != feedback::kAck && type != feedback::kNack;
  return type != feedback::kNack || (param != feedback_param::kPli && param != feedback_param::kSli);
}

bool IsPacketRate(std::string_view text) { return text.size() <= kLongestPacketRate && SdpIsDigitStr(text) == kSdpOk; }

// An unknown word is kept with the unknown id, so later comparisons by id simply do not match it.
uint32_t ReadWord(SdpCursor& in, SdpTable table, SdpToken& word) {
  return DecodeWord<chars::kToken, until::kSpaceOrLineEnd>(in, table, SdpUnknown::Keep, word);
}

uint32_t ReadValue(SdpCursor& in, uint32_t code, SdpRtcpFbParam& param) {
  param.bHasValue = true;
  SDP_STEP(in, code, ReadToLineEnd(in, param.stValue));
  return kSdpOk;
}

// "smaxpr=" <packet rate>
uint32_t ReadPacketRate(SdpCursor& in, uint32_t code, SdpRtcpFbParam& param) {
  SdpToken name{};
  SDP_STEP(in, code,
           SdpDecodeToken(in, chars::kToken, until::kEquals, SdpTable::FeedbackParam, SdpUnknown::Keep, name,
                          SdpDelimiters::Skip));
  // The name must be smaxpr and is then dropped: "tmmbr smaxpr=120" stores just "120" as the
  // value, and EncodeParam puts the prefix back.
  SDP_CHECK(in, kBadValue, name.usId == feedback_param::kSmaxpr);
  SIP_TRY(ReadValue(in, code, param));
  SDP_CHECK(in, kBadValue, IsPacketRate(param.stValue));
  return kSdpOk;
}

uint32_t ReadMessageTypes(SdpCursor& in, uint32_t code, SdpRtcpFbParam& param) {
  // Collected on the stack first, because the count is not known until the line has been read.
  // CopyRecord then moves the numbers to the pool, since this array ends with the function.
  std::array<uint32_t, kSdpMaxListItems> types;
  size_t count = 0;
  do {
    // The count is raised and tested before the next blank is skipped, so types[count] stays
    // inside the array however many numbers the line holds.
    SDP_STEP(in, code, SdpCursorReadUlBound(in, SdpBase::Decimal, 0, kLastMessageType, types[count]));
  } while (++count < types.size() && in.SkipBlanks());
  return CopyRecord(in.Pool(), param.stMessageTypes, SdpNumbers::Of({types.data(), count}));
}

uint32_t DecodeParam(SdpCursor& in, uint16_t type, SdpRtcpFbParam& param) {
  const uint32_t code = kParamDecode[type];
  SDP_STEP(in, code, ReadWord(in, SdpTable::FeedbackParam, param.stName));
  const uint16_t name = param.stName.usId;
  const bool ccm = type == feedback::kCcm;
  // fir and tstr take nothing after their name, so nothing more is read for them.
  if (ccm && (name == feedback_param::kFir || name == feedback_param::kTstr)) return kSdpOk;
  if (!in.SkipBlanks()) return kSdpOk;
  if (ccm && name == feedback_param::kTmmbr) return ReadPacketRate(in, code, param);
  if (ccm && name == feedback_param::kVbcm) return ReadMessageTypes(in, code, param);
  SIP_TRY(ReadValue(in, code, param));
  // Checked after the read, so "nack pli x" is parsed and then refused with kBadValue.
  SDP_CHECK(in, kBadValue, MayHaveValue(type, name));
  return kSdpOk;
}

// A payload type that a blank ends, read in place. No format word is all digits, so the word look-up below could only
// miss it and read the number after all.
bool ReadPayloadType(SdpCursor& in, SdpNumOrToken& format) {
  constexpr uint32_t kRadix = 10;
  uint32_t value = 0;
  uint16_t end = in.usOffset;
  // The subtraction wraps for characters below "0", so one comparison rejects both sides: a space
  // is 32 - 48, which becomes 4294967280.
  for (uint32_t digit = 0; end < in.usOrgLen && (digit = static_cast<uint8_t>(in.pcText[end]) - '0') < kRadix; ++end) {
    value = value * kRadix + digit;
    // Testing after each digit also keeps the sum from overflowing: it can reach at most 65535 *
    // 10 + 9 = 655359.
    if (value > UINT16_MAX) return false;
  }
  if (end == in.usOffset || end == in.usOrgLen || !until::kSpace.Has(in.pcText[end])) return false;
  format = SdpNumOrToken::Number(static_cast<uint16_t>(value));
  // The cursor moves only on success. After a false return DecodeFormat starts again from the same
  // character and reports any error itself.
  in.usOffset = end;
  return true;
}

uint32_t DecodeFormat(SdpCursor& in, SdpNumOrToken& format) {
  if (ReadPayloadType(in, format)) return kSdpOk;
  format.enKind = SdpFormatKind::Token;
  // A format word is tried first. Only kSdpUnknownWord leads on to the number, while other errors
  // end the decoding.
  const uint32_t lookUp = ReadTokenId(in, chars::kToken, until::kSpace, SdpTable::Format, format.usValue);
  if (lookUp != kSdpUnknownWord) return lookUp == kSdpOk ? kSdpOk : Fail(in, kDecode + 1, lookUp);
  format.enKind = SdpFormatKind::Number;
  SDP_STEP(in, kDecode, ReadNumber(in, format.usValue));
  return kSdpOk;
}

// <format> SP <type> [SP <parameter> [SP <value>]]
uint32_t Decode(SdpCursor& in, SdpRtcpFb& record) {
  SIP_TRY(DecodeFormat(in, record.stFormat));
  SDP_STEP(in, kDecode + 2, SdpCursorSkipWs(in));
  SDP_STEP(in, kDecode + 3, ReadWord(in, SdpTable::FeedbackType, record.stType));
  const uint16_t type = record.stType.usId;
  // Guards the table indexes below. An unknown type has id 0 and passes, but a registered word
  // beyond ccm fails.
  SDP_CHECK(in, kBadValue, type <= feedback::kCcm);
  if (type == feedback::kTrrInt) {
    SDP_STEP(in, kDecode + 7, SdpCursorSkipWs(in));
    SDP_STEP(in, kParamDecode[type], ReadNumber(in, record.ulTrrInterval));
    return kSdpOk;
  }
  // A line may end after the type, as in "98 nack", and then pstParam is left unset.
  if (!in.SkipBlanks()) return kSdpOk;
  SIP_TRY(SdpPoolNew(in.Pool(), record.pstParam));
  return DecodeParam(in, type, *record.pstParam);
}

uint32_t EncodeParam(uint16_t type, const SdpRtcpFbParam& param, SdpCursor& out) {
  SDP_STEP(out, kParamEncode[type], Write(out, ' ', Name(SdpTable::FeedbackParam, param.stName)));
  // Empty except for vbcm, as both ReadMessageTypes and Reduce see to.
  for (const uint32_t messageType : param.stMessageTypes.View()) SIP_TRY(Write(out, ' ', messageType));
  if (!param.bHasValue) return kSdpOk;
  // A parameter that claims a value must have a non-empty one that its type and name allow.
  SDP_CHECK(out, kBadValue, param.stValue.ulLen != 0 && MayHaveValue(type, param.stName.usId));
  const bool packetRate = type == feedback::kCcm && param.stName.usId == feedback_param::kTmmbr;
  return Write(out, packetRate ? " smaxpr=" : " ", param.stValue);
}

uint32_t Encode(const SdpRtcpFb& record, SdpCursor& out) {
  SDP_STEP(out, record.stFormat.enKind == SdpFormatKind::Number ? kEncode : kEncode + 1, Put(out, record.stFormat));
  SIP_TRY(WriteSteps(out, kEncode + 2, ' ', Name(SdpTable::FeedbackType, record.stType)));
  const uint16_t type = record.stType.usId;
  SDP_CHECK(out, kBadValue, type <= feedback::kCcm);
  if (type == feedback::kTrrInt) return WriteSteps(out, kEncode + 13, ' ', record.ulTrrInterval);
  return record.pstParam != nullptr ? EncodeParam(type, *record.pstParam, out) : kSdpOk;
}

// A parameter without a value, as most are.
char* PutParam(const SdpRtcpFbParam& param, char* at, const char* limit, const SdpCursor& out) {
  const std::span<const uint32_t> messageTypes = param.stMessageTypes.View();
  // The longest possible output: a blank and a short word, then a blank and a full-length number
  // for each message type. Room is checked once for all of it, so the writes below need no checks
  // of their own.
  const size_t most = sizeof(' ') + kShortCopyMost + messageTypes.size() * (sizeof(' ') + kMostDecimalDigits);
  if (param.bHasValue || !HasRoom(at, limit, most)) return nullptr;
  const TokenEntry* name = ShortIndexedWord(SdpTable::FeedbackParam, param.stName.usId, out);
  if (name == nullptr) return nullptr;
  RoomWriter piece(at);
  piece.Put(' ');
  piece.Put(name);
  for (const uint32_t messageType : messageTypes) {  // Of a vbcm.
    piece.Put(' ');
    piece.Put(messageType);
  }
  return piece.At();
}

// Null means that this route does not take the record, not necessarily that the record is bad: a
// parameter with a value is valid but is left to Encode.
char* PutFeedback(const SdpRtcpFb& record, char* at, const char* limit, const SdpCursor& out) {
  at = PutFormat(record.stFormat, at, limit, out);
  const uint16_t type = record.stType.usId;
  if (at == nullptr || type > feedback::kCcm || !HasRoom(at, limit, sizeof(' ') + kShortCopyMost)) return nullptr;
  const TokenEntry* word = ShortIndexedWord(SdpTable::FeedbackType, type, out);
  if (word == nullptr) return nullptr;
  RoomWriter piece(at);
  piece.Put(' ');
  piece.Put(word);
  if (type == feedback::kTrrInt) {
    // The earlier check covered only the blank and the type word, so the interval needs its own.
    if (!HasRoom(piece.At(), limit, sizeof(' ') + kMostDecimalDigits)) return nullptr;
    piece.Put(' ');
    piece.Put(record.ulTrrInterval);
    return piece.At();
  }
  return record.pstParam != nullptr ? PutParam(*record.pstParam, piece.At(), limit, out) : piece.At();
}

// Checks a caller's parameter and drops from it what its type and name do not carry.
uint32_t Reduce(uint16_t type, SdpRtcpFbParam& param) {
  const uint16_t name = param.stName.usId;
  const bool ccm = type == feedback::kCcm;
  // The dropping comes before the checks. A stray value on ccm fir is thus removed silently, while
  // one on nack pli is left in place and gives kSdpWrongKind.
  if (!ccm || name != feedback_param::kVbcm) param.stMessageTypes = {};
  if (ccm && name != feedback_param::kTmmbr && name != kSdpUnknownToken) param.bHasValue = false;
  if (!param.bHasValue) param.stValue = {};

  if (type > feedback::kCcm || (param.bHasValue && !MayHaveValue(type, name))) return kSdpWrongKind;
  // The same limit as when reading, so a stored rate can be decoded again: 15 digits pass, 16 do
  // not.
  if (ccm && name == feedback_param::kTmmbr && param.bHasValue && !IsPacketRate(param.stValue)) return kBadValue;
  const std::span<const uint32_t> types = param.stMessageTypes.View();
  // ReadMessageTypes can take no more than this many either.
  if (types.size() > kSdpMaxListItems) return kSdpBadArgument;
  return std::all_of(types.begin(), types.end(), [](uint32_t t) { return t <= kLastMessageType; }) ? kSdpOk
                                                                                                   : kSdpOutOfRange;
}

// True for unknown, ack and nack, the ids 0 to 2.
constexpr bool TakesPlainParam(uint16_t type) { return type <= feedback::kNack; }

}  // namespace

uint32_t SdpRegRFC4585RtcpFb(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::Protocol, {"RTP/AVPF", protocol::kRtpAvpf}, letterCase));
  SIP_TRY(RegisterWord(SdpTable::AttrName, {"rtcp-fb", attr::kRtcpFb}, letterCase));
  // The order sets the ids, which also index kParamDecode and kParamEncode, so a new type may not
  // go between these.
  SIP_TRY(RegisterSeries(SdpTable::FeedbackType, {"ack", "nack", "trr-int", "ccm"}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::FeedbackParam,
                         {"app", "rpsi", "pli", "sli", "fir", "tmmbr", "tstr", "vbcm", "smaxpr"}, letterCase));
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<Decode, Encode, PutFeedback>(attr::kRtcpFb)});
}

uint32_t SdpGetMediaAttrRtcpFb(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpRtcpFb*& feedback) {
  return GetAttrRecord(Attrs(pdu, media), index, attr::kRtcpFb, feedback) == kSdpOk ? kSdpOk : kSdpNoSuchItem;
}

// The interval is 0 here, so use SdpSetMediaAttrRtcpFb to give trr-int another one.
uint32_t SdpSetMediaAttrRtcpFbEx(SdpPdu& pdu, uint16_t media, SdpNumOrToken format, const SdpToken& type,
                                 const SdpRtcpFbParam* param, uint16_t* position) {
  return SdpSetMediaAttrRtcpFb(pdu, media, format, type, param, 0, position);
}

uint32_t SdpSetMediaAttrRtcpFb(SdpPdu& pdu, uint16_t media, SdpNumOrToken format, const SdpToken& type,
                               const SdpRtcpFbParam* param, uint32_t trrInterval, uint16_t* position) {
  // ccm says nothing without its parameter, so null is refused.
  if (type.usId == feedback::kCcm && param == nullptr) return kSdpBadArgument;
  // The new content is completed here before the attribute is looked up or added, so a refused
  // parameter leaves the attributes of the PDU unchanged.
  SdpRtcpFb filled{.stFormat = format};
  SIP_TRY(SdpCopyToken(*pdu.pstOwner, filled.stType, type));
  if (type.usId == feedback::kTrrInt) {
    filled.ulTrrInterval = trrInterval;
  } else if (param != nullptr) {
    // Reduce alters what it is given, so it works on a copy of the caller's parameter.
    SdpRtcpFbParam reduced = *param;
    SIP_TRY(Reduce(type.usId, reduced));
    SIP_TRY(CloneRecord(*pdu.pstOwner, reduced, filled.pstParam));
  }
  SdpRtcpFb* record = nullptr;
  SIP_TRY(GetOrAddAttrRecord(Scope(pdu, media), attr::kRtcpFb, record, position));
  // Without a new parameter, an existing one survives a change among these plain types: "98 nack
  // pli" set to ack becomes "98 ack pli". A change from or to trr-int or ccm drops it.
  if (param == nullptr && TakesPlainParam(type.usId) && TakesPlainParam(record->stType.usId))
    filled.pstParam = record->pstParam;
  *record = filled;
  return kSdpOk;
}
