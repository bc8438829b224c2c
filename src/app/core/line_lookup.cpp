#include "app/core/line_lookup.h"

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

// Lines whose number is this one, perhaps with a domain; failing that, those whose number only begins with it.
std::vector<uint32_t> LinesOfNumber(std::string_view number) {
  std::vector<uint32_t> equal;
  std::vector<uint32_t> longer;
  for (uint32_t line = 0; line < SIP_D_MAX_LINE && !number.empty(); ++line) {
    const std::string_view own = TextOf(SipMngConfig().astAccount[line].aszNumber);
    if (!own.starts_with(number)) continue;
    (own.size() == number.size() || own[number.size()] == '@' ? equal : longer).push_back(line);
  }
  return equal.empty() ? longer : equal;
}

std::optional<uint32_t> SipMngLookupLineIdByUri(std::string_view user, const TptAddr* sender) {
  for (const uint32_t line : LinesOfNumber(SipUriUnescape(user))) {
    if (AcceptsSender(line, sender)) return line;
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
