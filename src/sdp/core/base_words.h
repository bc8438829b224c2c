// The words that the base vocabulary gives the tables of the o=, c=, b= and m= lines. Its registration and the line
// readers share them, the readers taking the short ones at once (see sdp/core/short_words.h).
#pragma once

#include "sdp/core/short_words.h"
#include "sdp/core/vocabulary.h"

namespace sdp::base_words {

inline constexpr Word kNetTypeWords[] = {{"IN", net_type::kIn}, {"H221", net_type::kH221}, {"H223", net_type::kH223}};
inline constexpr Word kAddrTypeWords[] = {{"IP4", addr_type::kIp4}, {"IP6", addr_type::kIp6}};
inline constexpr Word kBandwidthWords[] = {{"CT", bandwidth::kCt}, {"AS", bandwidth::kAs}};
inline constexpr Word kMediaWords[] = {
    {"audio", media_type::kAudio}, {"video", media_type::kVideo},     {"application", media_type::kApplication},
    {"data", media_type::kData},   {"control", media_type::kControl}, {"image", media_type::kImage},
    {"text", media_type::kText},   {"message", media_type::kMessage},
};
inline constexpr Word kProtocolWords[] = {
    {"RTP/AVP", protocol::kRtpAvp},     {"udp", protocol::kUdp},     {"H221", protocol::kH221},
    {"H223", protocol::kH223},          {"LOCAL", protocol::kLocal}, {"RTP/SAVP", protocol::kRtpSavp},
    {"RTP/SAVPF", protocol::kRtpSavpf},
};

inline constexpr BaseWords kNetTypes{SdpTable::NetType, kNetTypeWords};
inline constexpr BaseWords kAddrTypes{SdpTable::AddrType, kAddrTypeWords};
inline constexpr BaseWords kBandwidths{SdpTable::Bandwidth, kBandwidthWords};
inline constexpr BaseWords kMedia{SdpTable::Media, kMediaWords};
inline constexpr BaseWords kProtocols{SdpTable::Protocol, kProtocolWords};

inline constexpr BaseWords kAll[] = {kNetTypes, kAddrTypes, kBandwidths, kMedia, kProtocols};

}  // namespace sdp::base_words
