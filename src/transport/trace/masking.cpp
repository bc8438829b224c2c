#include "transport/trace/masking.h"

#include <algorithm>
#include <string_view>

#include "platform/util/text.h"

namespace {

constexpr size_t kNowhere = std::string_view::npos;
constexpr std::string_view kLineEnd = "\r\n";

enum class Hide { KeyAndValue, Value };

// Where a value ends, given the text from its start. A value without an end runs to the end of the trace.
using FindEnd = size_t (*)(std::string_view value, std::string_view end);

size_t AtFirst(std::string_view value, std::string_view end) { return value.find(end); }

// For a password that is quoted without escaping its own quotes.
size_t AtLastInLine(std::string_view value, std::string_view end) {
  const size_t lineEnd = value.find(kLineEnd);
  return lineEnd == kNowhere ? kNowhere : std::min(value.substr(0, lineEnd).rfind(end), lineEnd);
}

// For a header parameter: a quoted string, or a token up to one of the delimiters.
size_t AtParameterEnd(std::string_view value, std::string_view delimiters) {
  return value.find_first_of(delimiters, value.starts_with('"') ? value.find('"', 1) : 0);
}

struct Secret {
  std::string_view strKey;
  std::string_view strEnd;
  Hide enHide;
  FindEnd pfnFindEnd = AtFirst;
};

constexpr Secret kCredentials[] = {
    {"password:", " ", Hide::KeyAndValue},
    {"nonstandard=\"", "\"", Hide::Value, AtLastInLine},
    {"token=", kLineEnd, Hide::KeyAndValue},
    {"authkey=", kLineEnd, Hide::KeyAndValue},
    {"host-key=", kLineEnd, Hide::KeyAndValue},
    {"nonce=\"", "\"", Hide::KeyAndValue},
    {"response=\"", "\"", Hide::KeyAndValue},
    {"<password>", "</", Hide::Value},
    {"<token>", "</", Hide::Value},
    {"<dataTmpToken>", "</", Hide::Value},
    {"<cp>", "</", Hide::Value},
};

// Masked after the URIs, whose feature-code search would take these asterisks for dialled ones.
constexpr Secret kKeysAndPasscodes[] = {
    {"inline:", kLineEnd, Hide::Value},
    {"fingerprint:", kLineEnd, Hide::Value},
    {"key=audiocall+", "</", Hide::Value},
    {"key=videocall+", "</", Hide::Value},
    {"action=outgoing+", "</", Hide::Value},
    {"action=established+", "</", Hide::Value},
    {"<guest_passcode>", "</guest_passcode>", Hide::Value},
    {"<hostkey>", "</hostkey>", Hide::Value},
    {"<moderator_passcode>", "</moderator_passcode>", Hide::Value},
    {"<Password>", "</", Hide::Value},
    {"<pw>", "</", Hide::Value},
    {"<pwd>", "</", Hide::Value},
    {"<eua-pwd>", "</", Hide::Value},
    {"<passcode>", "</", Hide::Value},
    {"<passCode>", "</", Hide::Value},
    {"<conf-code>", "</", Hide::Value},
    {"passcode=", ";>\r\n", Hide::Value, AtParameterEnd},
};

struct UriScheme {
  std::string_view strPrefix;
  char cUserEnd;
};

constexpr UriScheme kUriSchemes[] = {{"sip:", '@'}, {"tel:", ';'}};

// How much of a number stays readable, by its length; the first row that is not too long applies.
struct NumberRule {
  size_t ulMinLength;
  size_t ulMasked;  // kNowhere: all but the first `kLongNumberHead` characters.
  size_t ulTail;
};

constexpr size_t kLongNumberHead = 3;
constexpr NumberRule kNumberRules[] = {{11, kNowhere, 2}, {8, 4, 2}, {6, 3, 2}, {4, 1, 1}};

std::string_view View(std::span<char> text) { return {text.data(), text.size()}; }

void Fill(std::span<char> text, size_t from, size_t to) { std::ranges::fill(text.subspan(from, to - from), '*'); }

void MaskSecret(std::span<char> trace, const Secret& secret) {
  const std::string_view text = View(trace);
  for (size_t key = text.find(secret.strKey); key != kNowhere;) {
    const size_t start = key + secret.strKey.size();
    const std::string_view value = text.substr(start);
    const size_t end = start + std::min(secret.pfnFindEnd(value, secret.strEnd), value.size());
    Fill(trace, secret.enHide == Hide::KeyAndValue ? key : start, end);
    key = text.find(secret.strKey, end);
  }
}

// "*21*5551234" loses what follows the second asterisk, "*5551234#" what stands before the hash.
void MaskFeatureCode(std::span<char> trace, size_t user, size_t userEnd) {
  const std::string_view text = View(trace);
  const size_t firstStar = text.find('*', user);
  if (firstStar >= userEnd) return;
  if (const size_t secondStar = text.find('*', firstStar + 1); secondStar != kNowhere) {
    if (secondStar < userEnd) Fill(trace, secondStar + 1, userEnd);
  } else if (const size_t hash = text.find('#', firstStar + 1); hash < userEnd) {
    Fill(trace, firstStar + 1, hash);
  }
}

void MaskNumber(std::span<char> number) {
  const auto* rule =
      std::ranges::find_if(kNumberRules, [&](const NumberRule& row) { return number.size() >= row.ulMinLength; });
  if (rule == std::end(kNumberRules)) return;
  const size_t end = number.size() - rule->ulTail;
  Fill(number, rule->ulMasked == kNowhere ? kLongNumberHead : end - rule->ulMasked, end);
}

void MaskUris(std::span<char> trace, const UriScheme& scheme, SipLmNumPrintMode mode) {
  const std::string_view text = View(trace);
  for (size_t at = text.find(scheme.strPrefix); at != kNowhere; at = text.find(scheme.strPrefix, at)) {
    const size_t user = at + scheme.strPrefix.size();
    at = text.find(scheme.cUserEnd, user);
    if (at == kNowhere) return;
    if (mode == SipLmNumPrintMode::MaskFeatureCodes) {
      MaskFeatureCode(trace, user, at);
    } else if (const size_t lineEnd = text.find('\r', user); lineEnd < at) {
      at = lineEnd;  // A URI without a user part; the end text belongs to a later one.
    } else {
      MaskNumber(trace.subspan(user, at - user));
    }
  }
}

bool IsDirectoryEventLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == kNowhere) return false;
  const std::string_view name = TrimText(line.substr(0, colon));
  return (EqualsNoCase(name, "Event") || EqualsNoCase(name, "o")) &&
         StartsWithNoCase(TrimText(line.substr(colon + 1)), "NetAddress-YEB");
}

}  // namespace

void SipLmMaskTrace(std::span<char> trace, SipLmNumPrintMode (*numberMode)()) {
  for (const Secret& secret : kCredentials) MaskSecret(trace, secret);
  for (const UriScheme& scheme : kUriSchemes) {
    const SipLmNumPrintMode mode = numberMode();
    if (mode == SipLmNumPrintMode::MaskFeatureCodes || mode == SipLmNumPrintMode::MaskNumbers) {
      MaskUris(trace, scheme, mode);
    }
  }
  for (const Secret& secret : kKeysAndPasscodes) MaskSecret(trace, secret);
}

void SipLmMaskDirectoryBody(std::span<char> message) {
  const std::string_view text = View(message);
  bool isDirectory = false;
  size_t line = text.find_first_not_of(kLineEnd);
  for (size_t end = text.find(kLineEnd, line); end != kNowhere; end = text.find(kLineEnd, line)) {
    if (end == line) {
      if (isDirectory) Fill(message, end + kLineEnd.size(), message.size());
      return;
    }
    isDirectory = isDirectory || IsDirectoryEventLine(text.substr(line, end - line));
    line = end + kLineEnd.size();
  }
}
