// Checks of the o= and c= lines that go beyond their syntax.
#pragma once

#include "sdp/core/model.h"

constexpr uint32_t kSdpBadOriginSessionId = 0xD900;
constexpr uint32_t kSdpBadOriginNetType = 0xDB00;
constexpr uint32_t kSdpBadOriginAddrType = 0xDD00;
constexpr uint32_t kSdpBadOriginAddress = 0xDF00;
constexpr uint32_t kSdpBadConnectionNetType = 0xE100;
constexpr uint32_t kSdpBadConnectionAddrType = 0xE300;
constexpr uint32_t kSdpBadConnectionAddress = 0xE500;
constexpr uint32_t kSdpOctetTooLarge = 0xE900;

enum class SdpCheck : uint8_t { Origin = 1, Connections, Both };

uint32_t SdpCheckPduSet(const SdpPduSet& set, SdpCheck check);
uint32_t SdpCheckOrigin(const SdpPdu& pdu);
uint32_t SdpCheckConnections(const SdpPdu& pdu);

// Each gives kSdpOk when the text is of its kind.
uint32_t SdpIsVisibleStr(std::string_view text);
uint32_t SdpIsDigitStr(std::string_view text);
uint32_t SdpIsTokenStr(std::string_view text);
uint32_t SdpIsHostName(std::string_view text);
uint32_t SdpParseIpv4(std::string_view text, uint32_t& firstOctet);
