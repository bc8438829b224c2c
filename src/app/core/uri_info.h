// A party or target of a request, as the application layer keeps it: as text.
#pragma once

#include <ucsip/uri.h>

#include <string>
#include <string_view>

// The parameter that a URI carries, or should be given.
enum class SipUriType : uint32_t {
  None = 0,
  Intercom = 1,
  Paging = 2,
  AppearancePrivate = 3,
  Ipcc = 4,
  CompletionBusy = 5,
  CompletionNoReply = 6,
  NotFound = 7,
};

struct SipUriInfo {
  // The text to parse and send: a peer's URI as it came, as long as `aszURI` still is its decoded form.
  std::string_view WireText() const {
    return !strEscaped.empty() && strDecoded == aszURI ? strEscaped.c_str() : aszURI;
  }

  uint32_t enScheme = 0;  // SipTargetScheme.
  SipUriType enUriType = SipUriType::None;
  uint32_t enUserType = SIP_E_USER_NONE;
  char aszURI[SIP_D_URI_SIZE] = {};  // Without percent escapes.
  char aszDisplayName[SIP_D_NAME_SIZE] = {};
  std::string strEscaped;  // These two are set together, for a URI with escapes.
  std::string strDecoded;
};
