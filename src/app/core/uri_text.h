// Small operations on URIs that are held as text.
#pragma once

#include <ucsip/uri.h>

#include <span>
#include <string>
#include <string_view>

#include "app/core/uri_info.h"
#include "message/model/uri.h"

// Returns the decoder's result. The caller frees the content of `uri`, after a failure too, unless the memory is a
// buffer memory.
uint32_t SipMngParseURI(SipMemCp* memory, std::string_view text, SipAddrSpec& uri);

// A URI parsed into a memory of its own, for a quick look.
class SipParsedUri {
 public:
  explicit SipParsedUri(std::string_view text);

  uint32_t Result() const { return result_; }
  SipAddrSpec& Uri() { return uri_; }

 private:
  SipBufMemPtr memory_;
  SipAddrSpec uri_{};
  uint32_t result_;
};

// Null for every other scheme, also for those of the same form.
SipUri* SipAsSipOrSips(const SipAddrSpec& uri);

// The bodies of the exports in <ucsip/uri.h>, where they are described.
uint32_t SipMngParseHostPort(std::string_view text, SipHostPortCtx& hostPort);
uint32_t SipMngGetUserFromURI(std::span<char> user, std::string_view uri);
uint32_t SipMngGetAccountPartFormUri(std::string_view uri, std::span<char> account);

// The text between the scheme and the first ";". Returns 1 when that is empty or too long.
uint32_t SipMngGetUserAndHostFormUri(std::string_view uri, std::span<char> userAndHost);

// Replaces all that follows the "@", when the result fits.
void SipMngReplaceHost(SipUriInfo& end, std::string_view host);

// A host as it stands in a URI: an IPv6 literal gets its brackets.
std::string SipMngUriHost(std::string_view host);

// Without a leading double quote and, only when there was one, a trailing one.
std::string_view SipMngStrRemoveQuotes(std::string_view text);
