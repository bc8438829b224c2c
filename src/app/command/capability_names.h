// The words of the non-standard capability exchange, for its reader and its writer.
#pragma once

#include <ucsip/media_caps.h>

#include <string_view>

inline constexpr std::string_view kXmlAntiLossNames[SIP_D_ANTILOSS_VERSIONS] = {
    "anti_packet_loss", "anti_packet_loss2.0", "anti_packet_loss3.0"};

// By SIP_E_NOSTD_STREAM_ value.
inline constexpr std::string_view kXmlStreamNames[SIP_E_NOSTD_STREAM_UNKNOWN] = {"video", "amc", "video_amc", "audio",
                                                                                 "audio_video"};

inline constexpr std::string_view kXmlYebOverBfcp = "conference_control_yeb_over_bfcp";
