/*
 * Fills one shared settings object from the built-in texts and then from the environment. Callers
 * get a reference to that object, so a later load changes what they see.
 */
#include "app/core/settings.h"

#include <cstdlib>

namespace {

struct Variable {
  const char* pcName;
  std::string SipSettings::*pstrField;
};

constexpr Variable kVariables[] = {
    {"SIP_CHAT_DOMAIN", &SipSettings::strChatDomain},
    {"SIP_RING_URL", &SipSettings::strRingUrl},
    {"SIP_XMLNS_PRESENCE", &SipSettings::strXmlnsPresence},
    {"SIP_XMLNS_CAPABILITY", &SipSettings::strXmlnsCapability},
    {"SIP_XMLNS_MEDIA_CONTROL", &SipSettings::strXmlnsMediaControl},
    {"SIP_XMLNS_CLIENT_CONTROL", &SipSettings::strXmlnsClientControl},
    {"SIP_XMLNS_COMMAND", &SipSettings::strXmlnsCommand},
};

SipSettings settings;

}  // namespace

void SipLoadSettings() {
  // Back to the built-in texts first, so an override from an earlier load does not linger.
  settings = {};
  for (const Variable& variable : kVariables) {
    // Gives null in a process with raised privileges, which then keeps the built-in texts, as with
    // an empty variable.
    const char* value = secure_getenv(variable.pcName);
    if (value != nullptr && *value != '\0') settings.*variable.pstrField = value;
  }
}

const SipSettings& SipGetSettings() { return settings; }
