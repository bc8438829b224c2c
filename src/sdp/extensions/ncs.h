// The attributes of the PacketCable NCS profile.
#pragma once

#include "sdp/lines/attribute_scope.h"

// Key material: never log it.
struct SdpNcsSecret {
  // The id of a known method, or the text of an unknown one, which the decoder keeps.
  SdpToken stMethod;
  SdpStr stKey;
  SdpStr* pstRest;  // What follows the key on the line, or null.

  // Gives the record its own copies in the pool, including the optional rest, so that it no longer
  // leans on the buffers it was filled from.
  uint32_t OwnTexts(SdpPool& pool);
};

// One item of either suite list, without the slash between its halves. The decoder accepts
// letters, digits and dashes in both.
struct SdpNcsSuite {
  SdpStr stAuthentication;
  SdpStr stEncryption;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stAuthentication, stEncryption); }
};

// The name is what stands before the first "=", the value all that follows it on the line.
struct SdpNcsNrekey {
  SdpStr stName;
  SdpStr stValue;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stName, stValue); }
};

// Also installs a=sqn and a=cdsc.
uint32_t SdpRegNcs();

// Takes one encoding, not the whole list: call it once for each codec to be offered.
inline uint32_t SdpAddMediaAttrPcCodecsItem(SdpPdu& pdu, uint16_t media, const SdpToken& encoding,
                                            uint16_t* position = nullptr, uint16_t* itemPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), sdp::attr::kPcCodecs, encoding, position, itemPosition);
}
inline uint32_t SdpSetMediaAttrPcSecret(SdpPdu& pdu, uint16_t media, const SdpNcsSecret& secret,
                                        uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kPcSecret, secret, position);
}
inline uint32_t SdpAddMediaAttrPcCsuitesRtpItem(SdpPdu& pdu, uint16_t media, const SdpNcsSuite& suite,
                                                uint16_t* position = nullptr, uint16_t* itemPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), sdp::attr::kPcCsuitesRtp, suite, position, itemPosition);
}
// The RTCP suites share their type and codec with the RTP ones but have an attribute id of their
// own, so the two lists are filled separately.
inline uint32_t SdpAddMediaAttrPcCsuitesRtcpItem(SdpPdu& pdu, uint16_t media, const SdpNcsSuite& suite,
                                                 uint16_t* position = nullptr, uint16_t* itemPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), sdp::attr::kPcCsuitesRtcp, suite, position, itemPosition);
}
inline uint32_t SdpSetMediaAttrPcNrekey(SdpPdu& pdu, uint16_t media, const SdpNcsNrekey& rekey,
                                        uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kPcNrekey, rekey, position);
}
