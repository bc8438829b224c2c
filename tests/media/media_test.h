// The running library with one call, under a host that gives out ports and notes what it is asked to do.
#pragma once

#include <ucsip/ucsip.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/library.h"
#include "support/media_call.h"

using Lines = std::vector<std::string>;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class MediaTest : public LibraryTest {
 protected:
  static constexpr uint32_t kUserId = 7;

  MediaTest();

  // The host's calls since the last time, such as "open audio tx" or "close video rx".
  Lines TakeEvents() { return std::exchange(events, {}); }
  // The last record of that channel.
  const SipChanParam& Opened(uint32_t media, uint32_t dir) const { return opened_[media][dir]; }
  // Answers the offer and opens the channels.
  std::string Accept(std::string_view offer, const HostCaps& caps);

  // Audio, video and aux get the ports 4000, 4002 and 4004.
  SipMediaCfg mediaCfg{};
  Lines events;
  std::string refused;  // The event that the host fails.
  std::optional<MediaCall> call;

 private:
  uint32_t Note(const char* action, uint32_t media, uint32_t dir);

  SipChanParam opened_[3][2] = {};
};

// A body from 127.0.0.2 with these lines behind its t= line. LF becomes CRLF.
std::string Sdp(std::string_view lines);
// The lines that begin with the prefix.
Lines LinesOf(std::string_view body, std::string_view prefix = "");

inline const std::string kPcmaLine = "m=audio 5000 RTP/AVP 8\n";
inline const std::string kH264Lines =
    "m=video 5002 RTP/AVP 102\n"
    "a=rtpmap:102 H264/90000\n"
    "a=fmtp:102 profile-level-id=42e01f;packetization-mode=1\n";
