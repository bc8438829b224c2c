/*
 * Picks one contact out of a registration document and turns it into an event with its attributes.
 * The body is parsed, its version weighed against the last one taken, the registration found by
 * the user of its aor, and a contact chosen within it by URI. The caller keeps `version` from one
 * document to the next. It moves on before the contact is looked up, so a document without a
 * usable contact still uses up its number.
 */
#include "app/subscription/bodies/reginfo.h"

#include <algorithm>

#include "app/core/uri_text.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "platform/xml/xml.h"

namespace {

struct EventToken {
  std::string_view strText;
  SipReginfoEvent enEvent;
};

constexpr EventToken kEventTokens[] = {
    {"created", SipReginfoEvent::Created},       {"refreshed", SipReginfoEvent::Refreshed},
    {"registered", SipReginfoEvent::Registered}, {"shortened", SipReginfoEvent::Shortened},
    {"expired", SipReginfoEvent::Expired},       {"deactivated", SipReginfoEvent::Deactivated},
    {"probation", SipReginfoEvent::Probation},   {"unregistered", SipReginfoEvent::Unregistered},
    {"rejected", SipReginfoEvent::Rejected},
};

SipReginfoEvent sipXmlGetRegEventType(std::string_view text) {
  const auto* token = std::ranges::find(kEventTokens, text, &EventToken::strText);
  // The match is exact, case included. A word outside the table is no failure: the caller still
  // gets it as text in `strEvent`.
  if (token != std::end(kEventTokens)) return token->enEvent;
  APP_LOG_WARNING("unknown event %.*s received!\n", TEXT_ARGS(text));
  return SipReginfoEvent::Unknown;
}

// Nothing for a negative one.
std::optional<uint32_t> sipXmlGetVersion(const XmlNode& root) {
  // A document without a version counts as 1, so it is taken while the last version is 0 and
  // refused once that is 1 or more.
  const std::string_view text = TrimText(root.Attribute("version").value_or("1"));
  return text.starts_with('-') ? std::nullopt : std::optional(XmlDecimal(text));
}

std::optional<uint32_t> NumberAttribute(const XmlNode& node, const char* name) {
  const std::optional<std::string_view> text = node.Attribute(name);
  return text ? std::optional(XmlDecimal(*text)) : std::nullopt;
}

std::string UserOf(std::string_view uri) {
  char user[SIP_D_NAME_SIZE] = {};
  SipMngGetUserFromURI(user, uri);
  return user;
}

// A registrar may add parameters to a contact, or drop them.
bool IsSameContact(std::string_view a, std::string_view b) {
  // Without a ';' the whole URI is compared. "sip:a@h;x=1" and "SIP:A@H" are the same contact.
  return EqualsNoCase(a.substr(0, a.find(';')), b.substr(0, b.find(';')));
}

XmlNode ChooseContact(const XmlNode& registration, std::string_view ownContact) {
  for (const XmlNode& contact : registration.Children()) {
    if (IsSameContact(contact.Child("uri").Text(), ownContact)) return contact;
  }
  return registration.FirstChild();
}

XmlNode sipXmlRegGetContactNode(const SipReginfoOwner& owner, const XmlNode& root) {
  const std::string ownUser = UserOf(owner.strAor);
  for (const XmlNode& registration : root.Children()) {
    const std::optional<std::string_view> aor = registration.Attribute("aor");
    if (!aor) continue;
    const std::string user = UserOf(*aor);
    APP_LOG_DEBUG("the nodeAor is %.*s, the localAOR value is %s, the notify num is %s", TEXT_ARGS(*aor),
                  ownUser.c_str(), user.c_str());
    // The first registration with our user settles the search, even if our contact stands in a
    // later one. The rest of the aor plays no part.
    if (EqualsNoCase(user, ownUser)) return ChooseContact(registration, owner.strContact);
  }
  APP_LOG_ERROR("QEM_TRUE != ucCheckValue");
  return {};
}

}  // namespace

uint32_t sipXmlReadReginfo(std::string_view body, const SipReginfoOwner& owner, uint32_t& version,
                           SipReginfoContact& contact) {
  XmlDocument document;
  SIP_TRY(document.Parse(body));
  const std::optional<uint32_t> newVersion = sipXmlGetVersion(document.Root());
  // After version 5, a 6 is taken and a 5 or 4 is refused. A 0 is taken at any time and starts the
  // count again, so that 1 is then new.
  if (!newVersion || (*newVersion != 0 && *newVersion <= version)) return kFailed;
  version = *newVersion;

  const XmlNode node = sipXmlRegGetContactNode(owner, document.Root());
  if (!node) return kFailed;
  const std::optional<std::string_view> event = node.Attribute("event");
  if (!event) {
    APP_LOG_ERROR("get contact event failed ! error code = %u", kFailed);
    return kFailed;
  }
  // The result is replaced only here, so every failure above leaves the caller's contact as it
  // was. The texts are copied because `document` ends with this function.
  contact = {.enEvent = sipXmlGetRegEventType(*event),
             .strEvent = std::string(*event),
             .strState = std::optional<std::string>(node.Attribute("state")),
             .ulExpires = NumberAttribute(node, "expires"),
             .ulRetryAfter = NumberAttribute(node, "retry-after")};
  return kOk;
}
