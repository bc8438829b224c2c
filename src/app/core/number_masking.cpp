/*
 * Extracts the number from a URI and hides part of it before it is logged. PrintNumber asks the
 * host for its privacy mode and picks one of two ways: conversion, which hides the secret part of
 * star codes, or masking, which hides digits by length. The exports check their arguments and then
 * use the same helpers as the internal function.
 */
#include "app/core/number_masking.h"

#include <algorithm>

#include "app/core/uri_text.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/text.h"

namespace {

constexpr auto kNowhere = std::string_view::npos;

// Of a number with at least `ulLength` characters, those from `ulFromEnd` before its end are masked, up to the kept
// ones.
struct MaskRule {
  size_t ulLength;
  size_t ulFromEnd;
  size_t ulKeptAtEnd;
};

constexpr size_t kKeptAtStart = 3;
constexpr size_t kAllButTheStart = SIZE_MAX;
// The first rule that the length reaches applies, so they must run from longest to shortest. With
// 13 digits, indexes 3 to 10 are masked, which leaves three in front and two at the end. With 8,
// indexes 2 to 5 are masked; with 4, only index 2. Shorter numbers stay readable.
constexpr MaskRule kMaskRules[] = {{11, kAllButTheStart, 2}, {8, 6, 2}, {6, 5, 2}, {4, 2, 1}};

// In "*12*3456" the argument is secret; in "*3456#" the code itself.
uint32_t SipMngSafeNumberConversion(std::string_view uri, std::span<char> out) {
  SipMngGetAccountPartFormUri(uri, out);
  const std::string_view number = TextOf(out);
  const size_t star = number.find('*');
  if (star == kNowhere) return kOk;
  // For "*12*3456" the second star is at index 3, and the fill from there to the end gives
  // "*12*****". The service code stays legible.
  if (const size_t secondStar = number.find('*', star + 1); secondStar != kNowhere) {
    std::fill(&out[secondStar], &out[number.size()], '*');
  } else if (const size_t hash = number.find('#', star); hash != kNowhere) {
    // One character beyond the "#": the account leaves a byte spare for it.
    std::fill(&out[star], &out[hash + 2], '*');
  }
  return kOk;
}

uint32_t SipMngLogMasking(std::string_view uri, std::span<char> out) {
  if (const uint32_t result = SipMngGetAccountPartFormUri(uri, out); result != kOk) {
    APP_LOG_ERROR("SipMngGetAccountPartFormUri failed;lRet[%u]", result);
    return SIP_E_ERR_UNSUPPORTED;
  }
  const size_t length = TextOf(out).size();
  for (const MaskRule& rule : kMaskRules) {
    if (length < rule.ulLength) continue;
    const size_t first = rule.ulFromEnd == kAllButTheStart ? kKeptAtStart : length - rule.ulFromEnd;
    std::fill(&out[first], &out[length - rule.ulKeptAtEnd], '*');
    break;
  }
  return kOk;
}

uint32_t PrintNumber(std::string_view uri, std::span<char> out) {
  // Conversion is the default that holds if the host leaves the mode untouched. In a mode that is
  // neither converted nor masked, `out` is not written.
  uint32_t mode = SIP_E_LOG_NUMBERS_CONVERTED;
  HostService(&SipCallFnS::pfnGetLogPrivacyMode, &mode);
  if (mode == SIP_E_LOG_NUMBERS_CONVERTED) return SipMngSafeNumberConversion(uri, out);
  return mode == SIP_E_LOG_NUMBERS_MASKED ? SipMngLogMasking(uri, out) : kOk;
}

bool AreValid(const char* uri, const char* out, uint32_t size) {
  if (uri != nullptr && out != nullptr && size != 0) return true;
  APP_LOG_ERROR("param is null!");
  return false;
}

}  // namespace

std::string SipMngLogCallOutNumberPrint(std::string_view uri) {
  // Zeroed first, so the result is an empty string when PrintNumber writes nothing.
  char number[SIP_D_URI_SIZE] = {};
  PrintNumber(uri, number);
  return number;
}

uint32_t SIP_SafeNumberConversion(const char* pcUri, char* pcNumber, uint32_t ulSize) {
  return AreValid(pcUri, pcNumber, ulSize) ? SipMngSafeNumberConversion(pcUri, {pcNumber, ulSize}) : kFailed;
}

uint32_t SIP_LogCallOutNumberPrint(const char* pcUri, char* pcNumber, uint32_t ulSize) {
  return AreValid(pcUri, pcNumber, ulSize) ? PrintNumber(pcUri, {pcNumber, ulSize}) : kFailed;
}
