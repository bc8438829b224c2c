#include "app/registration/directory.h"

#include <array>

#include "app/headers/readers.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/os/bounded.h"
#include "platform/util/scope_guard.h"
#include "platform/util/text.h"

static_assert(sizeof(SipEUANetAddr) == 1804);

namespace {

// A label and a value that ends at a blank, with what is logged for each way in which it can be wrong.
struct Field {
  std::string_view strLabel;
  const char* pcMissing;
  const char* pcUnended;
  const char* pcLengthName;
};

constexpr Field kAddress = {"ip:", "no ip:", "ZELM_StrChr ip: fail", "ulAddrLen"};
constexpr Field kUser = {"name:", "no name:", "ZELM_StrChr name: fail", "uiUserLen"};
constexpr Field kPassword = {"password:", "no param:", "ZELM_StrChr param: fail", "pstNetAddr->uiLen"};

bool SkipLabel(std::string_view& text, std::string_view label, const char* missing) {
  if (!text.starts_with(label)) {
    APP_LOG_ERROR("%s", missing);
    return false;
  }
  text.remove_prefix(label.size());
  return true;
}

bool ReadField(std::string_view& text, const Field& field, std::span<char> value) {
  if (!SkipLabel(text, field.strLabel, field.pcMissing)) return false;
  const size_t length = text.find(' ');
  if (length == std::string_view::npos) {
    APP_LOG_ERROR("%s", field.pcUnended);
    return false;
  }
  if (!CopyText(value, text.substr(0, length))) {
    APP_LOG_WARNING("%s[%zu]", field.pcLengthName, length);
    return false;
  }
  text.remove_prefix(length + 1);
  return true;
}

// "ip:" address " name:" user " password:" password (" dir:" path / " dn:" name)
bool SipRegParseEUAInfo(SipEUAType type, std::string_view text, SipEUANetAddr& server) {
  if (text.empty()) {
    APP_LOG_WARNING("pstEUAAddr->acEUAInfo error");
    return false;
  }
  const bool isFtp = type == SIP_E_EUA_FTP;
  server = {.eEUAType = type};
  if (!ReadField(text, kAddress, server.acAddr) || !ReadField(text, kUser, server.acUserName) ||
      !ReadField(text, kPassword, server.acPassword) ||
      !(isFtp ? SkipLabel(text, "dir:", "no dir:") : SkipLabel(text, "dn:", "no dn:"))) {
    return false;
  }
  server.uiLen = TextOf(server.acPassword).size();
  CopyText(isFtp ? server.acPath : server.acDn, text);
  APP_LOG_DEBUG("Corp Dir Server EUAtype:%d, ip:%s, name:%s, path:%s, dn:%s.", type, server.acAddr, server.acUserName,
                server.acPath, server.acDn);
  return true;
}

bool ParseServer(SipEUAType type, const std::optional<std::string>& text, const char* name, SipEUANetAddr& server) {
  if (!text) return false;
  const bool parsed = SipRegParseEUAInfo(type, *text, server);
  if (!parsed) APP_LOG_ERROR("SipRegParseEUAInfo (%s) failed lRet[%u]", name, kFailed);
  return parsed;
}

// Returns how many of them could be read.
size_t ParseServers(const SipEUAAddrInfo& texts, std::array<SipEUANetAddr, 2>& servers) {
  size_t count = 0;
  const bool both = texts.strLdap && texts.strFtp;
  APP_LOG_DEBUG("%s", both ? "Two network ipaddr" : texts.strLdap ? "Ldap addr" : "Ftp addr");
  if (ParseServer(SIP_E_EUA_LDAP, texts.strLdap, "LDAP", servers[count])) ++count;
  if (ParseServer(SIP_E_EUA_FTP, texts.strFtp, "FTP", servers[count])) ++count;
  if (both && count == 0) APP_LOG_ERROR("Two EUA addr all parse fail !");
  return count;
}

// A host that asked is told once that there is none.
void ReportNoServer(SipManager& manager) {
  if (manager.stAccount.bAskDirectory == 0 || std::exchange(manager.stRegisterManager.bNetAddrNotified, true)) return;
  const uint32_t id = manager.ulId;
  const SipEUANetAddr none = {.eEUAType = SIP_E_EUA_FTP};
  SipMngNetAddrNotifyProc(id, {&none, 1});
  SipMngNetAddrNotifyEndProc(id);
}

}  // namespace

uint32_t SipMngNetAddrNotifyProc(uint32_t id, std::span<const SipEUANetAddr> servers) {
  return HostNotify(&SipCallFnS::pfnNetAddrNotify, SipMngLineOf(id), static_cast<uint32_t>(servers.size()),
                    servers.data());
}

uint32_t SipMngNetAddrNotifyEndProc(uint32_t id) {
  return HostNotify(&SipCallFnS::pfnNetAddrNotifyEnd, SipMngLineOf(id));
}

void sipRegNetAddrProc(SipManager& manager, const SipMsg& response) {
  SipEUAAddrInfo texts;
  SipGetEUAAddrInfo(response, texts);
  if (!texts.strLdap && !texts.strFtp) return ReportNoServer(manager);

  std::array<SipEUANetAddr, 2> servers{};
  const ScopeGuard wipe([&servers] { OsWipe(servers.data(), sizeof servers); });
  const size_t count = ParseServers(texts, servers);
  if (count == 0) return;
  manager.stRegisterManager.bNetAddrNotified = true;
  SipMngNetAddrNotifyProc(manager.ulId, {servers.data(), count});
}
