/*
 * Builds the scripted host that the media tests run under, and the helpers that make bodies and
 * pick lines out of them. The constructor installs the callbacks first, then starts the library
 * and only then makes the call. Open, update and close all go through Note, which records the
 * event and decides whether the host refuses it.
 */
#include "media_test.h"

MediaTest::MediaTest() {
  const auto record = [this](const char* action) {
    return [this, action](uint32_t, const SipChanParam* param) {
      // The record is stored before Note decides, so Opened also shows a channel that the host
      // refused.
      opened_[param->enMedia][param->enDir] = *param;
      return Note(action, param->enMedia, param->enDir);
    };
  };
  host.On<&SipCallFnS::pfnOpenChannel>(record("open"));
  host.On<&SipCallFnS::pfnUpdateVideoChannel>(record("update"));
  host.On<&SipCallFnS::pfnUpdateAuxChannel>(record("update"));
  // Note's result is dropped here, so a close cannot be made to fail through refused.
  host.On<&SipCallFnS::pfnCloseChannel>([this](uint32_t, uint32_t media, uint32_t dir) { Note("close", media, dir); });
  host.On<&SipCallFnS::pfnGetMediaConfig>([this](SipMediaCfg* cfg) { *cfg = mediaCfg; });
  host.On<&SipCallFnS::pfnGetLocalRtpPort>(
      [](uint32_t, uint32_t media, const SipcIpAddr*, uint16_t* rtp, uint16_t* rtcp) {
        *rtp = 4000 + 2 * media;
        *rtcp = *rtp + 1;
      });
  EXPECT_EQ(Start(), SIP_E_OK);
  call.emplace(kUserId);
}

uint32_t MediaTest::Note(const char* action, uint32_t media, uint32_t dir) {
  constexpr const char* kMedia[] = {" audio", " video", " aux"};
  events.push_back(std::string(action) + kMedia[media] + (dir == SIP_E_CHAN_DIR_TX ? " tx" : " rx"));
  return events.back() == refused ? 99 : 0;
}

std::string MediaTest::Accept(std::string_view offer, const HostCaps& caps) {
  const std::string answer = call->Answer(offer, caps);
  EXPECT_EQ(call->result, SIP_E_OK);
  EXPECT_EQ(SipChanOpenLogicChannel(call->id), SIP_E_OK);
  return answer;
}

std::string Sdp(std::string_view lines) {
  std::string body = "v=0\r\no=peer 1 1 IN IP4 127.0.0.2\r\ns=-\r\nc=IN IP4 127.0.0.2\r\nt=0 0\r\n";
  for (const char c : lines) body += c == '\n' ? "\r\n" : std::string(1, c);
  return body;
}

Lines LinesOf(std::string_view body, std::string_view prefix) {
  Lines lines;
  // Text behind the last CRLF is not looked at.
  for (size_t end = 0; (end = body.find("\r\n")) != body.npos; body.remove_prefix(end + 2)) {
    if (body.starts_with(prefix)) lines.emplace_back(body.substr(0, end));
  }
  return lines;
}
