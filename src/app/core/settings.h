// Texts that depend on the deployment and have no export. Each has a built-in value, which an environment variable
// overrides when the library starts.
#pragma once

#include <string>

struct SipSettings {
  std::string strChatDomain = "chat.example.com";          // SIP_CHAT_DOMAIN
  std::string strRingUrl = "http://www.example.com/ring";  // SIP_RING_URL
};

void SipLoadSettings();
const SipSettings& SipGetSettings();
