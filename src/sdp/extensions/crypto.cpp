#include "sdp/extensions/crypto.h"

using namespace sdp;

namespace {

bool IsGiven(const SdpToken& token) { return token.IsKnown() || token.stText.ulLen != 0; }
bool HasMethodAndKey(const SdpSrtpKeyParam& key) { return IsGiven(key.stMethod) && key.stKey.ulLen != 0; }

template <class Keys>
bool AreUsable(const Keys& keys) {
  for (const SdpSrtpKeyParam& key : keys) {
    if (key.enForm != SdpSrtpKeyForm::Decoded || !HasMethodAndKey(key)) return false;
  }
  return keys.begin() != keys.end();
}

template <class Crypto>
uint32_t Find(const SdpAttrList* attrs, uint16_t index, Crypto*& crypto) {
  const uint32_t result = GetAttrRecord(attrs, index, attr::kCrypto, crypto);
  return result == kSdpWrongKind ? kSdpNotParsed : result;
}

uint32_t SetCrypto(Scope scope, uint32_t tag, const SdpToken& suite, std::span<const SdpSrtpKeyParam> keys,
                   std::span<const SdpSrtpSessionParam> params, uint16_t* position) {
  if (!AreUsable(keys)) return kSdpFailed;
  SdpSrtpCrypto crypto{.ulTag = tag};
  SIP_TRY(SdpCopyToken(scope.Pool(), crypto.stSuite, suite));
  for (const SdpSrtpKeyParam& key : keys) SIP_TRY(SdpListSetCopy(scope.Pool(), crypto.stKeys, key));
  for (const SdpSrtpSessionParam& param : params) {
    if (param.usType == kSdpUnknownToken || (param.usType == srtp_param::kFecKey && !AreUsable(param.stKeys)))
      return kSdpFailed;
    SIP_TRY(SdpListSetCopy(scope.Pool(), crypto.stSessionParams, param));
  }
  return SetAttrValue(scope, attr::kCrypto, crypto, position);
}

uint32_t SetKeyParam(Scope scope, uint16_t index, const SdpToken& method, std::string_view key,
                     std::string_view lifetime, SdpSrtpMki mki, uint16_t* position) {
  const SdpSrtpKeyParam param = {method, SdpSrtpKeyForm::Decoded, SdpStr::Of(key), SdpStr::Of(lifetime), mki};
  if (!HasMethodAndKey(param)) return kSdpBadArgument;
  SdpSrtpCrypto* crypto = nullptr;
  SIP_TRY(Find(scope.pstAttrs, index, crypto));
  return SdpListSetCopy(scope.Pool(), crypto->stKeys, param, position);
}

uint32_t SetFecKey(SdpPool& pool, SdpList<SdpSrtpSessionParam>& params, const SdpSrtpKeyParam* key, uint16_t* position,
                   uint16_t* keyPosition) {
  if (key != nullptr && key->enForm != SdpSrtpKeyForm::Decoded) return kSdpFailed;
  if (key == nullptr || !HasMethodAndKey(*key)) return kSdpBadArgument;
  uint16_t slot = position != nullptr ? *position : kSdpAppend;
  if (!params.Names(&slot) || params[slot].usType != srtp_param::kFecKey) {
    slot = kSdpAppend;
    SIP_TRY(SdpListSetCopy(pool, params, {srtp_param::kFecKey, {.stKeys = {}}}, &slot));
  }
  if (position != nullptr) *position = slot;
  return SdpListSetCopy(pool, params[slot].stKeys, *key, keyPosition);
}

uint32_t SetSessionParam(Scope scope, uint16_t index, const SdpSrtpSessionParam& param, uint16_t* position,
                         uint16_t* keyPosition) {
  if (param.usType == kSdpUnknownToken) return kSdpBadArgument;
  SdpSrtpCrypto* crypto = nullptr;
  SIP_TRY(Find(scope.pstAttrs, index, crypto));
  if (param.usType != srtp_param::kFecKey)
    return SdpListSetCopy(scope.Pool(), crypto->stSessionParams, param, position);
  return SetFecKey(scope.Pool(), crypto->stSessionParams, param.stKeys.Find(0), position, keyPosition);
}

uint32_t SetSuite(Scope scope, uint16_t index, const SdpToken& suite) {
  if (!IsGiven(suite)) return kSdpBadArgument;
  SdpSrtpCrypto* crypto = nullptr;
  SIP_TRY(Find(scope.pstAttrs, index, crypto));
  return SdpCopyToken(scope.Pool(), crypto->stSuite, suite);
}

uint32_t SetTag(Scope scope, uint16_t index, uint32_t tag) {
  SdpSrtpCrypto* crypto = nullptr;
  SIP_TRY(Find(scope.pstAttrs, index, crypto));
  crypto->ulTag = tag;
  return kSdpOk;
}

}  // namespace

uint32_t SdpSrtpSessionParam::OwnTexts(SdpPool& pool) {
  if (usType == srtp_param::kFecKey) return stKeys.OwnTexts(pool);
  const bool numeric =
      IsFlag() || usType == srtp_param::kKdr || usType == srtp_param::kWsh || usType == srtp_param::kFecOrder;
  return numeric ? kSdpOk : stText.OwnTexts(pool);
}

uint32_t SdpGetSrtpSessionParam(const SdpList<SdpSrtpSessionParam>& params, uint16_t nthKey, uint16_t nth,
                                const SdpSrtpSessionParam*& param, const SdpSrtpKeyParam*& key) {
  key = nullptr;
  SIP_TRY(SdpListGetItem(params, nth, param));
  return param->usType == srtp_param::kFecKey ? SdpGetSrtpKeyParam(param->stKeys, nthKey, key) : kSdpOk;
}

uint32_t SdpGetMediaAttrSrtpCrypto(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpSrtpCrypto*& crypto) {
  return Find(Attrs(pdu, media), index, crypto);
}

uint32_t SdpGetSessionAttrSrtpCrypto(const SdpPdu& pdu, uint16_t index, const SdpSrtpCrypto*& crypto) {
  return Find(Attrs(pdu), index, crypto);
}

uint32_t SdpSetMediaAttrSrtpCrypto(SdpPdu& pdu, uint16_t media, uint32_t tag, const SdpToken& suite,
                                   std::span<const SdpSrtpKeyParam> keys, std::span<const SdpSrtpSessionParam> params,
                                   uint16_t* position) {
  return SetCrypto(Scope(pdu, media), tag, suite, keys, params, position);
}

uint32_t SdpSetSessionAttrSrtpCrypto(SdpPdu& pdu, uint32_t tag, const SdpToken& suite,
                                     std::span<const SdpSrtpKeyParam> keys, std::span<const SdpSrtpSessionParam> params,
                                     uint16_t* position) {
  return SetCrypto(Scope(pdu), tag, suite, keys, params, position);
}

uint32_t SdpSetMediaAttrSrtpKeyParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpToken& method,
                                     std::string_view key, std::string_view lifetime, SdpSrtpMki mki,
                                     uint16_t* position) {
  return SetKeyParam(Scope(pdu, media), index, method, key, lifetime, mki, position);
}

uint32_t SdpSetSessionAttrSrtpKeyParam(SdpPdu& pdu, uint16_t index, const SdpToken& method, std::string_view key,
                                       std::string_view lifetime, SdpSrtpMki mki, uint16_t* position) {
  return SetKeyParam(Scope(pdu), index, method, key, lifetime, mki, position);
}

uint32_t SdpSetMediaAttrSrtpSessionParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpSrtpSessionParam& param,
                                         uint16_t* position, uint16_t* keyPosition) {
  return SetSessionParam(Scope(pdu, media), index, param, position, keyPosition);
}

uint32_t SdpSetSessionAttrSrtpSessionParam(SdpPdu& pdu, uint16_t index, const SdpSrtpSessionParam& param,
                                           uint16_t* position, uint16_t* keyPosition) {
  return SetSessionParam(Scope(pdu), index, param, position, keyPosition);
}

uint32_t SdpSetMediaAttrSrtpSuite(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpToken& suite) {
  return SetSuite(Scope(pdu, media), index, suite);
}

uint32_t SdpSetSessionAttrSrtpSuite(SdpPdu& pdu, uint16_t index, const SdpToken& suite) {
  return SetSuite(Scope(pdu), index, suite);
}

uint32_t SdpSetMediaAttrSrtpTag(SdpPdu& pdu, uint16_t media, uint16_t index, uint32_t tag) {
  return SetTag(Scope(pdu, media), index, tag);
}

uint32_t SdpSetSessionAttrSrtpTag(SdpPdu& pdu, uint16_t index, uint32_t tag) { return SetTag(Scope(pdu), index, tag); }
