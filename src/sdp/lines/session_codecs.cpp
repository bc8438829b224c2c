// The syntax of every line but m= and a= (RFC 4566, section 9).
#include "sdp/core/base_words.h"
#include "sdp/core/values.h"
#include "sdp/lines/line_codecs.h"
#include "sdp/lines/registration.h"

using namespace sdp;

namespace {

constexpr uint32_t kOriginDecode = 0x700;
constexpr uint32_t kOriginEncode = 0x800;
constexpr uint32_t kConnectionDecode = 0x1300;
constexpr uint32_t kConnectionAddressDecode = 0x1309;
constexpr uint32_t kConnectionEncode = 0x1400;
constexpr uint32_t kBandwidthDecode = 0x1500;
constexpr uint32_t kBandwidthEncode = 0x1600;
constexpr uint32_t kTimeDecode = 0x1700;
constexpr uint32_t kTimeEncode = 0x1800;
constexpr uint32_t kRepeatDecode = 0x1900;
constexpr uint32_t kRepeatEncode = 0x1A00;
constexpr uint32_t kZoneDecode = 0x1B00;
constexpr uint32_t kZoneEncode = 0x1C00;
constexpr uint32_t kAdjustmentEncode = 0x1C0A;
constexpr uint32_t kKeyDecode = 0x1D00;
constexpr uint32_t kKeyEncode = 0x1E00;

template <const BaseWords& kWords>
uint32_t ReadType(SdpCursor& in, SdpToken& type) {
  return DecodeBaseWord<kWords, chars::kByteString, until::kBlank, SdpDelimiters::Skip>(in, SdpUnknown::Keep, type);
}

uint32_t ReadFieldInPlace(SdpCursor& in, uint32_t charClass, std::string_view& field) {
  return SdpCursorReadUntil(in, charClass, until::kBlank, SdpDelimiters::Skip, SdpMove::Advance, field);
}

// The texts of an o= line, in the order in which they stand in it.
struct OriginTexts {
  std::string_view user;
  std::string_view sessionId;
  std::string_view version;
  std::string_view address;
};

// Each text as a copy of its own.
uint32_t OwnEachText(SdpPool& pool, const OriginTexts& texts, SdpOrigin& origin) {
  SIP_TRY(SdpPoolStrCopy(pool, texts.user, origin.stUser));
  SIP_TRY(SdpPoolStrCopy(pool, texts.sessionId, origin.stSessionId));
  SIP_TRY(SdpPoolStrCopy(pool, texts.version, origin.stVersion));
  return SdpPoolStrCopy(pool, texts.address, origin.stAddress);
}

// The texts go into the pool as one copy of the line from the first to the last, in which the byte behind each becomes
// its terminator. Where that stretch is more than the pool can ever give at once, as long runs of blanks can make it,
// each text is copied on its own, so that a line decodes whenever its texts do.
uint32_t OwnTexts(SdpPool& pool, const OriginTexts& texts, SdpOrigin& origin) {
  const char* const first = texts.user.data();
  const size_t size = texts.address.data() + texts.address.size() - first;
  SdpStr copy{};
  if (const uint32_t result = SdpPoolStrCopy(pool, {first, size}, copy); result != kSdpOk) {
    return SdpPoolCanHold(pool, size + 1) ? result : OwnEachText(pool, texts, origin);
  }
  auto* const text = const_cast<char*>(copy.pcData);  // Just made, and the pool's.
  const auto place = [&](std::string_view field) {
    const size_t offset = field.data() - first;
    text[offset + field.size()] = '\0';
    return SdpStr::Of({text + offset, field.size()});
  };
  origin.stUser = place(texts.user);
  origin.stSessionId = place(texts.sessionId);
  origin.stVersion = place(texts.version);
  origin.stAddress = place(texts.address);
  return kSdpOk;
}

// o=<username> <sess-id> <sess-version> <nettype> <addrtype> <unicast-address>
uint32_t DecodeOrigin(SdpCursor& in, SdpOrigin& origin) {
  OriginTexts texts;
  SDP_STEP(in, kOriginDecode, ReadFieldInPlace(in, chars::kVisible, texts.user));
  SDP_STEP(in, kOriginDecode + 1, ReadFieldInPlace(in, chars::kByteString, texts.sessionId));
  SDP_STEP(in, kOriginDecode + 2, ReadFieldInPlace(in, chars::kDigit, texts.version));
  SDP_STEP(in, kOriginDecode + 3, ReadType<base_words::kNetTypes>(in, origin.stNetType));
  SDP_STEP(in, kOriginDecode + 4, ReadType<base_words::kAddrTypes>(in, origin.stAddrType));
  SDP_STEP(in, kOriginDecode + 5, SdpCursorReadLine(in, chars::kByteString, texts.address));
  SDP_STEP(in, kOriginDecode + 5, OwnTexts(in.Pool(), texts, origin));
  return kSdpOk;
}

uint32_t EncodeOrigin(const SdpOrigin& origin, SdpCursor& out) {
  return WriteSteps(out, kOriginEncode, "o=", origin.stUser, ' ', origin.stSessionId, ' ', origin.stVersion, ' ',
                    Name(SdpTable::NetType, origin.stNetType), ' ', Name(SdpTable::AddrType, origin.stAddrType), ' ',
                    origin.stAddress);
}

char* PutOrigin(const SdpOrigin& origin, char* at, const char* limit, const SdpCursor& out) {
  return PutPieces(at, limit, out, "o=", origin.stUser.View(), ' ', origin.stSessionId.View(), ' ',
                   origin.stVersion.View(), ' ', Name(SdpTable::NetType, origin.stNetType), ' ',
                   Name(SdpTable::AddrType, origin.stAddrType), ' ', origin.stAddress.View());
}

// c=<nettype> <addrtype> <address>[/<ttl>][/<number of addresses>], without the TTL for IP6
uint32_t DecodeConnection(SdpCursor& in, SdpConnection& connection) {
  SDP_STEP(in, kConnectionDecode, ReadType<base_words::kNetTypes>(in, connection.stNetType));
  SDP_STEP(in, kConnectionDecode + 2, ReadType<base_words::kAddrTypes>(in, connection.stAddrType));
  SDP_STEP(in, kConnectionAddressDecode,
           SdpCursorReadStr(in, chars::kByteString, until::kSlashOrLineEnd, connection.stAddress));
  if (!in.Accept('/')) return kSdpOk;
  uint32_t first = 0;
  SDP_STEP(in, kConnectionAddressDecode + 1, ReadNumber(in, first));
  SDP_CHECK(in, kConnectionAddressDecode + 2, first <= UINT8_MAX);
  if (connection.stAddrType.usId == addr_type::kIp6) {
    connection.bHasAddressCount = true;
    connection.ulAddressCount = first;
    return kSdpOk;
  }
  connection.bHasTtl = true;
  connection.ucTtl = static_cast<uint8_t>(first);
  connection.bHasAddressCount = in.Accept('/');
  if (connection.bHasAddressCount)
    SDP_STEP(in, kConnectionAddressDecode + 3, ReadNumber(in, connection.ulAddressCount));
  return kSdpOk;
}

uint32_t EncodeConnection(const SdpConnection& connection, SdpCursor& out) {
  SDP_STEP(out, kConnectionEncode, Put(out, "c="));
  SDP_STEP(out, kConnectionEncode + 1,
           Write(out, Name(SdpTable::NetType, connection.stNetType), ' ',
                 Name(SdpTable::AddrType, connection.stAddrType), ' ', connection.stAddress));
  if (connection.bHasTtl) SDP_STEP(out, kConnectionEncode + 1, Write(out, '/', connection.ucTtl));
  if (connection.bHasAddressCount) SDP_STEP(out, kConnectionEncode + 1, Write(out, '/', connection.ulAddressCount));
  return kSdpOk;
}

char* PutConnection(const SdpConnection& connection, char* at, const char* limit, const SdpCursor& out) {
  at = PutPieces(at, limit, out, "c=", Name(SdpTable::NetType, connection.stNetType), ' ',
                 Name(SdpTable::AddrType, connection.stAddrType), ' ', connection.stAddress.View());
  if (at != nullptr && connection.bHasTtl) at = PutPieces(at, limit, out, '/', uint32_t{connection.ucTtl});
  if (at != nullptr && connection.bHasAddressCount) at = PutPieces(at, limit, out, '/', connection.ulAddressCount);
  return at;
}

// b=<bwtype>:<bandwidth>
uint32_t DecodeBandwidth(SdpCursor& in, SdpBandwidth& bandwidth) {
  SDP_STEP(in, kBandwidthDecode,
           DecodeBaseWord<base_words::kBandwidths, chars::kValue, until::kColon, SdpDelimiters::Skip>(
               in, SdpUnknown::Keep, bandwidth.stType));
  SDP_STEP(in, kBandwidthDecode + 1, ReadNumber(in, bandwidth.ulValue));
  return kSdpOk;
}

uint32_t EncodeBandwidth(const SdpBandwidth& bandwidth, SdpCursor& out) {
  SIP_TRY(WriteSteps(out, kBandwidthEncode, "b=", Name(SdpTable::Bandwidth, bandwidth.stType)));
  SDP_STEP(out, kBandwidthEncode + 2, Write(out, ':', bandwidth.ulValue));
  return kSdpOk;
}

char* PutBandwidth(const SdpBandwidth& bandwidth, char* at, const char* limit, const SdpCursor& out) {
  return PutPieces(at, limit, out, "b=", Name(SdpTable::Bandwidth, bandwidth.stType), ':', bandwidth.ulValue);
}

// t=<start-time> <stop-time>
uint32_t DecodeTime(SdpCursor& in, SdpTime& time) {
  SDP_STEP(in, kTimeDecode, ReadNumber(in, time.ulStart));
  SDP_STEP(in, kTimeDecode + 1, SdpCursorSkipWs(in));
  SDP_STEP(in, kTimeDecode + 2, ReadNumber(in, time.ulStop));
  return kSdpOk;
}

uint32_t EncodeTime(const SdpTime& time, SdpCursor& out) {
  SDP_STEP(out, kTimeEncode, Write(out, "t=", time.ulStart, ' ', time.ulStop));
  return kSdpOk;
}

char* PutTime(const SdpTime& time, char* at, const char* limit, const SdpCursor& out) {
  return PutPieces(at, limit, out, "t=", time.ulStart, ' ', time.ulStop);
}

// r=<repeat interval> <active duration> <offsets from start-time>
uint32_t DecodeRepeat(SdpCursor& in, SdpRepeat& repeat) {
  SDP_STEP(in, kRepeatDecode, SdpDecodeTypedTime(in, repeat.stInterval));
  SDP_CHECK(in, kRepeatDecode + 1, !repeat.stInterval.bNegative);
  SDP_STEP(in, kRepeatDecode + 2, SdpCursorSkipWs(in));
  SDP_STEP(in, kRepeatDecode + 3, SdpDecodeTypedTime(in, repeat.stDuration));
  SDP_CHECK(in, kRepeatDecode + 4, !repeat.stDuration.bNegative);
  return in.SkipBlanks() ? SdpDecodeListSep(in, repeat.stOffsets, " ", SdpDecodeTypedTime) : kSdpOk;
}

uint32_t EncodeRepeat(const SdpRepeat& repeat, SdpCursor& out) {
  SIP_TRY(WriteSteps(out, kRepeatEncode, "r=", repeat.stInterval, ' ', repeat.stDuration));
  SDP_STEP(out, kRepeatEncode + 5, SdpEncodeList(repeat.stOffsets, kEachAfterSpace, kPutItem, out));
  return kSdpOk;
}

// z=<adjustment time> <offset> <adjustment time> <offset> ...
uint32_t DecodeAdjustment(SdpCursor& in, SdpZoneAdjustment& adjustment) {
  SDP_STEP(in, kZoneDecode, ReadNumber(in, adjustment.ulTime));
  SDP_STEP(in, kZoneDecode + 1, SdpCursorSkipWs(in));
  SDP_STEP(in, kZoneDecode + 2, SdpDecodeTypedTime(in, adjustment.stOffset));
  return kSdpOk;
}

uint32_t EncodeAdjustment(const SdpZoneAdjustment& adjustment, SdpCursor& out) {
  SDP_STEP(out, kAdjustmentEncode, Write(out, adjustment.ulTime, ' '));
  return WriteSteps(out, kAdjustmentEncode + 1, adjustment.stOffset);
}

uint32_t DecodeZone(SdpCursor& in, SdpZone& zone) { return SdpDecodeListSep(in, zone, " ", DecodeAdjustment); }

uint32_t EncodeZone(const SdpZone& zone, SdpCursor& out) {
  SDP_STEP(out, kZoneEncode, Put(out, "z="));
  SDP_STEP(out, kZoneEncode + 1, SdpEncodeList(zone, kSpaced, EncodeAdjustment, out));
  return kSdpOk;
}

constexpr bool CarriesKey(uint16_t method) { return method >= key_method::kClear && method <= key_method::kUri; }

// k=prompt, or k=<method>:<encryption key>
uint32_t DecodeKey(SdpCursor& in, SdpKey& key) {
  SdpToken method{};
  SDP_STEP(
      in, kKeyDecode,
      SdpDecodeToken(in, chars::kByteString, until::kColonOrLineEnd, SdpTable::KeyMethod, SdpUnknown::Keep, method));
  key.usMethod = method.usId;
  if (key.usMethod == key_method::kPrompt) return kSdpOk;
  SDP_CHECK(in, kKeyDecode + 4, CarriesKey(key.usMethod));
  SDP_STEP(in, kKeyDecode + 2, in.Expect(':'));
  SDP_STEP(in, kKeyDecode + 3, SdpDecodeTextValue(in, false, key.pstKey));
  return kSdpOk;
}

uint32_t EncodeKey(const SdpKey& key, SdpCursor& out) {
  SIP_TRY(WriteSteps(out, kKeyEncode, "k=", Name(SdpTable::KeyMethod, key.usMethod)));
  if (key.usMethod == key_method::kPrompt) return kSdpOk;
  SDP_CHECK(out, kKeyEncode + 4, CarriesKey(key.usMethod));
  SDP_CHECK(out, kKeyEncode + 3, key.pstKey != nullptr);
  return WriteSteps(out, kKeyEncode + 2, ':', *key.pstKey);
}

uint32_t EncodeMediaInfo(const SdpStr& text, SdpCursor& out) { return SdpEncodePrefixedText("i=", &text, out); }

// The engine writes text lines itself.
uint32_t RegisterTextLine(SdpLine line) { return RegisterLine(line, Decoder<SdpDecodeTextLine>, nullptr); }

template <auto decode, auto encode, SdpPutFn put = nullptr>
uint32_t Register(std::initializer_list<SdpLine> lines) {
  for (const SdpLine line : lines) {
    SIP_TRY(RegisterLine(line, Decoder<decode>, Encoder<encode>));
    if constexpr (put != nullptr) SIP_TRY(SdpRegPut(LevelOf(line), Number(line), put));
  }
  return kSdpOk;
}

}  // namespace

uint32_t SdpRegParmLineS() { return RegisterTextLine(SdpLine::Name); }
uint32_t SdpRegParmLineU() { return RegisterTextLine(SdpLine::Uri); }
uint32_t SdpRegParmLineE() { return RegisterTextLine(SdpLine::Email); }
uint32_t SdpRegParmLineP() { return RegisterTextLine(SdpLine::Phone); }
uint32_t SdpRegParmLineO() { return Register<DecodeOrigin, EncodeOrigin, Putter<PutOrigin>>({SdpLine::Origin}); }
uint32_t SdpRegParmLineT() { return Register<DecodeTime, EncodeTime, Putter<PutTime>>({SdpLine::Time}); }
uint32_t SdpRegParmLineR() { return Register<DecodeRepeat, EncodeRepeat>({SdpLine::Repeat}); }
uint32_t SdpRegParmLineZ() { return Register<DecodeZone, EncodeZone>({SdpLine::Zone}); }
uint32_t SdpRegParmLineK() { return Register<DecodeKey, EncodeKey>({SdpLine::Key, SdpLine::MediaKey}); }

uint32_t SdpRegParmLineI() {
  SIP_TRY(RegisterTextLine(SdpLine::Info));
  return RegisterTextLine(SdpLine::MediaInfo);
}

uint32_t SdpRegParmLineC() {
  return Register<DecodeConnection, EncodeConnection, Putter<PutConnection>>(
      {SdpLine::Connection, SdpLine::MediaConnection});
}

uint32_t SdpRegParmLineB() {
  return Register<DecodeBandwidth, EncodeBandwidth, Putter<PutBandwidth>>(
      {SdpLine::Bandwidth, SdpLine::MediaBandwidth});
}

uint32_t SdpRegAllParmLine() {
  for (const auto registration :
       {SdpRegParmLineS, SdpRegParmLineI, SdpRegParmLineU, SdpRegParmLineE, SdpRegParmLineP, SdpRegParmLineO,
        SdpRegParmLineC, SdpRegParmLineB, SdpRegParmLineT, SdpRegParmLineR, SdpRegParmLineZ, SdpRegParmLineK,
        SdpRegParmLineM, SdpRegParmLineA, RegisterGpmdAttribute}) {
    SIP_TRY(registration());
  }
  return Register<SdpDecodeTextLine, EncodeMediaInfo>({SdpLine::MediaInfo});
}
