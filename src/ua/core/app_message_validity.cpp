// Whether an element's value can be copied into a message and written.

#include "base/log.h"
#include "platform/util/number.h"
#include "ua/core/app_message.h"

namespace {

constexpr uint32_t kLogFileId = 9;

template <typename Kind>
bool HasText(Kind kind, const SipString* text) {
  // For each other kind the text may be missing, as the kind alone says what to write.
  return kind != Kind::Other || text != nullptr;
}

bool IsWhole(const SipAddrSpec& uri) { return HasText(uri.iURISchemeType, uri.AsOtherText()); }
bool IsWhole(const SipNameAddr& party) { return IsWhole(party.uri); }
bool IsWhole(const SipPriority& value) { return HasText(value.iPriority, value.pstrPriority); }

bool IsWhole(const SipContentDisposition& value) {
  return HasText(value.iDispType, value.pstrDispType) && HasText(value.iHandling, value.pstrHandling);
}

bool IsWhole(const SipMediaType& value) {
  return HasText(value.iMediaType, value.pstrMediaType) && HasText(value.iSubMediaType, value.pstrSubMediaType);
}

// Logs the element id on a refusal, so that callers need only pass on the result.
uint32_t Verdict(SipIeId id, bool valid) {
  if (!valid) SIP_BASE_LOG(Error, kSipLogBadArgument, "ie=%u", Number(id));
  return valid ? kOk : kSipBadArgument;
}

template <typename Value>
uint32_t Check(const SipAppIe& element) {
  Value* value = element.As<Value>();
  // An absent value counts as valid here; ExtensionMethod, which does not come this way, is the
  // exception.
  if (value == nullptr) return kOk;
  // The type chooses the check at compile time: a list is searched for holes, a type with an
  // IsWhole overload is tested for its texts, and the rest pass.
  if constexpr (requires { value->Array(); }) {
    for (int32_t i = 0; i < value->Count(); ++i) {
      // A list that claims 3 items but has no array fails at i = 0. An empty list passes without a
      // look at its array.
      if (value->Array() != nullptr && value->Array()[i] != nullptr) continue;
      SIP_BASE_LOG(Error, kSipLogBadArgument, "ie = %u, i = %d, iNoOfItems = %d", Number(element.enIeId), i,
                   value->Count());
      return kSipBadArgument;
    }
  } else if constexpr (requires { IsWhole(*value); }) {
    return Verdict(element.enIeId, IsWhole(*value));
  }
  return kOk;
}

#define HEADER_CHECK(id, name, compact, instances, storage, type) Check<type>,
// The null entry stands for header id 0, so that an id indexes the table directly.
// SipApiAppIeValidity sorts out SipHdrId::None before it looks here.
constexpr uint32_t (*kHeaderChecks[])(const SipAppIe&) = {nullptr, SIP_HEADER_TABLE(HEADER_CHECK)};
#undef HEADER_CHECK

}  // namespace

uint32_t SipApiAppIeValidity(const SipAppIe& element) {
  switch (element.enIeId) {
    case SipIeId::TargetInfo: return Check<SipTargetInfoList>(element);
    case SipIeId::ViaList: return Check<SipViaList>(element);
    case SipIeId::FirstRouteList:
    case SipIeId::SecondRouteList: return Check<SipRouteList>(element);
    case SipIeId::ExtensionMethod: return Verdict(element.enIeId, element.pValue != nullptr);
    default: break;
  }
  const SipHdrId header = SipApiHdrOfIe(element.enIeId);
  // Reply-To is judged by its `uri`. A null one goes on to the table, where Check accepts it.
  if (header == SipHdrId::ReplyTo && element.pValue != nullptr) {
    return Verdict(element.enIeId, IsWhole(element.As<SipRouteItem>()->uri));
  }
  return header != SipHdrId::None ? kHeaderChecks[Number(header)](element) : kOk;
}
