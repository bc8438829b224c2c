// Generic parameters, q-values and methods: the smallest building blocks of header values.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/string.h"
#include "message/model/list.h"
#include "message/model/tokens.h"

// Both texts are as written; a quoted value keeps its quotes.
struct SipNameValue {
  SipString strName;
  SipString strValue;  // Empty when the parameter has no value.
};

// A null pointer to one and an empty one both mean "no parameters".
SIP_LIST(SipGenericParamList, SipNameValue, iNumber, ppNameValue);

constexpr uint16_t kSipNullU16 = 0xFFFF;

struct SipQValue {
  uint16_t usQInteger;   // kSipNullU16 when there is no q parameter.
  uint16_t usQFraction;  // Thousandths; kSipNullU16 when there are no fraction digits.
};

constexpr SipQValue kSipNoQValue = {kSipNullU16, kSipNullU16};

struct SipMethod {
  SipMethodType iMethodType;
  SipString* pstrMethodType;  // Of an extension method.
};

// Appends a copy; `quote` puts double quotes around the value. kSipBadArgument once the list is beyond 2000 items.
uint32_t SipDsmAddNameValueToList(SipMemCp* memCp, SipGenericParamList& list, std::string_view name,
                                  std::string_view value = {}, bool quote = false);
// The same for a value's `pParams` field, creating the list when there is none.
uint32_t SipDsmAddNameValueToList(SipMemCp* memCp, SipGenericParamList*& list, std::string_view name,
                                  std::string_view value = {}, bool quote = false);
// The first parameter of that name, ignoring case.
SipNameValue* SipDsmGetGenericParamByName(const SipGenericParamList* list, std::string_view name);
// kSipBadArgument for a list without items.
uint32_t SipDsmCopyGenericParamList(const SipGenericParamList& source, SipMemCp* memCp, SipGenericParamList*& out);
void SipDsmFreeGenericParamList(SipMemCp* memCp, SipGenericParamList*& list);
uint32_t SipDsmCloneNameValue(const SipNameValue& source, SipMemCp* memCp, SipNameValue*& out);
void SipDsmFreeNameValueContent(SipMemCp* memCp, SipNameValue& param);

uint32_t SipDsmCopyMethod(SipMemCp* memCp, const SipMethod& source, SipMethod& target);
void SipDsmFreeMethod(SipMemCp* memCp, SipMethod& method);
