// The headers that name the parties and the target of a message.
#pragma once

#include <span>
#include <string_view>

#include "app/core/uri_info.h"
#include "ua/core/app_message.h"

struct SipContactOptions {
  uint32_t ulExpires = kSipNullU32;
  bool bWithUserType = false;
  bool bCallCompletion = false;
};

struct SipUriHeader {
  std::string_view strName;
  std::string_view strValue;  // Already escaped.
};

// Parses the record's URI into the message's memory. Returns 0 or 1.
uint32_t SipFillUriByUriInfo(const SipUriInfo& info, SipAppMsg& message, SipAddrSpec& uri);

// A display name with a double quote in it is left out.
uint32_t SipAddFromNTag(SipAppMsg& message, std::string_view tag, const SipUriInfo& from);
inline uint32_t SipAddFrom(SipAppMsg& message, const SipUriInfo& from) { return SipAddFromNTag(message, {}, from); }

// Both with the parameters that the record's URI type and user type ask for.
uint32_t SipAddTo(SipAppMsg& message, const SipUriInfo& to);
uint32_t SipAddRequestUri(SipAppMsg& message, const SipUriInfo& target);

// Replaces any Contact that the message has.
uint32_t SipAddContact(SipAppMsg& message, const SipUriInfo& contact, const SipContactOptions& options = {});

uint32_t SipAddReferredBy(SipAppMsg& message, const SipUriInfo& referrer);
uint32_t SipAddReferTo(SipAppMsg& message, const SipUriInfo& target, std::span<const SipUriHeader> uriHeaders = {});
uint32_t SipAddPPreferredID(SipAppMsg& message, const SipUriInfo& identity);
