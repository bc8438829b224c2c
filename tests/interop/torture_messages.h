// The requests of the SIP torture test messages (RFC 4475), as an endpoint receives them, with the answer that the
// RFC expects of it.
//
// The texts keep their lines as the RFC has them, written with LF for CR LF. The addresses that an answer or a later
// request could go to (Via sent-by, Contact, Route) are on loopback; "$host" is the sender's address and port, and
// "$length" the length of the body.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class TortureAnswer {
  Valid,       // Anything but 400 and 500.
  Invalid,     // 400, or the code given.
  Either,      // The RFC lets an endpoint refuse it or serve it: anything but 500.
  Unroutable,  // Invalid, but a datagram without a Via that can be read names no place for the 400: nothing.
};

struct TortureRequest {
  std::string_view name;  // The RFC's.
  TortureAnswer answer;
  int code;  // For an invalid one.
  std::string text;
};

std::span<const TortureRequest> TortureRequests();
