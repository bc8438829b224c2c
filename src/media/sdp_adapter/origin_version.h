// The version in the o= line of an SDP body that we wrote (RFC 4566 section 5.2).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

struct SdpOriginVersion {
  size_t ulOffset;  // Of its digits in the body.
  size_t ulLength;
};

// Where the version of the body's o= line is; nothing when the body has no o= line with one.
std::optional<SdpOriginVersion> SdpFindOriginVersion(std::string_view sdp);
