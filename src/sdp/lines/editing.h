// Setting any line as unparsed text, and deleting lines. The text is what stands between "=" and the line end.
#pragma once

#include "sdp/core/model.h"

uint32_t SdpSetSessionOriginManual(SdpPdu& pdu, std::string_view text);
uint32_t SdpSetSessionConnectionManual(SdpPdu& pdu, std::string_view text);
uint32_t SdpSetSessionZoneManual(SdpPdu& pdu, std::string_view text);
uint32_t SdpSetSessionKeyManual(SdpPdu& pdu, std::string_view text);
uint32_t SdpSetSessionBandwidthManual(SdpPdu& pdu, std::string_view text, uint16_t* position = nullptr);
uint32_t SdpSetSessionTimeManual(SdpPdu& pdu, std::string_view text, uint16_t* position = nullptr);
uint32_t SdpSetSessionAttrManual(SdpPdu& pdu, std::string_view text, uint16_t* position = nullptr);
uint32_t SdpSetMediaDescManual(SdpPdu& pdu, std::string_view text, uint16_t* position = nullptr);

// kSdpNotFound for a bad time or media index.
uint32_t SdpSetSessionRepeatManual(SdpPdu& pdu, uint16_t time, std::string_view text, uint16_t* position = nullptr);
uint32_t SdpSetMediaDescConnectionManual(SdpPdu& pdu, uint16_t media, std::string_view text,
                                         uint16_t* position = nullptr);
uint32_t SdpSetMediaDescBandwidthManual(SdpPdu& pdu, uint16_t media, std::string_view text,
                                        uint16_t* position = nullptr);
uint32_t SdpSetMediaDescAttrManual(SdpPdu& pdu, uint16_t media, std::string_view text, uint16_t* position = nullptr);
uint32_t SdpSetMediaDescKeyManual(SdpPdu& pdu, uint16_t media, std::string_view text);

// `index` picks among the lines that may repeat. t= and r= are deleted by SdpDelSessionTimeLine only.
uint32_t SdpDelSessionLine(SdpPdu& pdu, SdpLine line, uint16_t index);
uint32_t SdpDelSessionTimeLine(SdpPdu& pdu, uint16_t time, SdpLine line, uint16_t repeat);
uint32_t SdpDelMediaDescLine(SdpPdu& pdu, uint16_t media, SdpLine line, uint16_t index);
