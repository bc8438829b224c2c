// The host's requests to conference servers, as MESSAGE, and to the linked device, as INFO.

#include <ucsip/conference.h>

#include "app/command/encoders.h"
#include "app/core/global.h"
#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "app/core/targets.h"
#include "app/out_of_dialog/machine.h"
#include "app/out_of_dialog/sending.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

using enum SipDimOpType;

// Room for a list with its terminator: the create command names its first attendee only.
constexpr size_t kAttendeeListSize = 7680;
constexpr size_t kFirstAttendeeSize = 256;
constexpr char kDefaultSubject[] = "ZGVmYXVsdA==";  // "default" in base64.

// Which of the record's attendees a command names.
enum class Attendees { Nobody, One, ListOfOne, List, OptionalList };

struct Operation {
  SipDimOpType enType;
  XmlCmdType enCommand;
  Attendees enAttendees = Attendees::Nobody;
};

constexpr Operation kOperations[] = {
    {RandomNumber, XmlCmdType::RandomNumber},
    {CreateConference, XmlCmdType::CreateConference, Attendees::ListOfOne},
    {AddAttendees, XmlCmdType::AddAttendees, Attendees::List},
    {DropAttendee, XmlCmdType::DropAttendee, Attendees::One},
    {ModifyAttendee, XmlCmdType::ModifyAttendee, Attendees::One},
    {MergeConference, XmlCmdType::MergeConference},
    {SplitConference, XmlCmdType::SplitConference},
    {EndConference, XmlCmdType::EndConference},
    {LinkageCreate, XmlCmdType::LinkageCreateConference, Attendees::OptionalList},
    {LinkageAdd, XmlCmdType::LinkageAddAttendees, Attendees::List},
    {LinkageDrop, XmlCmdType::LinkageDropAttendee, Attendees::One},
    {LinkageModify, XmlCmdType::LinkageModifyAttendee, Attendees::One},
    {LinkageCallToConference, XmlCmdType::LinkageCallToConference},
    {LinkageReferResult, XmlCmdType::LinkageReferResult},
};

uint32_t SipServerConfPrefixNum(uint32_t line, const char* number, std::string& full) {
  full = SipMngTargetPrefixDisposal(line, number);
  return SipMngTargetSuffixDisposal(line, full);
}

uint32_t SipServerConfMakeNumToAdd(const SipConfReqParam& param, uint32_t count, size_t room, std::string& list) {
  if (count == 0 || (count > 1 && param.ulAttendeeStride == 0)) {
    APP_LOG_ERROR("param error!");
    return SIP_E_ERR_PARAM;
  }
  for (size_t index = 0; index < count; ++index) {
    std::string number;
    if (const uint32_t result =
            SipServerConfPrefixNum(param.ulSipAccountID, param.pcAttendees + index * param.ulAttendeeStride, number);
        result != kOk) {
      APP_LOG_ERROR("SipServerConfPrefixNum fail, Error = %u", result);
      return result;
    }
    if (list.append(number).append("|1|,").size() >= room) {
      APP_LOG_ERROR("ulTmpLen > ulOutSize");
      return SIP_E_ERR_PARAM;
    }
  }
  return kOk;
}

uint32_t NameAttendees(Attendees which, const SipConfReqParam& param, std::string& text) {
  if (which == Attendees::Nobody || (which == Attendees::OptionalList && param.ulAttendeeCount == 0)) return kOk;
  if (param.pcAttendees == nullptr) return SIP_E_ERR_PARAM;
  if (which == Attendees::One) return SipServerConfPrefixNum(param.ulSipAccountID, param.pcAttendees, text);
  if (which == Attendees::ListOfOne) return SipServerConfMakeNumToAdd(param, 1, kFirstAttendeeSize, text);
  return SipServerConfMakeNumToAdd(param, param.ulAttendeeCount, kAttendeeListSize, text);
}

std::string Encode(XmlCmdType command, const SipConfReqParam& param, std::string_view attendees) {
  const bool isType14 = param.enConfType == SIP_E_CONF_TYPE_11 || param.enConfType == SIP_E_CONF_TYPE_14;
  const std::string_view subject = TextOrEmpty(param.pcSubject);
  return XmlEncodeCmdAttr(command, {.uc = TextOf(SipMngConfig().astAccount[param.ulSipAccountID].aszUcNumber),
                                    .pw = TextOrEmpty(param.pcPassword),
                                    .rdes = TextOrEmpty(param.pcRdes),
                                    .id = TextOrEmpty(param.pcConfId),
                                    .nums = attendees,
                                    .num = attendees,
                                    .sbj = subject.empty() ? kDefaultSubject : subject,
                                    .tp = isType14 ? "14" : "2",
                                    .right = std::to_string(param.ulRight),
                                    .passCode = TextOrEmpty(param.pcPassCode),
                                    .toconf = TextOrEmpty(param.pcToConf),
                                    .callid = TextOrEmpty(param.pcCallId),
                                    .transfertocallid = TextOrEmpty(param.pcToConf),
                                    .res = TextOrEmpty(param.pcResult),
                                    .conftype = TextOrEmpty(param.pcConfType),
                                    .groupuri = TextOrEmpty(param.pcGroupUri)});
}

uint32_t SipEncodeConfReqXml(SipDimOpType type, const SipConfReqParam& param, std::string& body) {
  for (const Operation& operation : kOperations) {
    if (operation.enType != type) continue;
    std::string attendees;
    SIP_TRY(NameAttendees(operation.enAttendees, param, attendees));
    body = Encode(operation.enCommand, param, attendees);
    return kOk;
  }
  APP_LOG_ERROR("parm is invalid");
  return SIP_E_ERR_PARAM;
}

const char* ServerNumber(const SipConfReqParam& param) {
  if (!TextOrEmpty(param.pcAccessNumber).empty()) {
    APP_LOG_INFO("aszTmpDstNum is %s num", param.pcAccessNumber);
    return param.pcAccessNumber;
  }
  const char* code = param.enConfType >= SIP_E_CONF_TYPE_10 && param.enConfType <= SIP_E_CONF_TYPE_12 ? "970" : "960";
  APP_LOG_DEBUG("pConfAccCode is %s", code);
  return code;
}

uint32_t SipServerConfRequest(SipDimOpType type, const SipConfReqParam* param) try {
  APP_ENTRY;
  if (param == nullptr) return kFailed;
  if (param->ulSipAccountID >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("param is error!");
    return SIP_E_ERR_PARAM;
  }
  const SipManager* registration = SipDimRegistrationOf(param->ulSipAccountID);
  if (registration == nullptr) return SIP_E_ERR_NOT_REGISTERED;
  std::string body;
  if (const uint32_t result = SipEncodeConfReqXml(type, *param, body); result != kOk) {
    APP_LOG_ERROR("get the xml body failed!![%u]", result);
    return SIP_E_ERR_PARAM;
  }

  SipUriInfo server{.enUserType = registration->stSgnMnr.enUserType};
  const char* number = ServerNumber(*param);
  if (SipMngGenTarget(param->ulSipAccountID, number, server) != kOk) {
    APP_LOG_ERROR("SipServerConfRequest aszTmpDstNum is %s not a right uri", number);
    return kFailed;
  }
  SipManager* manager = SipDimNewRequest(*registration, SipMethodType::Message, type, std::move(body));
  if (manager == nullptr) return SIP_E_ERR_NO_MANAGER;
  manager->stRemoteEnd = server;
  manager->stDimManager.ulDimOpParam = param->ulHandle;
  return SipDimStartRequest(*manager);
}
HOST_CATCH

// Only the Orv request says why its target is no good.
uint32_t SendInfo(uint32_t line, const char* target, SipDimManager request, uint32_t appId = 0) {
  SipManager* manager = SipMngAssignManager(line, SipMngType::OutOfDialog);
  if (manager == nullptr) {
    APP_LOG_ERROR("assignManager Error!!");
    return SIP_E_ERR_NO_MEMORY;
  }
  if (const uint32_t result = SipMngGenBothTarget(*manager, target); result != kOk) {
    APP_LOG_ERROR("SipMngGenBothTarget fail, Error = %u", result);
    SipMngFreeManager(*manager);
    return request.ulDimOpType == OrvRequest ? result : kFailed;
  }
  request.enMethod = SipMethodType::Info;
  manager->stDimManager = std::move(request);
  manager->ulAppId = appId;
  return SipDimStartRequest(*manager);
}

uint32_t CheckLineAndTarget(const SipConfReqParam* param) {
  if (param == nullptr || param->pcTarget == nullptr) {
    APP_LOG_ERROR("The enoptype error!");
    return SIP_E_ERR_PARAM;
  }
  if (param->ulSipAccountID >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("pstReqParam->ulSipAccountID[id=0x%x] is invalid!", param->ulSipAccountID);
    return SIP_E_ERR_PARAM;
  }
  return kOk;
}

uint32_t SipLinkAgeConfRequest(SipDimOpType type, const SipConfReqParam* param) try {
  APP_ENTRY;
  SIP_TRY(CheckLineAndTarget(param));
  SipDimManager request = {.ulDimOpType = type, .ulDimOpParam = param->ulHandle};
  if (const uint32_t result = SipEncodeConfReqXml(type, *param, request.pcBody); result != kOk) {
    APP_LOG_ERROR("encode xml failed [%u]", result);
    return SIP_E_ERR_PARAM;
  }
  return SendInfo(param->ulSipAccountID, param->pcTarget, std::move(request));
}
HOST_CATCH

}  // namespace

uint32_t SIP_ReqServerConfRandomNumber(uint32_t ulHandle, uint32_t ulLineId) {
  const SipConfReqParam param = {.ulHandle = ulHandle, .ulSipAccountID = ulLineId};
  return SipServerConfRequest(RandomNumber, &param);
}

uint32_t SIP_CreateServerConf(const SipConfReqParam* pstParam) {
  return SipServerConfRequest(CreateConference, pstParam);
}
uint32_t SIP_AddServerConfAttendee(const SipConfReqParam* pstParam) {
  return SipServerConfRequest(AddAttendees, pstParam);
}
uint32_t SIP_DropServerConfAttendee(const SipConfReqParam* pstParam) {
  return SipServerConfRequest(DropAttendee, pstParam);
}
uint32_t SIP_ModifyServerConfAttendee(const SipConfReqParam* pstParam) {
  return SipServerConfRequest(ModifyAttendee, pstParam);
}
uint32_t SIP_ReqServerConfMergerConf(const SipConfReqParam* pstParam) {
  return SipServerConfRequest(MergeConference, pstParam);
}
uint32_t SIP_ReqServerConfSplitConf(const SipConfReqParam* pstParam) {
  return SipServerConfRequest(SplitConference, pstParam);
}
uint32_t SIP_EndServerConf(const SipConfReqParam* pstParam) { return SipServerConfRequest(EndConference, pstParam); }

uint32_t SIP_CreateLinkAgeConf(const SipConfReqParam* pstParam) {
  return SipLinkAgeConfRequest(LinkageCreate, pstParam);
}
uint32_t SIP_AddLinkAgeConfAttendee(const SipConfReqParam* pstParam) {
  return SipLinkAgeConfRequest(LinkageAdd, pstParam);
}
uint32_t SIP_DropLinkAgeConfAttendee(const SipConfReqParam* pstParam) {
  return SipLinkAgeConfRequest(LinkageDrop, pstParam);
}
uint32_t SIP_ModifyLinkAgeConfAttendee(const SipConfReqParam* pstParam) {
  return SipLinkAgeConfRequest(LinkageModify, pstParam);
}
uint32_t SIP_BeTranferToLinkageConf(const SipConfReqParam* pstParam) {
  return SipLinkAgeConfRequest(LinkageCallToConference, pstParam);
}
uint32_t SIP_SendLinkageReferResult(const SipConfReqParam* pstParam) {
  return SipLinkAgeConfRequest(LinkageReferResult, pstParam);
}

uint32_t SIP_OrvConfReq(const SipConfReqParam* pstParam) try {
  APP_ENTRY;
  SIP_TRY(CheckLineAndTarget(pstParam));
  if (pstParam->pcBody == nullptr) return SIP_E_ERR_PARAM;
  return SendInfo(pstParam->ulSipAccountID, pstParam->pcTarget,
                  {.ulDimOpType = OrvRequest, .ulDimOpParam = pstParam->ulHandle, .pcBody = pstParam->pcBody});
}
HOST_CATCH

uint32_t SIP_StopPagingGroup(uint32_t ulLineId, uint32_t ulAppId, const char* pcGroupNo, const char* pcTarget) try {
  APP_ENTRY;
  if (ulLineId >= SIP_D_MAX_LINE || pcGroupNo == nullptr || pcTarget == nullptr) return SIP_E_ERR_PARAM;
  std::string body = XmlEncodeCmdAttr(XmlCmdType::StopPaging, {.num = pcGroupNo});
  return SendInfo(ulLineId, pcTarget, {.ulDimOpType = StopPaging, .pcBody = std::move(body)}, ulAppId);
}
HOST_CATCH
