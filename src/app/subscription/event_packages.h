// The application's event types, and all that differs between them.
#pragma once

#include <ucsip/callbacks.h>
#include <ucsip/subscription.h>

#include <optional>
#include <span>

#include "app/core/manager.h"
#include "app/headers/bodies.h"

struct SipSubPackage {
  using ResultSlot = uint32_t (*SipCallFnS::*)(uint32_t line, uint32_t result);
  // Reads a NOTIFY that has been answered, and tells the host.
  using NotifyFn = void (*)(SipManager& subscription, const SipMsg& notify);

  SipSubEventType enType;
  SipToken<SipEventPackageType> stEvent;
  bool bSubscribable = true;
  std::span<const SipContentType> astAccept = {};
  bool bRetried = false;               // A failed subscription is tried again.
  ResultSlot pfnResult = nullptr;      // Null where the slot takes more arguments, or there is none.
  bool bSuppressRepeat = false;        // The host is not given the same result twice in a row.
  NotifyFn pfnActive = nullptr;        // Any of these three may be null.
  NotifyFn pfnTerminated = nullptr;    // The notifier has ended it.
  NotifyFn pfnUnsubscribed = nullptr;  // We have; where this is null, `pfnTerminated` serves.
};

// Null for what is no SipSubEventType.
const SipSubPackage* SipSubFindPackage(uint32_t eventType);

// SIP_E_EVENT_TYPE_BUTT for null and for a package that is not known. Names are compared exactly.
SipSubEventType sipSubGetSipEventType(const SipEvent* event);

// Returns SIP_E_ERR_PARAM for a type that cannot be subscribed to.
uint32_t SipAddEvent(SipAppMsg& message, uint32_t eventType);
