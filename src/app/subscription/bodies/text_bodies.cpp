/*
 * Reads line-based bodies by cutting views off the front of the text: one helper takes a line, and
 * the others find a label in it or take a mark or number from its start. Labels are looked for
 * anywhere in a line and with exact case, and lines without a known one are passed over. Only a
 * message summary can fail on a bad line; the call-completion reader falls back on defaults, and
 * the status reader looks at the first line alone.
 */
#include "app/subscription/bodies/text_bodies.h"

#include <algorithm>
#include <charconv>

#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr auto kNowhere = std::string_view::npos;
constexpr std::string_view kLineEnd = "\r\n";
// A longer line is cut to this before its label is looked for. The rest is dropped with the line
// and is not read as a line of its own.
constexpr size_t kLongestSummaryLine = 127;
constexpr size_t kLongestCompletionLine = 63;

// Takes the next line off `text`. The last one need not be ended.
std::string_view TakeLine(std::string_view& text) {
  const std::string_view line = text.substr(0, text.find(kLineEnd));
  // The smaller size guards the last line: for "ab" without an end, 2 + 2 would pass the 2
  // characters that are left, which remove_prefix does not allow.
  text.remove_prefix(std::min(line.size() + kLineEnd.size(), text.size()));
  return line;
}

std::optional<std::string_view> After(std::string_view line, std::string_view name) {
  const size_t at = line.find(name);
  return at != kNowhere ? std::optional(line.substr(at + name.size())) : std::nullopt;
}

// These two pass over blanks in front of what they take.

bool TakeMark(std::string_view& text, std::string_view mark) {
  text = TrimText(text);
  if (!text.starts_with(mark)) return false;
  text.remove_prefix(mark.size());
  return true;
}

bool TakeNumber(std::string_view& text, uint32_t& number) {
  text = TrimText(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars leaves the number alone when it does not fit, so it is set to the largest value
  // here. `end` is then past all the digits, and reading can go on behind them. Without any digit
  // nothing is taken and the number keeps its value.
  if (error == std::errc::result_out_of_range) number = UINT32_MAX;
  text.remove_prefix(end - text.data());
  return error != std::errc::invalid_argument;
}

// new "/" old [ "(" new-urgent "/" old-urgent ")" ]. Returns false when there is no number at all.
bool ReadCounts(std::string_view text, SipMsgSummaryEntry& entry) {
  // Passes over the colon and blanks up to the first digit. Without a digit the text becomes
  // empty, and the first number then fails.
  text.remove_prefix(std::min(text.find_first_of("0123456789"), text.size()));
  // The references write straight into the entry. ": 2/8 (0/2)" gives 2, 8, 0 and 2. ": 2/8" stops
  // at the missing "(" with two read, which is logged but still counts as success, and the urgent
  // counts stay as they came.
  const struct {
    std::string_view strMark;
    uint32_t& ulCount;
  } fields[] = {{"", entry.ulNew}, {"/", entry.ulOld}, {"(", entry.ulNewUrgent}, {"/", entry.ulOldUrgent}};
  size_t read = 0;
  for (const auto& field : fields) {
    if (!TakeMark(text, field.strMark) || !TakeNumber(text, field.ulCount)) break;
    ++read;
  }
  if (read < std::size(fields)) APP_LOG_WARNING("kiv_sscanf_s fail[%zu]", read);
  return read != 0;
}

// The value follows one separator after the colon.
bool ValueHas(std::string_view afterColon, std::string_view word) { return afterColon.find(word, 1) != kNowhere; }

SipCallCompletionState CompletionStateOf(std::string_view afterColon) {
  // A value with both words is taken as queued, since that is tested first.
  if (ValueHas(afterColon, "queued")) return SIP_E_CC_STATE_QUEUED;
  return ValueHas(afterColon, "ready") ? SIP_E_CC_STATE_READY : SIP_E_CC_STATE_NONE;
}

}  // namespace

uint32_t SipProcessSimpleMsgBody(std::string_view body, SipMsgSummary& summary, uint32_t& count) {
  uint32_t counted = 0;
  uint32_t accounts = 0;
  // A line is read here only if a line end is still ahead, so text after the last one is left out.
  // The two limits keep both indexes below SIP_D_MAX_MSG_SUMMARY.
  while (counted < SIP_D_MAX_MSG_SUMMARY && accounts < SIP_D_MAX_MSG_SUMMARY && ContainsText(body, kLineEnd)) {
    const std::string_view line = TakeLine(body).substr(0, kLongestSummaryLine);
    const std::optional<std::string_view> voice = After(line, "Voice-Message");
    if (const auto account = After(line, "Message-Account:")) {
      CopyText(summary.astEntry[accounts++].aszAccount, *account);
    } else if (const auto shortAccount = After(line, "Message-Short-Account:")) {
      // A short account belongs to the account line before it, or to the first entry when none has
      // come yet.
      CopyText(summary.astEntry[accounts != 0 ? accounts - 1 : 0].aszShortAccount, *shortAccount);
    } else if (const auto counts = voice ? voice : After(line, "Group-Message")) {
      // Count lines and account lines have indexes of their own: the second count line fills the
      // second entry, however many accounts were read.
      SipMsgSummaryEntry& entry = summary.astEntry[counted++];
      // `count` is not written on this way out, though earlier entries may be filled.
      if (!ReadCounts(*counts, entry)) return kFailed;
      entry.enClass = voice ? SIP_E_MESSAGE_CLASS_VOICE : SIP_E_MESSAGE_CLASS_GROUP;
    }
  }
  count = counted;
  return kOk;
}

SipCallCompletionBody SipProcessCallCompletionBody(std::string_view body) {
  SipCallCompletionBody completion;
  while (!body.empty()) {
    const std::string_view line = TakeLine(body).substr(0, kLongestCompletionLine);
    // When a label comes twice, the later line wins.
    if (const auto state = After(line, "cc-state:")) completion.enState = CompletionStateOf(*state);
    if (const auto retention = After(line, "cc-service retention:"))
      completion.bRetention = ValueHas(*retention, "true");
  }
  return completion;
}

std::optional<uint32_t> SipProcessSipfragBody(std::string_view body) {
  const std::string_view line = TakeLine(body);
  std::string_view rest = line;
  uint32_t status = 0;
  // "SIP/2.0 200 OK" loses its mark, then the blank, and gives 200. The reason phrase is not
  // looked at.
  const bool matches = TakeMark(rest, "SIP/2.0") && TakeNumber(rest, status);
  APP_LOG_DEBUG("kiv_sscanf_s! %.*s, result : %u", TEXT_ARGS(line), status);
  // A status of 0 would pass for success.
  return matches && status != 0 ? std::optional(status) : std::nullopt;
}
