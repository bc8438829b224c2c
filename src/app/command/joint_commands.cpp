#include "app/command/joint_commands.h"

#include <ucsip/joint.h>

#include <algorithm>

#include "app/call/reports/notices.h"
#include "app/command/dispatch.h"
#include "app/command/received.h"
#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "app/out_of_dialog/machine.h"
#include "host/log.h"
#include "message/model/status.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

static_assert(sizeof(SipJointCmd) == 2136);

namespace {

struct Keyword {
  std::string_view strText;
  SipJointCmdCode enCode;
};

// A value matches the first row that it begins with.
constexpr Keyword kCommands[] = {
    {"SPEAKER", SIP_E_JOINT_CMD_SPEAKER},
    {"X", SIP_E_JOINT_CMD_HANG_UP},
    {"audiocall", SIP_E_JOINT_CMD_AUDIO_CALL},
    {"startjoint", SIP_E_JOINT_CMD_START_JOINT},
    {"stopjoint", SIP_E_JOINT_CMD_STOP_JOINT},
    {"videocall", SIP_E_JOINT_CMD_VIDEO_CALL},
    {"hold", SIP_E_JOINT_CMD_HOLD},
    {"unhold", SIP_E_JOINT_CMD_UNHOLD},
    {"blindtransfer", SIP_E_JOINT_CMD_BLIND_TRANSFER},
    {"attendtransfer", SIP_E_JOINT_CMD_ATTEND_TRANSFER},
    {"divert", SIP_E_JOINT_CMD_DIVERT},
    {"dtmf", SIP_E_JOINT_CMD_DTMF},
    {"uptoconference", SIP_E_JOINT_CMD_UP_TO_CONFERENCE},
    {"startdataconf", SIP_E_JOINT_CMD_START_DATA_CONF},
    {"reportcaps", SIP_E_JOINT_CMD_REPORT_CAPS},
    {"synciptservice", SIP_E_JOINT_CMD_SYNC_IPT_SERVICE},
};

constexpr Keyword kStatuses[] = {
    {"online", SIP_E_JOINT_STATUS_ONLINE},
    {"stopjoint", SIP_E_JOINT_STATUS_STOP_JOINT},
    {"offhook", SIP_E_JOINT_STATUS_OFF_HOOK},
    {"onhook", SIP_E_JOINT_STATUS_ON_HOOK},
    {"outgoing", SIP_E_JOINT_STATUS_OUTGOING},
    {"established", SIP_E_JOINT_STATUS_ESTABLISHED},
    {"cancelbehold", SIP_E_JOINT_STATUS_CANCEL_BE_HOLD},
    {"behold", SIP_E_JOINT_STATUS_BE_HOLD},
    {"unhold", SIP_E_JOINT_STATUS_UNHOLD},
    {"hold", SIP_E_JOINT_STATUS_HOLD},
    {"ringing", SIP_E_JOINT_STATUS_RINGING},
    {"blindtransfer", SIP_E_JOINT_STATUS_BLIND_TRANSFER},
    {"replacecall", SIP_E_JOINT_STATUS_REPLACE_CALL},
    {"joinmsconf", SIP_E_JOINT_STATUS_JOIN_MS_CONF},
    {"reportcaps", SIP_E_JOINT_STATUS_REPORT_CAPS},
};

// By SipJointAnswer.
constexpr int32_t kAnswerStatuses[] = {kSipStatusOk, kSipStatusNotAcceptable, kSipStatusBusyHere, kSipStatusBadRequest};

bool SkipPrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

uint32_t ReadNumber(std::string_view value, SipJointCmd& command) {
  const size_t plus = value.find('+');
  if (plus == std::string_view::npos) return kOk;
  const std::string_view number = value.substr(plus + 1, value.find_first_of("\r\n", plus) - plus - 1);
  if (!std::all_of(number.begin(), number.end(),
                   [](char c) { return IsAsciiAlnum(c) || c == '*' || c == '#' || c == '+'; })) {
    APP_LOG_ERROR("Invalid Call Num.");
    return kFailed;
  }
  if (command.ulCmd == SIP_E_JOINT_CMD_UNKNOWN) {
    APP_LOG_ERROR("Joint the num in the info body is wrong.");
    return kFailed;
  }
  CopyText(command.acNumber, number);
  command.ulNumberLen = static_cast<uint32_t>(TextOf(command.acNumber).size());
  return kOk;
}

// The host wants the markup too, so this is taken from the text.
void ReadService(std::string_view body, SipJointCmd& command) {
  constexpr std::string_view kOpening = "<service>";
  const size_t start = body.find(kOpening);
  const size_t end = body.find("</service>", start);
  if (end == std::string_view::npos) {
    APP_LOG_ERROR("service node not found!");
    return;
  }
  CopyText(command.acService, body.substr(start + kOpening.size(), end - start - kOpening.size()));
  if (command.acService[0] == '\0') APP_LOG_ERROR("service node is null!");
}

// Stops at the first one that is missing.
void ReadChain(const XmlFields& root, std::initializer_list<std::pair<const char*, std::span<char>>> fields) {
  for (const auto& [path, field] : fields) {
    if (!root.Has(path)) {
      APP_LOG_WARNING("INFO Ringing for %s is empty, err[%u]", path, kFailed);
      return;
    }
    root.Read(path, field);
  }
}

void sipDimJointInfoExtraBodyProcess(const XmlFields& root, std::string_view body, SipJointCmd& command) {
  switch (command.ulCmd) {
    case SIP_E_JOINT_STATUS_RINGING:
      return ReadChain(root, {{"confid", command.aszConfId},
                              {"conftype", command.acConfType},
                              {"groupuri", command.acGroupUri},
                              {"zarvoxconfinfo", command.acZarvoxConfInfo}});
    case SIP_E_JOINT_STATUS_JOIN_MS_CONF:
      ReadChain(root, {{"confid", command.aszConfId}, {"conftype", command.acConfType}});
      if (root.Node("confid").Text() == command.aszConfId) return;
      APP_LOG_ERROR("pstJointCmd->aszConfId is too long");
      command.aszConfId[0] = '\0';
      return;
    case SIP_E_JOINT_CMD_SYNC_IPT_SERVICE: return ReadService(body, command);
    case SIP_E_JOINT_CMD_AUDIO_CALL:
    case SIP_E_JOINT_CMD_VIDEO_CALL:
      if (!root.Has("confinfo.conferenceid")) APP_LOG_WARNING("get confid fail, err[%u]", kFailed);
      if (!root.Has("confinfo.cp")) APP_LOG_WARNING("get conf cp fail, err[%u]", kFailed);
      root.Read("confinfo.conferenceid", command.aszConfId);
      return root.Read("confinfo.cp", command.acConfCp);
  }
}

// The body has several top-level elements. Its texts stay out of the log: a number may be a PIN.
uint32_t sipDimJointInfoBodyProcess(const std::string& body, SipJointCmd& command) {
  XmlDocument document;
  if (document.Parse("<root>" + body + "</root>") != kOk) {
    APP_LOG_ERROR("XML parse fail.");
    return kFailed;
  }
  const XmlFields root = document.Root();
  const bool isCommand = root.Has("cmd");
  std::string_view value = root.Node(isCommand ? "cmd" : "status").Text();
  if (!SkipPrefix(value, "key=") && !SkipPrefix(value, "action=")) {
    APP_LOG_ERROR("Error  Joint xml info.");
    return kFailed;
  }

  const auto keywords = isCommand ? std::span<const Keyword>(kCommands) : kStatuses;
  const auto match = std::find_if(keywords.begin(), keywords.end(),
                                  [value](const Keyword& one) { return value.starts_with(one.strText); });
  command.ulCmd = match != keywords.end() ? match->enCode : SIP_E_JOINT_CMD_UNKNOWN;
  if (match == keywords.end()) APP_LOG_ERROR("Unkown Joint Cmd string");
  SIP_TRY(ReadNumber(value, command));
  sipDimJointInfoExtraBodyProcess(root, body, command);

  const XmlNode callIdNode = root.Node(root.Has("callID") ? "callID" : "callid");
  if (!callIdNode) APP_LOG_WARNING("XML parse fail, no cmd node!! err[%u]", kFailed);
  std::string_view callId = callIdNode.Text();
  SkipPrefix(callId, "callid=");
  command.ulCallId = XmlDecimal(callId);
  return kOk;
}

uint32_t GiveCommandToHost(SipManager& manager, const std::string& body) {
  SipJointCmd command{.ulConnectionId = manager.ulId};
  SIP_TRY(sipDimJointInfoBodyProcess(body, command));
  if (command.ulCmd == SIP_E_JOINT_CMD_START_JOINT)
    SipMngGetUserFromURI(command.acPeerUser, manager.stRemoteEnd.WireText());
  if (command.ulCmd == SIP_E_JOINT_CMD_STOP_JOINT) command.ulCmdParam = SIP_D_JOINT_STOPPED_BY_PEER;

  manager.stDimManager.ulAutoResponse.reset();
  const uint32_t result = SipMngJointCmdNotification(manager.ulId, command);
  if (result != kOk) APP_LOG_ERROR("SipMngJointCmdNotification fail, Error = %u", result);
  return result;
}

uint32_t ProcessBody(SipManager& manager, const std::string& body) {
  switch (XmlGetCmdBodyKind(body).value_or(XmlCmdBodyKind::Other)) {
    case XmlCmdBodyKind::Joint: return GiveCommandToHost(manager, body);
    case XmlCmdBodyKind::VideoSdp: return kOk;
    case XmlCmdBodyKind::ConferenceJoint:
      if (SipMngXmlAttrProc(manager.ulId, body) == kOk) return kOk;
      APP_LOG_ERROR("linkage return 400 error! not support cmd");
      return SIP_E_ERR_PARAM;
    default: return kXmlUnknownCommand;
  }
}

}  // namespace

uint32_t SipDimPorcessJointInfo(SipManager& manager, const std::string& body) {
  APP_LOG_DEBUG("It's a linkage Info!!");
  const uint32_t id = manager.ulId;
  const uint32_t result = ProcessBody(manager, body);
  if (result == kOk) return kOk;
  APP_LOG_ERROR("sipDimJointInfoBodyProcess: infobody process failed, Error = %#x", result);
  if (manager.ulId == id) manager.stDimManager.ulAutoResponse = kSipStatusBadRequest;
  return result;
}

uint32_t SIP_JointCmdInfoResponse(uint32_t ulConnectionId, uint32_t enAnswer) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  SipManager* manager = SipMngFind(ulConnectionId, SipMngType::OutOfDialog);
  if (manager == nullptr || !SipDimAwaitsAnswer(*manager)) {
    APP_LOG_ERROR("ulConnectionId[id=0x%x] is invalid!", ulConnectionId);
    return SIP_E_ERR_NO_CONNECTION;
  }
  if (enAnswer >= std::size(kAnswerStatuses)) {
    APP_LOG_ERROR("param error!");
    return kFailed;
  }
  return SipDimResponse(*manager, kAnswerStatuses[enAnswer]);
}
HOST_CATCH
