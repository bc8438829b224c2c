// PDU sets: creating, decoding, encoding and releasing an SDP body.
#pragma once

#include <cstdint>
#include <memory>

#include "sdp/core/model.h"

// `set` and `pdu` must be null on entry.
uint32_t SdpCreatePduSet(uint16_t instance, SdpPduSet*& set);
uint32_t SdpAddPdu(SdpPduSet& set, SdpPdu*& pdu, uint16_t* index = nullptr);
uint32_t SdpFreePduSet(SdpPduSet* set);

struct SdpPduSetDeleter {
  void operator()(SdpPduSet* set) const { SdpFreePduSet(set); }
};
using SdpPduSetPtr = std::unique_ptr<SdpPduSet, SdpPduSetDeleter>;

// Decodes `length` bytes into a new set; `length` becomes the number consumed. A line that starts with an unknown
// letter ends the decoding with success.
uint32_t SdpDecodePduSet(uint16_t instance, const char* text, uint16_t& length, SdpPduSet*& set);

// `length` is the buffer's capacity going in and the text's length coming out (0 on failure); the text is terminated
// where there is room. A null buffer is replaced by one from the instance's allocator, which the caller releases.
uint32_t SdpEncodePduSet(uint16_t instance, SdpPduSet& set, char*& buffer, uint16_t& length);

uint32_t SdpGetPdu(const SdpPduSet& set, uint16_t index, SdpPdu*& pdu);
inline uint16_t SdpGetPduCount(const SdpPduSet& set) { return set.stPdus.usCount; }
inline uint16_t SdpGetSessionTimeCount(const SdpPdu& pdu) { return pdu.stTimes.usCount; }
inline uint16_t SdpGetMediaDescCount(const SdpPdu& pdu) { return pdu.stMedia.usCount; }
inline uint32_t SdpGetSessionVersion(const SdpPdu& pdu) { return pdu.ulVersion; }
inline void SdpSetSessionVersion(SdpPdu& pdu, uint32_t version) { pdu.ulVersion = version; }

namespace sdp {

// Whether the instance that made the PDU keeps unregistered words.
bool KeepsUnknown(const SdpPdu& pdu);

}  // namespace sdp
