#include "ua/subscription/matching.h"

#include <algorithm>
#include <charconv>

namespace {

bool SameTemplate(const SipEventTemplate* a, const SipEventTemplate* b) {
  return a->iTemplate == b->iTemplate &&
         (a->iTemplate != SipEventTemplateType::Other || SipSmIsStrEqual(a->pstrTemplate, b->pstrTemplate));
}

bool SamePackage(const SipEvent& a, const SipEvent& b) {
  return a.stEventType.iEventPackage == b.stEventType.iEventPackage;
}

bool IsNumber(std::string_view text, uint32_t number) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data(), end, value);
  return read.ec == std::errc{} && read.ptr == end && value == number;
}

}  // namespace

bool SipUaSumIsSameEventType(const SipEventType& a, const SipEventType& b) {
  return a.iEventPackage == b.iEventPackage &&
         (a.iEventPackage != SipEventPackageType::Other || SipSmIsStrEqual(a.pstrEventPackage, b.pstrEventPackage)) &&
         std::equal(a.Items().begin(), a.Items().end(), b.Items().begin(), b.Items().end(), SameTemplate);
}

bool SipUaSumCompareEventHdr(const SipEvent& a, const SipEvent& b) {
  return SipUaSumIsSameEventType(a.stEventType, b.stEventType) &&
         ((a.pstrId == nullptr && b.pstrId == nullptr) || SipSmIsStrEqual(a.pstrId, b.pstrId));
}

bool SipUaSumMatchReferId(const SipUaSubsCb& subscription, const SipEvent& event) {
  return SamePackage(subscription.stEvent, event) &&
         (event.pstrId == nullptr || IsNumber(*event.pstrId, subscription.ulReferId));
}

bool SipUaSumMatchEventId(const SipUaSubsCb& subscription, const SipEvent& event) {
  return SamePackage(subscription.stEvent, event) &&
         (event.pstrId == nullptr || SipSmIsStrEqual(subscription.stEvent.pstrId, event.pstrId));
}

bool SipUaSumIsEventOf(const SipUaObj& ua, uint32_t index, SipMethodType method, const SipEvent& event) {
  const SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index);
  if (subscription == nullptr) return false;
  return method == SipMethodType::Notify ? SipUaSumMatchNotify(*subscription, event)
                                         : SipUaSumCompareEventHdr(subscription->stEvent, event);
}
