// The part of a manager that only a registration has. Lifetimes and intervals are in seconds.
#pragma once

#include <ucsip/registration.h>

#include <cstdint>
#include <optional>

#include "app/core/uri_info.h"

// A forced unregistration drops the binding whatever the registrar answers.
enum class SipUnregType : uint8_t { None, Normal, Forced };

// The link that the line is registered over, and what the links before it lived (RFC 5626 section 4.5).
struct SipRegFlow {
  uint32_t ulTptConId = 0;  // With the stamp, as in SipSvrLink; both 0 for none.
  uint32_t ulLinkTimeStamp = 0;
  uint64_t ullSinceMs = 0;    // When its first 2xx came, on the monotonic clock.
  uint32_t ulShortLived = 0;  // The links in a row that were lost soon after they were made.
  bool bReplacing = false;    // The refresh timer runs for the REGISTER that replaces a lost link.
};

struct SipRegisterManager {
  SipRegState enRegState = SIP_E_REG_STATE_NEW;

  // The REGISTER under way.
  uint32_t ulRequestNumber = 0;  // What was deferred for an earlier or abandoned request is dropped.
  SipUnregType ucUnregType = SipUnregType::None;
  bool ucRegRefreshFlag = false;   // It refreshes a registration.
  bool ucRetryFromFailed = false;  // It follows a failure that the host already knows of.
  bool bRegisterAgain = false;     // Another one was asked for meanwhile.
  bool bMarked302 = false;         // `stRequestEnd` is the Contact of a 302, which has not had credentials yet.
  uint32_t ulRestartCount = 0;     // The 302 and 423 answers of this attempt.
  // The server that logged the line out during this refresh. That holds only if the refresh ends there too.
  std::optional<uint8_t> ucSrvIdxBeforeUpReg;

  // Of a line that walks its servers.
  uint8_t ucUpdSrvIdx = 0;               // The server of the refresh.
  std::optional<uint8_t> ucPreSvrIndex;  // The server in use before the walk last started over.
  // The name of the server in use has been looked up again since its walk of addresses began.
  bool bNameAskedAgain = false;

  uint32_t ulRegExpire = 0;        // To ask for; after a 2xx, as granted.
  uint32_t ulGrantedLifetime = 0;  // By the last 2xx.
  uint64_t ullBindingEndsMs = 0;   // On the monotonic clock.
  uint32_t ulRefreshTimerLen = 0;
  uint32_t ulRetryTimeLen = 0;
  uint32_t ulRetryAfter = 0;  // Of a 480 or 503, until it has been acted on.

  // From the last 2xx.
  uint32_t ulInheritedAddrIdx = 0;  // The resolved address that answered; new managers of the line start there.
  std::optional<SipUriInfo> stAssociatedUri;
  bool bNetAddrNotified = false;  // The host has heard of the directory servers.

  SipRegFlow stFlow;
};
