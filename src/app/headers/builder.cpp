#include "app/headers/builder.h"

#include "host/log.h"
#include "platform/util/result.h"

uint32_t SipAddBuiltElement(SipAppMsg& message, const SipValueBuilder& builder, const SipAppIe& element,
                            const char* function) {
  if (builder.Failed()) {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "SipDsmCreateHdr fail, Error = %u", kSipNoMemory);
    return SIP_E_ERR_ADD_HEADER;
  }
  if (const uint32_t result = SipApiAddIeToSipAppMsg(message, element); result != kOk) {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "SipApiAddIeToSipAppMsg fail, Error = %u", result);
    return SIP_E_ERR_ADD_HEADER;
  }
  return kOk;
}

bool SipIsQuotedString(std::string_view text) {
  if (!text.starts_with('"')) return false;
  size_t at = 1;
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  return at == text.size() - 1;
}

// Room for the worst case is taken at once: the text never moves, so a password quoted here leaves
// no copy behind but the one that its caller wipes.
std::string SipQuote(std::string_view text) {
  std::string quoted;
  quoted.reserve(2 * text.size() + 2);
  quoted.append("\"").append(text).append("\"");
  if (SipIsQuotedString(quoted)) return quoted;
  quoted.resize(1);
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}
