/*
 * Grows the arrays behind decoded lists, appends generic parameters to them and splits a q-value
 * into its two parts.
 */
#include "message/decoder/lexer/build.h"

#include <algorithm>
#include <cstring>

namespace decoder {

void* GrowItemArray(Cursor& in, void* items, uint32_t count, Line line) {
  // Four items lead to room for eight. A count of zero, left when the first item could not be
  // created, gives the first capacity again.
  void* const grown = in.Allocate(ItemArraySize(std::max(2 * count, kFirstListCapacity)), line);
  if (grown == nullptr) {
    // The old array is untouched at this point, so the list keeps its items.
    if (count != 0 && in.GetSites().ulNoRoomCode != 0) in.Stop(in.GetSites().ulNoRoomCode);
    return nullptr;
  }
  if (count != 0) std::memcpy(grown, items, count * sizeof(void*));
  SipMmDelete(in.MemCp(), items);
  return grown;
}

SipNameValue* SipParseAddGenericParam(Cursor& in, SipGenericParamList*& list, std::string_view name, Line line) {
  const Sites& sites = in.GetSites();
  SipNameValue* const param = SipParseAppendListItem(in, list, FixedOr(sites.ulNoParam, line));
  // If storing the name fails, the caller gets null, but the item stays in the list and is freed
  // with it.
  return param != nullptr && in.Store(name, param->strName, FixedOr(sites.ulNoName, line)) ? param : nullptr;
}

bool SipParseAddGenericParamCopy(Cursor& in, SipGenericParamList*& list, std::string_view name, std::string_view value,
                                 Line line) {
  const Sites& sites = in.GetSites();
  const char first = ByteAt(value, 0);
  const Line noValue = first == '"' ? sites.ulNoQuoted : first == '[' ? sites.ulNoIpV6 : sites.ulNoValue;
  SipNameValue* const param = SipParseAddGenericParam(in, list, name, line);
  return param != nullptr && in.Store(value, param->strValue, FixedOr(noValue, line));
}

SipQValue ToQValue(std::string_view text) {
  constexpr size_t kPlaces = 3;
  // The text must not be empty. "1.000" also ends here, its zeros dropped, while "0.5" passes "5"
  // on as the fraction.
  if (text.front() == '1') return {1, kSipNullU16};
  const std::string_view fraction = From(text, sizeof("0.") - 1);
  return {0, fraction.empty() ? kSipNullU16 : SipDecodeFraction(fraction, kPlaces)};
}

}  // namespace decoder
