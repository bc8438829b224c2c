// The commands of the line's own servers: pickup, dialling, login, directory and access numbers.

#include <ucsip/ucsip.h>

#include "app/command/received.h"
#include "app/registration/directory.h"
#include "app/subscription/notify/host_notices.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/os/bounded.h"
#include "platform/util/text.h"

namespace {

constexpr size_t kMostDirectoryAddresses = 8;
constexpr size_t kAccountSize = 65;
constexpr size_t kPasswordSize = 33;
// Stands for a missing error-code. It must differ from 0, since 0 is what lets the user data
// through.
constexpr uint32_t kNoErrorCode = 255;

// Serves both the ringing and the cancel command, which differ in the flag alone. A missing
// RingingNum reaches the host as an empty string, and a missing ServiceType as
// SIP_E_PICKUP_SERVICE_OTHER.
uint32_t ReportRinging(const XmlCmdAttr& command, bool ringing) {
  const std::string caller = command.Text("CallerNum");
  const std::string number = command.Text("RingingNum");
  const std::string service = command.Text("ServiceType");
  const uint32_t line = command.stManager.Line();
  APP_LOG_INFO(
      "SipMngPickUpMessageProc ulSipAccountID = %u, pszCallerNum = %s, pszRingNum = %s, pszPickUpCallType = %s, "
      "enPickupType = %s",
      line, caller.c_str(), number.c_str(), service.c_str(), ringing ? "SIP_E_PICKUP_COMEIN" : "SIP_E_PICKUP_CANCEL");
  SipPickupService kind = SIP_E_PICKUP_SERVICE_OTHER;
  // The match is exact, case included: CallPickUP gives SIP_E_PICKUP_SERVICE_CALL, while
  // CallPickUp stays at SIP_E_PICKUP_SERVICE_OTHER.
  if (service == "GroupPickUp") kind = SIP_E_PICKUP_SERVICE_GROUP;
  if (service == "CallPickUP") kind = SIP_E_PICKUP_SERVICE_CALL;
  return HostNotify(&SipCallFnS::pfnGroupRinging, line, caller.c_str(), number.c_str(), ringing, kind);
}

uint32_t sipOnGroupRinging(const XmlCmdAttr& command) { return ReportRinging(command, true); }

uint32_t sipOnGroupRingingCancel(const XmlCmdAttr& command) { return ReportRinging(command, false); }

uint32_t sipOnInfCmd3003(const XmlCmdAttr& command) {
  return HostNotify(&SipCallFnS::pfnCommand3003, command.stManager.Line());
}

uint32_t sipOnInfCmd3004(const XmlCmdAttr& command) {
  // The string from Text is a temporary that lives until the whole call has ended, so its pointer
  // holds for the notification but not beyond it.
  return HostNotify(&SipCallFnS::pfnDialCommand, command.stManager.Line(), command.Text("callee").c_str());
}

uint32_t ReportAnsweredElsewhere(const XmlCmdAttr& command, bool answered) {
  return HostNotify(&SipCallFnS::pfnAnsweredElsewhere, command.stManager.Line(), command.Text("answerNum").c_str(),
                    answered);
}

uint32_t sipOnInfCmd3008(const XmlCmdAttr& command) { return ReportAnsweredElsewhere(command, true); }

uint32_t sipOnInfCmd3009(const XmlCmdAttr& command) { return ReportAnsweredElsewhere(command, false); }

uint32_t sipOnInfCmd7001(const XmlCmdAttr& command) {
  return HostNotify(&SipCallFnS::pfnInfoText, command.stManager.Line(), command.pcText);
}

uint32_t sipOnContactIncreNotify(const XmlCmdAttr& command) {
  return SipMngContactIncreNotifyProc(command.stManager.ulId, command.Text("timestamp").c_str());
}

uint32_t sipOnReLoginNotify(const XmlCmdAttr& command) {
  APP_LOG_INFO("come in SipMngReLoginMessageProc!");
  return HostNotify(&SipCallFnS::pfnReLogin, command.stManager.Line());
}

// Addresses the host by ulAppId rather than by line, and reports success whatever the host
// answers.
uint32_t sipOnInfCmd7004(const XmlCmdAttr& command) {
  HostNotify(&SipCallFnS::pfnHeadIdChanged, command.stManager.ulAppId, command.Text("headid").c_str());
  return kOk;
}

uint32_t sipOnUpdateRemoteNum(const XmlCmdAttr& command) {
  SipRemoteInfo remote{};
  // A user part too long for SIP_D_NAME_SIZE comes back empty rather than cut, so the host gets no
  // number instead of a shortened one.
  CopyText(remote.aszRemoteNum, command.UserPart("peer-number"));
  APP_LOG_INFO("update remoe number to[%s]", remote.aszRemoteNum);
  return HostNotify(&SipCallFnS::pfnRemoteInfoUpdate, command.stManager.ulAppId, &remote);
}

// It is accepted, but no host wants it.
uint32_t sipOnPagingEvent(const XmlCmdAttr&) { return kOk; }

// A list of whole addresses only: a cut one would name another server.
void ReadDirectoryAddresses(const XmlFields& root, std::span<char> field) {
  std::vector<XmlNode> addresses;
  for (const XmlNode info : root.Children("eua-info")) {
    for (const XmlNode address : info.Children("eua-address")) addresses.push_back(address);
  }
  // The limit counts the addresses of all eua-info elements together, in document order; from the
  // ninth on they are dropped.
  if (addresses.size() > kMostDirectoryAddresses) addresses.resize(kMostDirectoryAddresses);
  std::string list;
  for (const XmlNode address : addresses) {
    const std::string next = std::string(list.empty() ? "" : ";").append("ldaps://").append(address.Text());
    // Stops before an entry that would leave no room for the terminator. With a:636 and b:636 the
    // list is 13 + 14 = 27 characters, so both fit a field of 28 bytes, while one of 27 keeps just
    // the first.
    if (list.size() + next.size() >= field.size()) break;
    list += next;
  }
  CopyText(field, list);
}

uint32_t sipOnUserInfoNotify(const XmlCmdAttr& command) {
  // A document without error-code counts as 255 and ends here too, still with kOk: nothing is
  // passed on unless the code is there and reads 0.
  if (command.Number("error-code", kNoErrorCode) != 0) return kOk;
  // Taken before the first report, since the manager may be gone by the second one.
  const uint32_t id = command.stManager.ulId;

  SipEUANetAddr directory{.eEUAType = SIP_E_EUA_LDAP};
  ReadDirectoryAddresses(command, directory.acAddr);
  command.Read("eua-info.eua-account", std::span(directory.acUserName).first(kAccountSize));
  command.Read("eua-info.eua-pwd", std::span(directory.acPassword).first(kPasswordSize));
  // Length of the password as stored, so it has to follow the read above.
  directory.uiLen = static_cast<uint32_t>(TextOf(directory.acPassword).size());
  command.Read("eua-info.baseDN", directory.acDn);
  SipMngNetAddrNotifyProc(id, {&directory, 1});
  // Clears the local copy with its password, after the call that still needs it.
  OsWipe(&directory, sizeof directory);

  SipAccessNumber numbers{};
  command.Read("accessnumber-info.scheduleConferencenumber", numbers.aszScheduleConference);
  command.Read("accessnumber-info.telepresencenumber", numbers.aszTelepresence);
  SipMngAccessNumberNotifyProc(id, numbers);
  return kOk;
}

// Roots other than inf play no part in the numbering, so their command is empty. The braces name
// the elements a handler can count on; what it reads beyond these may be missing, such as
// RingingNum, or answerNum in 3009.
const XmlCommand kCommands[] = {
    {"inf", "3001", sipOnGroupRinging, {"CallerNum"}},
    {"inf", "3002", sipOnGroupRingingCancel, {"CallerNum"}},
    {"inf", "3003", sipOnInfCmd3003},
    {"inf", "3004", sipOnInfCmd3004, {"callee"}},
    {"inf", "3008", sipOnInfCmd3008, {"answerNum"}},
    {"inf", "3009", sipOnInfCmd3009},
    {"inf", "7001", sipOnInfCmd7001},
    {"inf", "7002", sipOnContactIncreNotify, {"timestamp"}},
    {"inf", "7003", sipOnReLoginNotify},
    {"inf", "7004", sipOnInfCmd7004, {"headid"}},
    {"inf", "8001", sipOnUpdateRemoteNum, {"peer-number"}},
    {"PagingEvent", "", sipOnPagingEvent, {"Paging", "GroupNo"}},
    {"user-info", "", sipOnUserInfoNotify},
};

}  // namespace

std::span<const XmlCommand> XmlServiceCommands() { return kCommands; }
