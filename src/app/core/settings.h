// Texts that depend on the deployment and have no export. Each has a built-in value, which an environment variable
// overrides when the library starts.
#pragma once

#include <string>

struct SipSettings {
  std::string strChatDomain = "chat.example.com";          // SIP_CHAT_DOMAIN
  std::string strRingUrl = "http://www.example.com/ring";  // SIP_RING_URL

  // XML namespaces.
  std::string strXmlnsPresence = "urn:example:presence-extension";   // SIP_XMLNS_PRESENCE
  std::string strXmlnsCapability = "urn:example:capability";         // SIP_XMLNS_CAPABILITY
  std::string strXmlnsMediaControl = "urn:example:media-control";    // SIP_XMLNS_MEDIA_CONTROL
  std::string strXmlnsClientControl = "urn:example:client-control";  // SIP_XMLNS_CLIENT_CONTROL
  std::string strXmlnsCommand = "urn:example:command";               // SIP_XMLNS_COMMAND
};

void SipLoadSettings();
const SipSettings& SipGetSettings();
