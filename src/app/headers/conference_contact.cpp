// What a conference server says about its conference in the parameters of its Contact.

#include <span>

#include "app/core/settings.h"
#include "app/headers/readers.h"
#include "app/headers/uri_readers.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// The two halves of the conference URI, held until ReadContacts joins them. Zero-filled, so a
// parameter that never came reads as empty.
struct ConferenceName {
  char acConfID[64] = {};
  char acConfDomain[64] = {};
};

// Ties a parameter name to the field that takes its value. The span carries the size of the array,
// so one length check serves fields of different sizes.
struct TextParameter {
  std::string_view strName;
  std::span<char> acField;
  const char* pcLogName;
  bool bSecret = false;
};

void ReadTextParameter(const SipNameValue& parameter, ConferenceName& name, SipConfParam& out) {
  // Built anew on each call, since the entries point into the caller's own name and out.
  const TextParameter known[] = {
      {"confid", name.acConfID, "acConfID"},
      {"domain", name.acConfDomain, "acConfDomain"},
      {"conftype", out.acConfType, "acConfType"},
      {"passcode", out.acConfCode, "acConfCode", true},
      {"routecode", out.acConfRouteCode, "acConfRouteCode"},
      {"groupuri", out.acConfGroupUri, "acConfGroupUri"},
  };
  for (const TextParameter& text : known) {
    // A value must leave room for the terminator: a field of 64 takes at most 63 characters. A
    // longer one is skipped, not cut, and the field keeps what it had.
    if (text.strName != parameter.strName.View() || parameter.strValue.iLength >= text.acField.size()) continue;
    CopyText(text.acField, parameter.strValue);
    // For the passcode only the field's name is logged, never its value.
    if (text.bSecret) {
      APP_LOG_INFO("%s", text.pcLogName);
    } else {
      APP_LOG_INFO("%s is %s", text.pcLogName, text.acField.data());
    }
  }
}

// False when the focus has no usable URI.
bool ReadContacts(const SipMsg& message, SipUriInfo& focus, SipConfParam& out) {
  // Lives across the whole loop, so an id or domain from one Contact still counts for the next
  // unless that one replaces it.
  ConferenceName name;
  for (const SipContact* contact : SipItems(SipDsmGetHdrFromMsg<SipHdrId::Contact>(message))) {
    for (const SipNameValue* parameter : SipItems(contact->pContactParams)) {
      if (parameter->strName.View() == "isfocus") {
        out.bIsFocus = 1;
        if (SipGetContactURI(message, focus) != kOk) return false;
      } else if (parameter->strName.View() == "chatDomain" &&
                 parameter->strValue.View() == SipGetSettings().strChatDomain) {
        APP_LOG_INFO("This is a IM invite");
        out.bIsImInvite = 1;
      } else {
        ReadTextParameter(*parameter, name, out);
      }
    }
    const std::string id = name.acConfID;
    // Joined after the inner loop because confid and domain may come in either order. Id 8001 with
    // domain d gives sip:8001@d, and without a domain just 8001. With several Contacts the last
    // pass decides.
    CopyText(out.acConfUri, name.acConfDomain[0] != '\0' ? "sip:" + id + "@" + name.acConfDomain : id);
  }
  return true;
}

// Leaves the text as it was when the message has no such header.
void SipGetConfInfoHdrText(const SipMsg& message, std::span<char> text) {
  if (const SipExtHdr* header = SipDsmGetExtHdrByName("Conference-Info", message)) CopyText(text, header->strHdrValue);
}

}  // namespace

void SipGetConfParam(const SipMsg& message, SipUriInfo& focus, SipConfParam& parameters) {
  // Cleared first, so that a message without isfocus does not keep the focus of an earlier one.
  parameters.bIsFocus = 0;
  focus = {};
  // On failure the Conference-Info text is not read, and the caller learns of it only through the
  // log.
  if (!ReadContacts(message, focus, parameters)) {
    APP_LOG_ERROR("SipUpdateConfContactURI get uri failed");
    return;
  }
  SipGetConfInfoHdrText(message, parameters.acConfInfo);
}
