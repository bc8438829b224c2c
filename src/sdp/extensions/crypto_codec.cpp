// a=crypto:<tag> <crypto-suite> <key-params> [<session-params>]
#include "sdp/core/base64.h"
#include "sdp/core/values.h"
#include "sdp/extensions/crypto.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0xED00;
constexpr uint32_t kEncode = 0xEE00;
constexpr SdpCharSet kKeyFieldEnds = "| ;\r\n";
constexpr SdpCharSet kMethodEnds = ": \r\n";
constexpr SdpCharSet kParamNameEnds = " =\r\n";

uint32_t ExpectFieldEnd(const SdpCursor& in) {
  return in.Peek() == ';' || in.Peek() == ' ' || in.AtLineEnd() ? kSdpOk : kSdpMismatch;
}

uint32_t ReadKeyAndSalt(SdpCursor& in, SdpStr& key) {
  std::string_view text;
  SIP_TRY(SdpCursorReadToken(in, chars::kByteString, kKeyFieldEnds, text));
  SdpBuffer octets = {nullptr, static_cast<uint32_t>(text.size() * 3 / 4)};
  octets.pcData = static_cast<char*>(SdpPoolAlloc(in.Pool(), octets.ulLen + 1));
  if (octets.pcData == nullptr) return kSdpNoMemory;
  SIP_TRY(SdpBase64Decode(text, octets));
  key = {octets.pcData, octets.ulLen};
  return kSdpOk;
}

// <value> ":" <length>
uint32_t ReadMki(SdpCursor& in, SdpSrtpMki& mki) {
  SIP_TRY(ReadNumber(in, mki.ulValue));
  SIP_TRY(in.Expect(':'));
  SIP_TRY(ReadNumber(in, mki.ulLength));
  return mki.IsPresent() ? ExpectFieldEnd(in) : kSdpOutOfRange;
}

// <key and salt> ["|" <lifetime>] ["|" <MKI>]
uint32_t ReadKeyInfo(SdpCursor& in, SdpSrtpKeyParam& key) {
  SIP_TRY(ReadKeyAndSalt(in, key.stKey));
  if (!in.Accept('|')) return kSdpOk;
  const uint16_t start = in.usOffset;
  std::string_view field;
  SIP_TRY(SdpCursorReadToken(in, chars::kByteString, kKeyFieldEnds, field));
  const bool mkiFollows = in.Accept('|');
  if (!mkiFollows && field.find(':') != field.npos) {
    in.usOffset = start;
    return ReadMki(in, key.stMki);
  }
  SIP_TRY(SdpPoolStrCopy(in.Pool(), field, key.stLifetime));
  return mkiFollows ? ReadMki(in, key.stMki) : kSdpOk;
}

// <key-method> ":" <key-info>
uint32_t DecodeKey(SdpCursor& in, SdpSrtpKeyParam& key) {
  in.SkipBlanks();
  SIP_TRY(
      SdpDecodeToken(in, chars::kByteString, kMethodEnds, SdpTable::CryptoKeyMethod, SdpUnknown::Keep, key.stMethod));
  SIP_TRY(in.Expect(':'));
  const uint16_t start = in.usOffset;
  key.stMki = {kSdpNoMki, kSdpNoMki};
  SdpSrtpKeyParam decoded = key;
  decoded.enForm = SdpSrtpKeyForm::Decoded;
  const uint32_t result = ReadKeyInfo(in, decoded);
  if (result == kSdpOk) key = decoded;
  if (result == kSdpOk || result == kSdpNoMemory) return result;
  in.usOffset = start;
  return SdpCursorReadStr(in, chars::kByteString, until::kSpaceSemicolonOrLineEnd, key.stKey);
}

// In pieces of whole groups, which encode as the key would as a whole.
uint32_t WriteBase64(std::string_view octets, SdpCursor& out) {
  constexpr size_t kPieceGroups = 16;
  constexpr size_t kPieceOctets = kPieceGroups * kSdpBase64GroupBytes;
  if (octets.empty()) return kSdpBadArgument;
  if (SdpBase64Length(octets.size()) > SdpCursorOutputRoom(out)) return kSdpOutputFull;
  for (size_t start = 0; start < octets.size(); start += kPieceOctets) {
    char text[SdpBase64Length(kPieceOctets)];
    SdpBuffer piece = {text, sizeof text};
    SIP_TRY(SdpBase64Encode(octets.substr(start, kPieceOctets), piece));
    SIP_TRY(SdpCursorWrite(out, text, piece.ulLen));
  }
  return kSdpOk;
}

uint32_t EncodeKey(const SdpSrtpKeyParam& key, SdpCursor& out) {
  SIP_TRY(Write(out, Name(SdpTable::CryptoKeyMethod, key.stMethod), ':'));
  if (key.enForm == SdpSrtpKeyForm::Text) return Put(out, key.stKey);
  SIP_TRY(WriteBase64(key.stKey, out));
  if (key.stLifetime.ulLen != 0) SIP_TRY(Write(out, '|', key.stLifetime));
  return key.stMki.IsPresent() ? Write(out, '|', key.stMki.ulValue, ':', key.stMki.ulLength) : kSdpOk;
}

uint32_t ReadFecOrder(SdpCursor& in, SdpSrtpSessionParam& param) {
  uint16_t order = 0;
  SIP_TRY(ReadTokenId(in, chars::kByteString, until::kSpaceOrLineEnd, SdpTable::CryptoSessionParam, order));
  param.ulNumber = order;
  return order == srtp_param::kFecSrtp || order == srtp_param::kSrtpFec ? kSdpOk : kSdpBadSyntax;
}

uint32_t ReadTypedParam(SdpCursor& in, SdpSrtpSessionParam& param) {
  SIP_TRY(ReadTokenId(in, chars::kByteString, kParamNameEnds, SdpTable::CryptoSessionParam, param.usType));
  if (param.IsFlag()) {
    param.ulNumber = param.usType;
    return ExpectFieldEnd(in);
  }
  SIP_TRY(in.Expect('='));
  switch (param.usType) {
    case srtp_param::kKdr:
    case srtp_param::kWsh: SIP_TRY(ReadNumber(in, param.ulNumber)); return ExpectFieldEnd(in);
    case srtp_param::kFecOrder: return ReadFecOrder(in, param);
    case srtp_param::kFecKey: return SdpDecodeListSep(in, param.stKeys, ";", DecodeKey);
    default: return SdpCursorReadStr(in, chars::kByteString, until::kSpaceOrLineEnd, param.stText);
  }
}

uint32_t DecodeSessionParam(SdpCursor& in, SdpSrtpSessionParam& param) {
  const uint16_t start = in.usOffset;
  if (const uint32_t result = ReadTypedParam(in, param); result == kSdpOk || result == kSdpNoMemory) return result;
  in.usOffset = start;
  param.usType = srtp_param::kText;
  return SdpCursorReadStr(in, chars::kByteString, until::kSpaceOrLineEnd, param.stText);
}

uint32_t EncodeSessionParam(const SdpSrtpSessionParam& param, SdpCursor& out) {
  if (param.usType == srtp_param::kText) return Put(out, param.stText);
  SIP_TRY(Put(out, Name(SdpTable::CryptoSessionParam, param.usType)));
  if (param.IsFlag()) return kSdpOk;
  SIP_TRY(Put(out, '='));
  switch (param.usType) {
    case srtp_param::kKdr:
    case srtp_param::kWsh: return Put(out, param.ulNumber);
    case srtp_param::kFecOrder:
      return Put(out, Name(SdpTable::CryptoSessionParam, static_cast<uint16_t>(param.ulNumber)));
    case srtp_param::kFecKey: return SdpEncodeList(param.stKeys, {";"}, EncodeKey, out);
    default: return Put(out, param.stText);
  }
}

uint32_t DecodeCrypto(SdpCursor& in, SdpSrtpCrypto& crypto) {
  SDP_STEP(in, kDecode, ReadNumber(in, crypto.ulTag));
  SDP_STEP(in, kDecode + 1, SdpCursorSkipWs(in));
  SDP_STEP(in, kDecode + 2,
           SdpDecodeToken(in, chars::kByteString, until::kSpaceOrLineEnd, SdpTable::CryptoSuite, SdpUnknown::Keep,
                          crypto.stSuite));
  SDP_STEP(in, kDecode + 3, SdpCursorSkipWs(in));
  SDP_STEP(in, kDecode + 4, SdpDecodeListSep(in, crypto.stKeys, ";", DecodeKey));
  if (in.SkipBlanks()) {
    SDP_STEP(in, kDecode + 6, SdpDecodeListSep(in, crypto.stSessionParams, " ", DecodeSessionParam));
  } else {
    SDP_CHECK(in, kDecode + 5, in.AtLineEnd());
  }
  return kSdpOk;
}

uint32_t EncodeCrypto(const SdpSrtpCrypto& crypto, SdpCursor& out) {
  SDP_STEP(out, kEncode, Write(out, crypto.ulTag, ' '));
  SIP_TRY(WriteSteps(out, kEncode + 1, Name(SdpTable::CryptoSuite, crypto.stSuite), ' '));
  SDP_STEP(out, kEncode + 3, SdpEncodeList(crypto.stKeys, {";"}, EncodeKey, out));
  SDP_STEP(out, kEncode + 5, SdpEncodeList(crypto.stSessionParams, kEachAfterSpace, EncodeSessionParam, out));
  return kSdpOk;
}

}  // namespace

uint32_t SdpRegCryptoRfc4568(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::AttrName, {"crypto", attr::kCrypto}, letterCase));
  SIP_TRY(RegisterSeries(
      SdpTable::CryptoSuite,
      {"AES_CM_128_HMAC_SHA1_32", "F8_128_HMAC_SHA1_80", "AES_CM_128_HMAC_SHA1_80", "AES_192_CM_HMAC_SHA1_80",
       "AES_192_CM_HMAC_SHA1_32", "AES_256_CM_HMAC_SHA1_80", "AES_256_CM_HMAC_SHA1_32"},
      letterCase));
  SIP_TRY(RegisterSeries(SdpTable::CryptoKeyMethod, {"inline"}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::CryptoSessionParam,
                         {"KDR", "FEC_ORDER", "FEC_SRTP", "SRTP_FEC", "FEC_KEY", "UNENCRYPTED_SRTP",
                          "UNAUTHENTICATED_SRTP", "UNENCRYPTED_SRTCP", "WSH"},
                         letterCase));
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<DecodeCrypto, EncodeCrypto>(attr::kCrypto)});
}
