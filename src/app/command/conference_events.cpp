// The commands of conference servers ("inf", "mcml", "client_control") and of the linked device ("confjoint").

#include <ucsip/commands.h>
#include <ucsip/conference_param.h>

#include <array>

#include "app/command/received.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/text.h"

static_assert(sizeof(SipConfAttendee) == 596 && sizeof(SipDataConfParam) == 1860 && sizeof(SipConfInfo) == 1552 &&
              sizeof(SipClientControl) == 1284);

namespace {

constexpr size_t kShort = XmlCmdAttr::kShortTextSize;
constexpr size_t kSubjectSize = 1024;
constexpr size_t kNumbersSize = 600;
constexpr size_t kLinkConfTypeSize = 32;

// The server's numbers for an attendee's role and state.
constexpr uint32_t kWireChair = 1;
constexpr uint32_t kWireOtherRole = 10;
constexpr SipAttendeeState kStateOfWire[] = {SIP_E_ATTENDEE_UNKNOWN, SIP_E_ATTENDEE_INVITING, SIP_E_ATTENDEE_FAILED,
                                             SIP_E_ATTENDEE_JOINED,  SIP_E_ATTENDEE_LEFT,     SIP_E_ATTENDEE_FAILED,
                                             SIP_E_ATTENDEE_LEFT,    SIP_E_ATTENDEE_FAILED};

// Answers to our own requests.

uint32_t ReportResult(const XmlCmdAttr& command, uint32_t result, const char* id = nullptr,
                      const char* attendee = nullptr, const char* passCode = nullptr) {
  return HostNotify(&SipCallFnS::pfnConfRequestResult, command.stManager.stDimManager.ulDimOpParam, result, id,
                    attendee, passCode);
}

uint32_t sipOnConfRandomNumberResult(const XmlCmdAttr& command) {
  return HostNotify(&SipCallFnS::pfnConfRandomNumber, command.stManager.stDimManager.ulDimOpParam,
                    command.Text("rdes").c_str());
}

uint32_t HasResult(const XmlFields& root) { return root.Has("res") || root.Has("rdes") ? kOk : kXmlRefused; }

uint32_t sipOnConfReqResult(const XmlCmdAttr& command) {
  return ReportResult(command, command.Number("res", command.Number("rdes", 0)));
}

uint32_t sipOnServerConfCreateResult(const XmlCmdAttr& command) {
  return ReportResult(command, command.Result(), command.ConfId().c_str(), nullptr,
                      command.Text("passcode", kShort).c_str());
}

uint32_t OnConferenceResult(const XmlCmdAttr& command) {
  return ReportResult(command, command.Result(), command.ConfId().c_str());
}

uint32_t OnAttendeeResult(const XmlCmdAttr& command) {
  return ReportResult(command, command.Result(), command.ConfId().c_str(), command.UserPart("attendee").c_str());
}

constexpr auto sipOnServerConfAddResult = OnConferenceResult;
constexpr auto sipOnServerConfEndResult = OnConferenceResult;
constexpr auto sipOnServerConfDropResult = OnAttendeeResult;
constexpr auto sipOnServerConfModifyResult = OnAttendeeResult;

uint32_t sipOnServerConfMergeSplitResult(const XmlCmdAttr& command) { return ReportResult(command, command.Result()); }

// Notices about a running conference.

uint32_t ReportMember(const XmlCmdAttr& command, SipConfMemberEvent event, std::string_view element,
                      bool isCommand2030 = false) {
  return HostNotify(&SipCallFnS::pfnConfMemberEvent, command.stManager.Line(), command.ConfId().c_str(), event,
                    command.UserPart(element).c_str(), 0, isCommand2030);
}

template <SipConfMemberEvent Success, SipConfMemberEvent Failure = Success, bool IsCommand2030 = false>
uint32_t OnMemberEvent(const XmlCmdAttr& command) {
  return ReportMember(command, command.Result() == 0 ? Success : Failure, "attendee", IsCommand2030);
}

constexpr auto sipOnInfCmd2030 = OnMemberEvent<SIP_E_CONF_MEMBER_JOINED, SIP_E_CONF_MEMBER_JOIN_FAILED, true>;
constexpr auto sipOnInfCmd2031 = OnMemberEvent<SIP_E_CONF_MEMBER_JOINED, SIP_E_CONF_MEMBER_JOIN_FAILED>;
constexpr auto sipOnInfCmd2034 = OnMemberEvent<SIP_E_CONF_MEMBER_LEFT>;
constexpr auto sipOnInfCmd2055 = OnMemberEvent<SIP_E_CONF_MEMBER_MERGED, SIP_E_CONF_MEMBER_MERGE_FAILED>;
constexpr auto sipOnInfCmd2057 = OnMemberEvent<SIP_E_CONF_MEMBER_LEFT>;

uint32_t sipOnInfCmd2035(const XmlCmdAttr& command) {
  return ReportMember(command, SIP_E_CONF_MEMBER_INVITED, "attendeenum");
}

void ReadAttendee(const XmlFields& entry, SipConfAttendee& attendee) {
  CopyText(attendee.aszNumber, entry.UserPart("number"));
  CopyText(attendee.aszFullNumber, entry.UserPart("full-number"));
  const uint32_t role = entry.Number("role", 0);
  if (role == kWireChair) attendee.enRole = SIP_E_ROLE_CHAIR;
  if (role == kWireOtherRole) attendee.enRole = SIP_E_ROLE_OTHER;
  const uint32_t state = entry.Number("state", 0);
  attendee.enState = state < std::size(kStateOfWire) ? kStateOfWire[state] : SIP_E_ATTENDEE_UNKNOWN;
  attendee.bMuted = entry.Number("audioright", 1) == 0;
}

uint32_t sipOnServerConfInfoNotify(const XmlCmdAttr& command) {
  std::array<SipConfAttendee, SIP_D_MAX_LISTED_ATTENDEES> attendees{};
  uint32_t count = 0;
  for (const XmlNode entry : command.Node("attendeelist").Children("attendee")) {
    if (count < attendees.size()) ReadAttendee(entry, attendees[count++]);
  }
  return HostNotify(&SipCallFnS::pfnConfAttendeeList, command.stManager.Line(), command.stManager.ulAppId,
                    command.ConfId().c_str(), command.Text("sbj", kSubjectSize).c_str(), count, attendees.data());
}

SipConfParam ReadConference(const XmlCmdAttr& command) {
  SipConfParam conference{.bIsFocus = 1};
  CopyText(conference.acConfType, command.Text("conftype", kShort));
  CopyText(conference.acConfUri, command.ConfId());
  command.Read("groupuri", conference.acConfGroupUri);
  return conference;
}

uint32_t sipOnServerConfTransNotify(const XmlCmdAttr& command) {
  SipConfParam conference = ReadConference(command);
  conference.bFromCommand = 1;
  const SipManager& manager = command.stManager;
  return HostNotify(&SipCallFnS::pfnConfParameters, manager.Line(), manager.ulAppId, manager.ulId, &conference);
}

uint32_t HostHasItsKey(const XmlFields& root) {
  return root.Number("attendeetype", 0) != SIP_D_DATA_CONF_HOST || root.Has("hostkey") ? kOk : kXmlMissingElement;
}

uint32_t sipOnBeTransferToDataConf(const XmlCmdAttr& command) {
  APP_LOG_DEBUG("SIP_E_MSG_CMD_EVENT_CONF_MUTILMEDIACONF IN");
  SipDataConfParam conference{.ulAttendeeType = command.Number("attendeetype", 0)};
  command.Read("id", conference.aszConfId);
  command.Read("conftype", conference.aszConfType);
  CopyText(conference.aszAttendeeNum, command.UserPart("attendeenum", sizeof conference.aszAttendeeNum));
  command.Read("dataconfurl", conference.aszDataConfUrl);
  command.Read("token", conference.aszToken);
  command.Read("timestamp", conference.aszTimeStamp);
  command.Read("siteid", conference.aszSiteId);
  command.Read("MCUIntegration", conference.aszMcuIntegration);
  command.Read("hostkey", conference.aszHostKey);

  const SipDataConfParam copy = conference;
  return HostNotify(&SipCallFnS::pfnTransferToDataConf, command.stManager.Line(), &conference, &copy);
}

SipConfInfo ReadMcml(const XmlFields& mcml) {
  SipConfInfo info{.bAddDataConf = 1, .bEnableData = 1, .ulDualStream = mcml.Number("unattachedDataConf", 0)};
  CopyText(info.aszConfId, mcml.Text("id", kShort));
  mcml.Read("dataTmpToken", info.aszDataTmpToken);
  mcml.Read("confURL", info.aszConfUrl);
  mcml.Read("dataConfURL", info.aszDataConfUrl);
  if (mcml.Text("cmd") == "InformConferenceInfo") {
    info.bAddDataConf = 0;
    info.bEnableData = mcml.Text("enableData") == "true";
    mcml.Read(mcml.Text("password").empty() ? "Password" : "password", info.aszPassword);
    mcml.Read("token", info.aszToken);
  }
  if (mcml.Text("unattachedDataConf") == "true") {
    info.bUnattached = 1;
    info.ulDualStream = mcml.Text("desktopSharingMode") == "DualStream";
  }
  return info;
}

uint32_t sipOnZarvoxConfInfNotify(const XmlCmdAttr& command) {
  const SipConfInfo info = ReadMcml(command);
  return HostNotify(&SipCallFnS::pfnConfInfo, command.stManager.ulAppId, &info, command.pcText);
}

uint32_t sipOnClientControlNotify(const XmlCmdAttr& command) {
  SipClientControl control{.ulErrorNo = command.Number("query.result.errorno", 1)};
  command.Read("query.result.description", control.aszDescription);
  command.Read("query.credential.url", control.aszUrl);
  command.Read("query.credential.conference-id", control.aszConferenceId);
  command.Read("query.credential.terminal-id", control.aszTerminalId);
  command.Read("query.credential.pwd", control.aszPassword);
  HostNotify(&SipCallFnS::pfnClientControl, command.stManager.ulAppId, &control);
  return kOk;
}

// The linked device.

uint32_t IsReferResult(const XmlFields& root) {
  return root.Text("status") == "referresult" ? kOk : kXmlUnknownCommand;
}

uint32_t sipOnLinkageReferResult(const XmlCmdAttr& command) {
  HostNotify(&SipCallFnS::pfnLinkageReferResult, command.stManager.ulAppId, command.Number("callid", 1),
             command.Number("transfertocallid", 1));
  return kOk;
}

uint32_t sipOnLinkConfCreateResult(const XmlCmdAttr& command) {
  const std::string type = command.Text("conftype", kLinkConfTypeSize);
  APP_LOG_DEBUG("conftype = %s", type.c_str());
  HostNotify(&SipCallFnS::pfnLinkConfCreated, command.stManager.Line(), command.ConfId().c_str(),
             command.Text("conf-code", kShort).c_str(), command.Result(), type.c_str());
  return kOk;
}

uint32_t sipOnLinkageToConfNotify(const XmlCmdAttr& command) {
  char numbers[kNumbersSize] = {};
  command.Read("nums", numbers);
  HostNotify(&SipCallFnS::pfnLinkageToConf, command.Number("toconf", 1), command.Number("callid", 1), numbers,
             sizeof numbers);
  return kOk;
}

uint32_t sipOnLinkageBeTransToConf(const XmlCmdAttr& command) {
  const SipConfParam conference = ReadConference(command);
  return HostNotify(&SipCallFnS::pfnLinkageCallToConf, command.Number("callID", 0), &conference);
}

// Without its mcml document it is no command that we know.
uint32_t HasMcml(const XmlFields& root) { return root.Has("body.mcml") ? kOk : kXmlUnknownCommand; }

uint32_t sipOnLinkageZarvoxConfInfNotify(const XmlCmdAttr& command) {
  const SipConfInfo info = ReadMcml(command.Node("body.mcml"));
  return HostNotify(&SipCallFnS::pfnLinkageConfInfo, command.Number("callid", 1), &info);
}

const XmlCommand kCommands[] = {
    {"inf", "1021", sipOnConfRandomNumberResult, {"rdes"}},
    {"inf", "1022", sipOnConfReqResult, {}, HasResult},
    {"inf", "2002", sipOnServerConfCreateResult},
    {"inf", "2006", sipOnServerConfAddResult},
    {"inf", "2008", sipOnServerConfDropResult},
    {"inf", "2010", sipOnServerConfEndResult, {"id"}},
    {"inf", "2020", sipOnServerConfModifyResult},
    {"inf", "2023", sipOnBeTransferToDataConf, {"id", "conftype", "attendeenum", "dataconfurl"}, HostHasItsKey},
    {"inf", "2025", sipOnServerConfInfoNotify},
    {"inf", "2030", sipOnInfCmd2030},
    {"inf", "2031", sipOnInfCmd2031},
    {"inf", "2034", sipOnInfCmd2034},
    {"inf", "2035", sipOnInfCmd2035, {"id", "attendeenum"}},
    {"inf", "2052", sipOnServerConfMergeSplitResult},
    {"inf", "2054", sipOnServerConfMergeSplitResult},
    {"inf", "2055", sipOnInfCmd2055},
    {"inf", "2057", sipOnInfCmd2057},
    {"inf", "5000", sipOnServerConfTransNotify, {"id"}},
    {"mcml", "InformConferenceInfo", sipOnZarvoxConfInfNotify},
    {"mcml", "AddDataConf", sipOnZarvoxConfInfNotify},
    {"client_control", "", sipOnClientControlNotify},
    {"confjoint", "", sipOnLinkageReferResult, {}, IsReferResult},
    {"confjoint", "2001", sipOnLinkageToConfNotify},
    {"confjoint", "2002", sipOnLinkConfCreateResult, {"id"}},
    {"confjoint", "5000", sipOnLinkageBeTransToConf, {"id"}},
    {"confjoint", "8000", sipOnLinkageZarvoxConfInfNotify, {}, HasMcml},
};

}  // namespace

std::span<const XmlCommand> XmlConferenceCommands() { return kCommands; }
