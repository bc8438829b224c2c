// Which subscription an Event header names. Package names and ids compare byte for byte.
#pragma once

#include "ua/subscription/block.h"

// Package and templates; the second compares the id too.
bool SipUaSumIsSameEventType(const SipEventType& a, const SipEventType& b);
bool SipUaSumCompareEventHdr(const SipEvent& a, const SipEvent& b);
// For the package refer, where an Event without id names any subscription. The first reads the id as a CSeq number.
bool SipUaSumMatchReferId(const SipUaSubsCb& subscription, const SipEvent& event);
bool SipUaSumMatchEventId(const SipUaSubsCb& subscription, const SipEvent& event);

inline bool SipUaSumIsReferEvent(const SipEvent& event) {
  return event.stEventType.iEventPackage == SipEventPackageType::Refer;
}

// The rule for a received NOTIFY.
inline bool SipUaSumMatchNotify(const SipUaSubsCb& subscription, const SipEvent& event) {
  return SipUaSumIsReferEvent(event) ? SipUaSumMatchReferId(subscription, event)
                                     : SipUaSumCompareEventHdr(subscription.stEvent, event);
}
