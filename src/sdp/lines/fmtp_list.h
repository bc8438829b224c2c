// What the a=fmtp codecs use to reach, decode and encode the list in an SdpFmtp.
#pragma once

#include "sdp/core/values.h"
#include "sdp/lines/fmtp.h"

constexpr uint32_t kSdpFmtpListNotWritten = 0x2000;

namespace sdp {

// kSdpWrongKind when the a=fmtp belongs to another codec.
uint32_t FindFmtp(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, SdpFmtp*& record);

// Empty when the record has no parameters.
template <class Item>
const SdpList<Item>& ItemsOf(const SdpFmtp& record) {
  static constexpr SdpList<Item> kNone{};
  return record.pvValue != nullptr ? *static_cast<const SdpList<Item>*>(record.pvValue) : kNone;
}

template <class Value>
uint32_t GetOrCreateValue(SdpPool& pool, SdpFmtp& record, Value*& value) {
  value = static_cast<Value*>(record.pvValue);
  if (value == nullptr) SIP_TRY(SdpPoolNew(pool, value));
  record.pvValue = value;
  return kSdpOk;
}

// Gives a failing item's own code.
template <class Item, class Decode>
uint32_t DecodeFmtpItems(SdpCursor& in, SdpFmtp& record, Separators separators, Decode decode) {
  auto* list = static_cast<SdpList<Item>*>(record.pvValue);
  SIP_TRY(SdpDecodeListAside(in, list, separators, decode));
  record.pvValue = list;
  return kSdpOk;
}

}  // namespace sdp

template <class Item, class Decode>
uint32_t SdpDecodeFmtpList(SdpCursor& in, uint16_t codec, std::string_view separator, Decode decode, SdpFmtp& record) {
  constexpr uint32_t kBadList = 0x1F00;
  record.usCodec = codec;
  SDP_STEP(in, kBadList, sdp::DecodeFmtpItems<Item>(in, record, {separator}, decode));
  return kSdpOk;
}

template <class Item, class Encode>
uint32_t SdpEncodeFmtpList(const SdpFmtp& record, std::string_view separator, Encode encode, SdpCursor& out) {
  SDP_STEP(out, kSdpFmtpListNotWritten, SdpEncodeList(sdp::ItemsOf<Item>(record), {separator}, encode, out));
  return kSdpOk;
}
