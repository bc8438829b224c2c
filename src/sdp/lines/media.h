// Media descriptions: the m= line and the c=, b= and k= lines under it. Getters answer kSdpNotParsed for a line that
// is held as text and kSdpNoSuchItem for a bad index; the m= accessors answer kSdpBadArgument when the PDU has never
// had a media description. The c=, b= and k= setters answer kSdpNotFound for a bad media index.
#pragma once

#include "sdp/core/model.h"

uint32_t SdpGetMediaDesc(const SdpPdu& pdu, uint16_t media, const SdpMediaLine*& line);
uint32_t SdpGetMedia(const SdpPdu& pdu, uint16_t media, const SdpToken*& type, const SdpPort*& port,
                     uint16_t& transportCount);
uint32_t SdpGetMediaTransport(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpTransport*& transport);
uint32_t SdpGetMediaFmt(const SdpPdu& pdu, uint16_t media, uint16_t transport, uint16_t index,
                        const SdpFormat*& format);

// A media description at the position is reused with its transports and its other lines.
uint32_t SdpAddMediaDesc(SdpPdu& pdu, const SdpToken& type, SdpMediaLine*& line, uint16_t* position = nullptr);
uint32_t SdpSetMedia(SdpPdu& pdu, const SdpToken& type, const SdpPort& port, uint16_t* position = nullptr);

// Takes no formats over. A transport at the position changes its protocol only.
uint32_t SdpSetMediaTransport(SdpPdu& pdu, uint16_t media, const SdpTransport& transport, uint16_t* position = nullptr);
uint32_t SdpSetMediaFmt(SdpPdu& pdu, uint16_t media, uint16_t transport, const SdpFormat& format,
                        uint16_t* position = nullptr);
inline uint32_t SdpDelMediaDesc(SdpPdu& pdu, uint16_t media) { return SdpListRemove(pdu.stMedia, media); }

uint32_t SdpGetMediaDescConnectionCount(const SdpPdu& pdu, uint16_t media, uint16_t& count);
uint32_t SdpGetMediaDescConnection(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpConnection*& connection);
uint32_t SdpSetMediaDescConnection(SdpPdu& pdu, uint16_t media, uint16_t netType, uint16_t addrType,
                                   std::string_view address, std::optional<uint8_t> ttl = {},
                                   std::optional<uint32_t> addressCount = {}, uint16_t* position = nullptr);

uint32_t SdpGetMediaDescBandwidthCount(const SdpPdu& pdu, uint16_t media, uint16_t& count);
uint32_t SdpGetMediaDescBandwidth(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpBandwidth*& bandwidth);
uint32_t SdpSetMediaDescBandwidthToken(SdpPdu& pdu, uint16_t media, const SdpToken& type, uint32_t value,
                                       uint16_t* position = nullptr);
inline uint32_t SdpSetMediaDescBandwidth(SdpPdu& pdu, uint16_t media, uint16_t type, uint32_t value,
                                         uint16_t* position = nullptr) {
  return SdpSetMediaDescBandwidthToken(pdu, media, SdpToken::Of(type), value, position);
}
uint32_t SdpDelMediaDescBandwidth(SdpPdu& pdu, uint16_t media, uint16_t index);

uint32_t SdpGetMediaDescKey(const SdpPdu& pdu, uint16_t media, const SdpKey*& key);
uint32_t SdpSetMediaDescKey(SdpPdu& pdu, uint16_t media, uint16_t method, std::string_view key = {});
