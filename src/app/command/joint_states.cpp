// The states and commands that the host sends to the paired device. Their bodies are written by hand: they have
// several top-level elements, and the devices expect these very line ends.

#include <ucsip/joint.h>

#include <optional>

#include "app/core/life_cycle.h"
#include "app/core/targets.h"
#include "app/core/uri_text.h"
#include "app/out_of_dialog/machine.h"
#include "app/out_of_dialog/operations.h"
#include "app/out_of_dialog/sending.h"
#include "host/log.h"
#include "platform/util/format.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "platform/xml/xml.h"

namespace {

using Info = SipJointStateInfo;
using Body = std::optional<std::string>;

constexpr size_t kBodySize = 1024;
constexpr uint32_t kLastInfoType = 61;
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string Text(std::span<const char> field) { return XmlEscape(TextOf(field)); }
std::string Inline(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">";
}
std::string Block(const std::string& name, const std::string& text) {
  return Inline(name, "\r\n" + text + "\r\n") + "\r\n";
}
std::string CallId(const Info& info) { return "callid=" + std::to_string(info.ulCallId); }

Body Status(const Info&, const std::string& action) { return kDeclaration + Block("status", action); }

Body CallStatus(const Info& info, const std::string& action) {
  return *Status(info, action) + Block("callID", CallId(info));
}

Body Established(const Info& info, const std::string& action) {
  if (info.enRole != SIP_E_JOINT_ROLE_CALLER && info.enRole != SIP_E_JOINT_ROLE_CALLEE) return "";
  const char* tag = info.enRole == SIP_E_JOINT_ROLE_CALLER ? "tag=caller" : "tag=callee";
  return *Status(info, action) + Block("calltag", tag) + Block("callID", CallId(info));
}

Body Ringing(const Info& info, const std::string& action) {
  return *CallStatus(info, action) + Block("confid", Text(info.acConfId)) + Block("groupuri", Text(info.acGroupUri)) +
         Inline("conftype", Text(info.acConfType)) + Inline("zarvoxconfinfo", Text(info.acZarvoxConfInfo));
}

Body UpdatedNumber(const Info& info, const std::string& action) {
  return *CallStatus(info, action) + Block("sip", Text(info.acSipUri)) + Block("tel", Text(info.acSecondNumber));
}

Body Capabilities(const Info& info, const std::string& action) {
  return *Status(info, action) + Block("caps", "hasvideo=1");
}

Body JoinedConference(const Info& info, const std::string& action) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + Block("status", action) + Block("callid", CallId(info)) +
         Block("conftype", Text(info.acConfType)) + Block("confid", Text(info.acConfId));
}

std::string Command(const std::string& action) { return kDeclaration + Block("cmd", action); }

Body CommandWithExtra(const Info& info, const std::string& action) {
  return Command(action).append(TextOrEmpty(info.pcExtra));
}

Body CallCommand(const Info& info, const std::string& action) {
  return Command(action) + Block("callID", std::to_string(info.ulCallId));
}

Body MissedCalls(const Info&, const std::string& action) { return Command(action) + Inline("record", "all"); }

Body Service(const Info& info, const std::string& action) {
  return Command(action) + Inline("service", std::string(TextOf(info.acService)));
}

Body ConferenceInfo(const Info& info, const std::string&) {
  if (info.pcExtra == nullptr) return "";
  return kDeclaration + FormatText("<confjoint>\n<cmd>8000</cmd><callid>%u</callid>\n<body>%s</body>\n</confjoint>",
                                   info.ulCallId, info.pcExtra);
}

Body ConferenceCreated(const Info& info, const std::string&) {
  std::string children = Inline("cmd", "2002") + Inline("id", Text(info.acSecondNumber)) +
                         Inline("callid", std::to_string(info.ulCallId)) + Inline("res", std::to_string(info.ulResult));
  if (info.pcExtra != nullptr) children += Inline("conftype", XmlEscape(info.pcExtra));
  if (info.pcExtra != nullptr || info.acConfCode[0] != '\0') children += Inline("conf-code", Text(info.acConfCode));
  return kDeclaration + Inline("confjoint", children);
}

// "name=value" lines. Nothing for a value that would begin a line of its own.
Body Lines(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string body;
  for (const auto& [name, value] : pairs) {
    if (value.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    body.append(name).append("=").append(value).append("\r\n");
  }
  return body;
}

Body TaGetUser(const Info& info, const std::string&) {
  const std::string_view target = TextOf(info.acTarget);
  return Lines({{"cmd-type", "104"},
                {"caller-number", target},
                {"service-type", "0"},
                {"call-id", "SIPAPP_TA_CMD_GET_TAUSER_REQ-1"},
                {"call-state", "0"},
                {"ta-eid", target}});
}

Body TaCall(const Info& info, const std::string&) {
  return Lines({{"cmd-type", "106"},
                {"call-state", "0"},
                {"service-type", "0"},
                {"reason-code", "0"},
                {"caller-number", TextOf(info.acSecondNumber)},
                {"callee-number", TextOf(info.acNumber)},
                {"ta-eid", ""},
                {"call-id", "0"}});
}

Body TaCallResult(const Info& info, const std::string&) {
  const bool both = info.ulResult == SIP_D_JOINT_TA_RESULT_BOTH_PARTIES;
  return Lines({{"cmd-type", both ? "113" : "114"},
                {"service-type", "0"},
                {"caller-number", TextOf(both ? info.acSecondNumber : info.acNumber)},
                {"callee-number", TextOf(info.acNumber)},
                {"ta-eid", ""},
                {"call-id", std::to_string(info.ulCallId)}});
}

Body TaQuery(const Info&, const std::string&) { return Lines({{"cmd-type", "280"}}); }

// How the record's number follows the action. AfterPlus is optional too.
enum class NumberUse { Optional, AfterPlus, Required };

struct Form {
  SipJointInfoType enType;
  const char* pcAction;
  NumberUse enNumber;
  Body (*pfnWrite)(const Info& info, const std::string& action);
};

constexpr Form kForms[] = {
    {SIP_E_JOINT_INFO_OFF_HOOK, "action=offhook", NumberUse::Optional, CallStatus},
    {SIP_E_JOINT_INFO_ON_HOOK, "action=onhook", NumberUse::AfterPlus, CallStatus},
    {SIP_E_JOINT_INFO_OUTGOING, "action=outgoing+", NumberUse::Required, CallStatus},
    {SIP_E_JOINT_INFO_ESTABLISHED, "action=established", NumberUse::AfterPlus, Established},
    {SIP_E_JOINT_INFO_HOLD, "action=hold", NumberUse::AfterPlus, CallStatus},
    {SIP_E_JOINT_INFO_BE_HOLD, "action=behold", NumberUse::AfterPlus, CallStatus},
    {SIP_E_JOINT_INFO_UNHOLD, "action=unhold", NumberUse::AfterPlus, CallStatus},
    {SIP_E_JOINT_INFO_CANCEL_BE_HOLD, "action=cancelbehold", NumberUse::AfterPlus, CallStatus},
    {SIP_E_JOINT_INFO_BLIND_TRANSFER, "action=blindtransfer+", NumberUse::Required, CallStatus},
    {SIP_E_JOINT_INFO_ATTEND_TRANSFER, "action=attendtransfer+", NumberUse::Required, CallStatus},
    {SIP_E_JOINT_INFO_ONLINE, "action=online", NumberUse::Optional, Status},
    {SIP_E_JOINT_INFO_REPLACE_CALL, "action=replacecall+", NumberUse::Optional, CallStatus},
    {SIP_E_JOINT_INFO_CONFERENCE, "action=conference", NumberUse::Optional, CallStatus},
    {SIP_E_JOINT_INFO_DIVERTED, "action=diverted+", NumberUse::Required, CallStatus},
    {SIP_E_JOINT_INFO_STOP_JOINT, "key=stopjoint", NumberUse::Optional, CommandWithExtra},
    {SIP_E_JOINT_INFO_RINGING, "action=ringing+", NumberUse::Required, Ringing},
    {SIP_E_JOINT_INFO_UPDATE_NUMBER, "action=updatenumber", NumberUse::Optional, UpdatedNumber},
    {SIP_E_JOINT_INFO_SYNC_MISSED_CALL, "key=syncmissedcall", NumberUse::Optional, MissedCalls},
    {SIP_E_JOINT_INFO_END_CONFERENCE, "action=endconference", NumberUse::Optional, Status},
    {SIP_E_JOINT_INFO_JOIN_MS_CONF, "key=joinmsconf", NumberUse::Optional, JoinedConference},
    {SIP_E_JOINT_INFO_REPORT_CAPS, "action=reportcaps", NumberUse::Optional, Capabilities},
    {SIP_E_JOINT_INFO_SYNC_IPT_SERVICE, "key=synciptservice", NumberUse::Optional, Service},
    {SIP_E_JOINT_INFO_CONF_INFO, "", NumberUse::Optional, ConferenceInfo},
    {SIP_E_JOINT_INFO_TA_GET_USER, "", NumberUse::Optional, TaGetUser},
    {SIP_E_JOINT_INFO_TA_CALL, "", NumberUse::Optional, TaCall},
    {SIP_E_JOINT_INFO_TA_CALL_RESULT, "", NumberUse::Optional, TaCallResult},
    {SIP_E_PC_JOINT_INFO_START_JOINT, "key=startjoint", NumberUse::Optional, CommandWithExtra},
    {SIP_E_PC_JOINT_INFO_STOP_JOINT, "key=stopjoint", NumberUse::Optional, CommandWithExtra},
    {SIP_E_PC_JOINT_INFO_SPEAKER, "key=SPEAKER", NumberUse::Optional, CallCommand},
    {SIP_E_PC_JOINT_INFO_HANG_UP, "key=X", NumberUse::Optional, CallCommand},
    {SIP_E_PC_JOINT_INFO_AUDIO_CALL, "key=audiocall+", NumberUse::Required, CommandWithExtra},
    {SIP_E_PC_JOINT_INFO_VIDEO_CALL, "key=videocall+", NumberUse::Required, CommandWithExtra},
    {SIP_E_PC_JOINT_INFO_HOLD, "key=hold+", NumberUse::Required, CallCommand},
    {SIP_E_PC_JOINT_INFO_UNHOLD, "key=unhold+", NumberUse::Required, CallCommand},
    {SIP_E_PC_JOINT_INFO_DIVERT, "key=diverted+", NumberUse::Required, CallCommand},
    {SIP_E_PC_JOINT_INFO_BLIND_TRANSFER, "key=blindtransfer+", NumberUse::Required, CallCommand},
    {SIP_E_PC_JOINT_INFO_ATTEND_TRANSFER, "key=blindtransfer+", NumberUse::Required, CallCommand},
    {SIP_E_PC_JOINT_INFO_TA_QUERY, "", NumberUse::Optional, TaQuery},
    {SIP_E_PC_JOINT_INFO_UP_TO_CONFERENCE, "key=uptoconference", NumberUse::Optional, CallCommand},
    {SIP_E_PC_JOINT_INFO_CONF_CREATED, "", NumberUse::Optional, ConferenceCreated},
    {SIP_E_PC_JOINT_INFO_DTMF, "key=dtmf+", NumberUse::Required, CallCommand},
};

Body WriteForm(const Form& form, const Info& info) {
  std::string action = form.pcAction;
  if (info.ulNumberLen != 0) {
    action.append(form.enNumber == NumberUse::AfterPlus ? "+" : "").append(Text(info.acNumber));
  } else if (form.enNumber == NumberUse::Required) {
    APP_LOG_ERROR("%s", form.enType == SIP_E_JOINT_INFO_RINGING ? "the call number is null!!" : "no input num");
    return std::nullopt;
  }
  Body body = form.pfnWrite(info, action);
  if (!body || body->size() < kBodySize) return body;
  APP_LOG_ERROR("BUFFER IS NOT ENOUGH %s", form.pcAction);
  return std::nullopt;
}

Body SipCreatJointInfoBody(const Info& info, uint32_t type) {
  if (type == SIP_E_PC_JOINT_INFO_START_JOINT) APP_LOG_DEBUG("SIP_E_PC_JOINT_INFO_START_JOINT");
  if (type == SIP_E_PC_JOINT_INFO_STOP_JOINT) APP_LOG_DEBUG("SIP_E_PC_JOINT_INFO_STOP_JOINT");
  for (const Form& form : kForms) {
    if (form.enType == type) return WriteForm(form, info);
  }
  APP_LOG_ERROR("unkown info type %u", type);
  return std::nullopt;
}

uint32_t MakeTarget(const SipManager& registration, const Info& info, uint32_t type, SipUriInfo& target) {
  std::string address(TextOf(info.acTarget));
  if (!ContainsText(address, "@"))
    address += "@" + SipMngUriHost(TextOf(registration.stAccount.astServer[registration.ucSvrIndex].szDomain));
  if (type == SIP_E_PC_JOINT_INFO_START_JOINT) address += ";linkage=start";
  const uint32_t result = SipMngGenTarget(registration.Line(), address, target);
  if (result != kOk) APP_LOG_ERROR("SipMngTargetValidityDisposal [%s] faild!", address.c_str());
  return result;
}

std::shared_ptr<SipJointStateCopy> CopyOf(const Info& info) {
  auto copy = std::make_shared<SipJointStateCopy>(SipJointStateCopy{info, std::string(TextOrEmpty(info.pcExtra))});
  if (info.pcExtra != nullptr) copy->stInfo.pcExtra = copy->strExtra.c_str();
  return copy;
}

uint32_t SipJointStateNotify(const SipManager& registration, uint32_t type, const Info& info) {
  SipUriInfo target{.enUserType = registration.stSgnMnr.enUserType};
  SIP_TRY(MakeTarget(registration, info, type, target));
  Body body = SipCreatJointInfoBody(info, type);
  if (!body) {
    APP_LOG_ERROR("SipCreatJointInfoBody [%s] faild!", target.aszURI);
    return kFailed;
  }
  SipManager* manager = SipDimNewRequest(registration, SipMethodType::Info, SipDimOpType{type}, std::move(*body));
  if (manager == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager dim faild!");
    return kFailed;
  }
  manager->stRemoteEnd = target;
  manager->ulAppId = info.ulAppId;
  manager->stDimManager.pstJointStateCopy = CopyOf(info);
  return SipDimStartRequest(*manager);
}

}  // namespace

uint32_t SIP_JointStateNotify(uint32_t enType, const SipJointStateInfo* pstInfo, uint32_t* pulRegId) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  if (pstInfo == nullptr || enType == 0 || enType > kLastInfoType) {
    APP_LOG_ERROR("invalid parameter!");
    return SIP_E_ERR_PARAM;
  }
  if (pstInfo->ulSipAccountID >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("pstJointStateInfo->ulSipAccountID[id=0x%x] is invalid!", pstInfo->ulSipAccountID);
    return SIP_E_ERR_PARAM;
  }
  const SipManager* registration = SipDimRegistrationOf(pstInfo->ulSipAccountID);
  if (registration == nullptr) return SIP_E_ERR_NOT_REGISTERED;
  if (pulRegId != nullptr) *pulRegId = registration->ulId;
  return SipJointStateNotify(*registration, enType, *pstInfo);
}
HOST_CATCH
