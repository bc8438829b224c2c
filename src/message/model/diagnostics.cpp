#include "message/model/diagnostics.h"

#include <algorithm>
#include <cstdio>

#include "base/hooks.h"
#include "platform/util/result.h"

namespace {

constexpr const char* kOpening = "\"SS250200";
constexpr uint32_t kHighestCode = 99999;
constexpr size_t kMarkSize = 80;  // Holds the longest mark.

// Puts `mark` in the place of the text's opening quote.
uint32_t ReplaceOpeningQuote(std::string_view mark, SipString& text, SipString*& out) {
  const std::string_view rest = text.Empty() ? "\"" : text.View().substr(1);
  SIP_TRY(SipSmCreateString(&gSipSystemMemCp, nullptr, static_cast<uint32_t>(mark.size() + rest.size()), out));
  std::copy(rest.begin(), rest.end(), std::copy(mark.begin(), mark.end(), out->pcData));
  text = *out;
  return kSipOk;
}

}  // namespace

uint32_t SipDsmBuildDiagReasonText(SipNameValue& param, SipString*& out, uint32_t fileNo, uint32_t line) {
  char mark[kMarkSize];
  std::snprintf(mark, sizeof mark, "%sF%uL%u ", kOpening, fileNo, line);
  return ReplaceOpeningQuote(mark, param.strValue, out);
}

uint32_t SipDsmBuildDiagWarnText(SipWarningValue& warning, SipString*& out, uint32_t fileWord, uint32_t line,
                                 uint32_t code, bool withSE, uint32_t sValue, uint32_t eValue) {
  out = nullptr;
  if (code > kHighestCode) return kSipFailure;
  const uint32_t fileId = fileWord - gSipLmHooks.ulLogModuleBase;
  char mark[kMarkSize];
  if (withSE) {
    std::snprintf(mark, sizeof mark, "%sF%uL%uS%uE%u[%05u] ", kOpening, fileId, line, sValue, eValue, code);
  } else {
    std::snprintf(mark, sizeof mark, "%sF%uL%u[%05u] ", kOpening, fileId, line, code);
  }
  return ReplaceOpeningQuote(mark, warning.strWarnText, out);
}
