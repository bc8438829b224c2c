#include "app/core/line_lookup.h"

#include <array>

#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "app/headers/uri_escaping.h"
#include "app/headers/uri_readers.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "platform/util/text.h"
#include "transport/link_manager/account_hosts.h"

namespace {

bool AcceptsSender(uint32_t line, const TptAddr* sender) {
  if (SipMngConfig().bPreventAttack == 0 || sender == nullptr) return true;
  if (SipMngFind(SipGetLinePriorityRegInstance(line)) == nullptr || SipHllmCheckHostIsValid(line, *sender)) return true;
  APP_LOG_ERROR("not from server!! reject the packet!!");
  return false;
}

enum class Likeness { None, Longer, Equal };

// Whether the line's number is this one, perhaps with a domain, or only begins with it.
Likeness LikenessOf(uint32_t line, std::string_view number) {
  const std::string_view own = TextOf(SipMngConfig().astAccount[line].aszNumber);
  if (number.empty() || !own.starts_with(number)) return Likeness::None;
  return own.size() == number.size() || own[number.size()] == '@' ? Likeness::Equal : Likeness::Longer;
}

// The first line whose number is this one and that takes the sender; failing any such number, the first of those whose
// number only begins with it. Lines are read only until an equal one takes the sender: each line's number lies in a
// record of its own, and most requests are for one of the first lines. The likeness of those read is kept for the
// second pass, which reads no number again.
std::optional<uint32_t> SipMngLookupLineIdByUri(std::string_view user, const TptAddr* sender) {
  const std::string number = SipUriUnescape(user);
  std::array<Likeness, SIP_D_MAX_LINE> likeness{};
  bool anyEqual = false;
  for (uint32_t line = 0; line < SIP_D_MAX_LINE; ++line) {
    likeness[line] = LikenessOf(line, number);
    if (likeness[line] != Likeness::Equal) continue;
    if (AcceptsSender(line, sender)) return line;
    anyEqual = true;
  }
  if (anyEqual) return std::nullopt;
  for (uint32_t line = 0; line < SIP_D_MAX_LINE; ++line) {
    if (likeness[line] == Likeness::Longer && AcceptsSender(line, sender)) return line;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint32_t> SipMngLookupLineId(const SipMsg& request, const TptAddr* sender) {
  if (const SipAddrSpec* target = SipDsmGetReqUriFromMsg(request)) {
    if (const auto line = SipMngLookupLineIdByUri(SipGetUserNumber(*target).value_or(""), sender)) {
      APP_LOG_DEBUG("Check SipMngLookupLineIdByUri(by REQUEST-URI) sucessful!");
      return line;
    }
  }
  if (request.pTo != nullptr) {
    const std::optional<std::string_view> user = SipGetUserNumber(request.pTo->uri);
    if (!user) {
      APP_LOG_ERROR("User Number invalid!");
      return std::nullopt;
    }
    if (const auto line = SipMngLookupLineIdByUri(*user, sender)) {
      APP_LOG_INFO("Check SipMngLookupLineIdByUri(by TO-URI) sucessful!");
      return line;
    }
  }
  APP_LOG_ERROR("SipMngLookupLineId : no deal!");
  return std::nullopt;
}
