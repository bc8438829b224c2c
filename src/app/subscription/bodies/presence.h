// Presence documents (RFC 3863), alone or as the parts of a resource list (RFC 4662).
#pragma once

#include <ucsip/notifications.h>

#include <string_view>
#include <vector>

// One entry of each for every document.
struct SipPresenceList {
  std::vector<SipPresenceContact> astContacts;
  std::vector<SipPresenceDetails> astDetails;
};

// Adds the document to the list. Returns 1 when it is malformed or names no usable account.
uint32_t sipSubProcessPresenceXmlBody(std::string_view body, SipPresenceList& list);

// Adds each PIDF part that can be read. Returns 1 for what is no multipart body.
uint32_t sipSubProcessPresenceXmlMultiPartBody(std::string_view body, std::string_view boundary, SipPresenceList& list);

// Adds each of the documents that follow one another in the text and can be read.
uint32_t sipSubProcessMultiPidfXmlBody(std::string_view body, SipPresenceList& list);
