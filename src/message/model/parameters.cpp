/*
 * Adds, finds, copies and frees generic parameters and methods. Adding builds a complete parameter
 * first and only then links it into the list, so a failed addition leaves no partial entry.
 * Copying and freeing are left to the shared dsm:: routines.
 */
#include "message/model/parameters.h"

#include <algorithm>

#include "message/model/element_definitions.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "platform/util/text.h"

namespace {

constexpr int32_t kMaxParams = 2000;

uint32_t CopyQuoted(SipMemCp* memCp, std::string_view text, SipString& out) {
  // Two extra characters hold the quotes: `abc` takes 5. The copy returns the position after the
  // last character, which is where the closing quote goes.
  SIP_TRY(SipSmAllocString(memCp, out, static_cast<uint32_t>(text.size() + 2)));
  out.pcData[0] = '"';
  *std::copy(text.begin(), text.end(), out.pcData + 1) = '"';
  return kSipOk;
}

}  // namespace

uint32_t SipDsmAddNameValueToList(SipMemCp* memCp, SipGenericParamList& list, std::string_view name,
                                  std::string_view value, bool quote) {
  // The count is tested before the addition, so a list of 2000 accepts one more and a list of 2001
  // is refused.
  if (list.iNumber < 0 || list.iNumber > kMaxParams) return kSipBadArgument;
  auto* param = SipMmNew<SipNameValue>(memCp);
  if (param == nullptr) return kSipNoMemory;
  ScopeGuard freeParam([&] { dsm::Free(memCp, param); });

  SIP_TRY(SipSmCopyString(memCp, name, param->strName));
  // A null view means no value and gets no quotes even when `quote` is set; an empty but non-null
  // one becomes a pair of quotes.
  const bool hasValue = value.data() != nullptr;
  SIP_TRY(quote && hasValue ? CopyQuoted(memCp, value, param->strValue)
                            : SipSmCopyString(memCp, value, param->strValue));
  SIP_TRY(SipListAdd(memCp, list.iNumber, list.ppNameValue, param));
  // From here the list owns the parameter, so the guard must no longer free it.
  freeParam.Dismiss();
  return kSipOk;
}

uint32_t SipDsmAddNameValueToList(SipMemCp* memCp, SipGenericParamList*& list, std::string_view name,
                                  std::string_view value, bool quote) {
  // A list created here stays, empty, if the addition then fails; that still means "no
  // parameters".
  if (list == nullptr) list = SipMmNew<SipGenericParamList>(memCp);
  if (list == nullptr) return kSipNoMemory;
  return SipDsmAddNameValueToList(memCp, *list, name, value, quote);
}

SipNameValue* SipDsmGetGenericParamByName(const SipGenericParamList* list, std::string_view name) {
  for (SipNameValue* param : SipItems(list)) {
    // The result is the list's own entry, not a copy, so changes to it change the list.
    if (EqualsNoCase(param->strName, name)) return param;
  }
  return nullptr;
}

uint32_t SipDsmCopyGenericParamList(const SipGenericParamList& source, SipMemCp* memCp, SipGenericParamList*& out) {
  out = nullptr;
  return source.Items().empty() ? kSipBadArgument : dsm::Clone(memCp, source, out);
}

void SipDsmFreeGenericParamList(SipMemCp* memCp, SipGenericParamList*& list) { dsm::Free(memCp, list); }

uint32_t SipDsmCloneNameValue(const SipNameValue& source, SipMemCp* memCp, SipNameValue*& out) {
  return dsm::Clone(memCp, source, out);
}

void SipDsmFreeNameValueContent(SipMemCp* memCp, SipNameValue& param) { dsm::FreeContent(memCp, param); }

uint32_t SipDsmCopyMethod(SipMemCp* memCp, const SipMethod& source, SipMethod& target) {
  return dsm::Copy(memCp, source, target);
}

void SipDsmFreeMethod(SipMemCp* memCp, SipMethod& method) { dsm::FreeContent(memCp, method); }
