// a=crypto, the SRTP security description (RFC 4568). A key or session parameter that does not parse is kept as text
// and written back as it came. The length of a decoded key is the peer's choice: check it before copying.
#pragma once

#include <span>

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

// clang-format off
namespace sdp::srtp_suite {
enum : uint16_t {
  kAesCm128HmacSha1Tag32 = 1, kF8HmacSha1Tag80, kAesCm128HmacSha1Tag80, kAesCm192HmacSha1Tag80, kAesCm192HmacSha1Tag32,
  kAesCm256HmacSha1Tag80, kAesCm256HmacSha1Tag32,
};
}
namespace sdp::srtp_key_method {
enum : uint16_t { kInline = 1 };
}
namespace sdp::srtp_param {
enum : uint16_t {
  kKdr = 1, kFecOrder, kFecSrtp, kSrtpFec, kFecKey, kUnencryptedSrtp, kUnauthenticatedSrtp, kUnencryptedSrtcp, kWsh,
  kText,  // The whole parameter as it was written.
};
}
// clang-format on

enum class SdpSrtpKeyForm : uint32_t { Text = 0, Decoded = 3 };

constexpr uint32_t kSdpNoMki = UINT32_MAX;

// Absent when either field is kSdpNoMki or the length is 0.
struct SdpSrtpMki {
  uint32_t ulValue;
  uint32_t ulLength;

  bool IsPresent() const { return ulValue != kSdpNoMki && ulLength != kSdpNoMki && ulLength != 0; }
};

struct SdpSrtpKeyParam {
  SdpToken stMethod;
  SdpSrtpKeyForm enForm;
  SdpStr stKey;       // The octets of key and salt, or all the text after the method.
  SdpStr stLifetime;  // As written, such as "2^31"; may be empty.
  SdpSrtpMki stMki;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stMethod, stKey, stLifetime); }
};

struct SdpSrtpSessionParam {
  uint16_t usType;
  union {
    uint32_t ulNumber;                // KDR and WSH; the order of FEC_ORDER; a flag's own type.
    SdpList<SdpSrtpKeyParam> stKeys;  // FEC_KEY.
    SdpStr stText;                    // Any other type.
  };

  bool IsFlag() const {
    return usType >= sdp::srtp_param::kUnencryptedSrtp && usType <= sdp::srtp_param::kUnencryptedSrtcp;
  }
  uint32_t OwnTexts(SdpPool& pool);
};

struct SdpSrtpCrypto {
  uint32_t ulTag;
  SdpToken stSuite;
  SdpList<SdpSrtpKeyParam> stKeys;
  SdpList<SdpSrtpSessionParam> stSessionParams;
};

uint32_t SdpRegCryptoRfc4568(SdpCase letterCase);

// kSdpNotParsed for anything but a parsed a=crypto.
uint32_t SdpGetMediaAttrSrtpCrypto(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpSrtpCrypto*& crypto);
uint32_t SdpGetSessionAttrSrtpCrypto(const SdpPdu& pdu, uint16_t index, const SdpSrtpCrypto*& crypto);
inline uint32_t SdpGetSrtpKeyParam(const SdpList<SdpSrtpKeyParam>& keys, uint16_t nth, const SdpSrtpKeyParam*& key) {
  return SdpListGetItem(keys, nth, key);
}

// For FEC_KEY, `key` is the one at `nthKey`; otherwise it is null.
uint32_t SdpGetSrtpSessionParam(const SdpList<SdpSrtpSessionParam>& params, uint16_t nthKey, uint16_t nth,
                                const SdpSrtpSessionParam*& param, const SdpSrtpKeyParam*& key);

// kSdpFailed, with nothing added, unless there is a key and every key is decoded, has a method and is not empty.
uint32_t SdpSetMediaAttrSrtpCrypto(SdpPdu& pdu, uint16_t media, uint32_t tag, const SdpToken& suite,
                                   std::span<const SdpSrtpKeyParam> keys,
                                   std::span<const SdpSrtpSessionParam> params = {}, uint16_t* position = nullptr);
uint32_t SdpSetSessionAttrSrtpCrypto(SdpPdu& pdu, uint32_t tag, const SdpToken& suite,
                                     std::span<const SdpSrtpKeyParam> keys,
                                     std::span<const SdpSrtpSessionParam> params = {}, uint16_t* position = nullptr);

// The rest change the a=crypto at `index`.
uint32_t SdpSetMediaAttrSrtpKeyParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpToken& method,
                                     std::string_view key, std::string_view lifetime = {}, SdpSrtpMki mki = {},
                                     uint16_t* position = nullptr);
uint32_t SdpSetSessionAttrSrtpKeyParam(SdpPdu& pdu, uint16_t index, const SdpToken& method, std::string_view key,
                                       std::string_view lifetime = {}, SdpSrtpMki mki = {},
                                       uint16_t* position = nullptr);

// A FEC_KEY holds one key. It joins the FEC_KEY at the position, if there is one, at `keyPosition`.
uint32_t SdpSetMediaAttrSrtpSessionParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpSrtpSessionParam& param,
                                         uint16_t* position = nullptr, uint16_t* keyPosition = nullptr);
uint32_t SdpSetSessionAttrSrtpSessionParam(SdpPdu& pdu, uint16_t index, const SdpSrtpSessionParam& param,
                                           uint16_t* position = nullptr, uint16_t* keyPosition = nullptr);

uint32_t SdpSetMediaAttrSrtpSuite(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpToken& suite);
uint32_t SdpSetSessionAttrSrtpSuite(SdpPdu& pdu, uint16_t index, const SdpToken& suite);
uint32_t SdpSetMediaAttrSrtpTag(SdpPdu& pdu, uint16_t media, uint16_t index, uint32_t tag);
uint32_t SdpSetSessionAttrSrtpTag(SdpPdu& pdu, uint16_t index, uint32_t tag);
