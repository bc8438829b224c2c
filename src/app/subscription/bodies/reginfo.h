// Registration-information documents (RFC 3680), reduced to the one contact that is ours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class SipReginfoEvent {
  Created,
  Refreshed,
  Registered,
  Shortened,
  Expired,
  Deactivated,
  Probation,
  Unregistered,
  Rejected,
  Unknown,
};

struct SipReginfoContact {
  SipReginfoEvent enEvent = SipReginfoEvent::Unknown;
  std::string strEvent;
  std::optional<std::string> strState;
  std::optional<uint32_t> ulExpires;
  std::optional<uint32_t> ulRetryAfter;
};

// The URIs of a line.
struct SipReginfoOwner {
  std::string_view strAor;
  std::string_view strContact;
};

// Reads the owner's own contact, or else the first one of its registration. A document counts when its version is 0 or
// above `version`, which then becomes that. Returns 1 when it does not, or has no such contact.
uint32_t sipXmlReadReginfo(std::string_view body, const SipReginfoOwner& owner, uint32_t& version,
                           SipReginfoContact& contact);
