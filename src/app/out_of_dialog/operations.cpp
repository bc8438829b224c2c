/*
 * Maps an operation type to the Content-Type of its body and to the host callback that hears of
 * its outcome. The choices rest on ranges of SipDimOpType, so the numeric order of that enum
 * matters: a value put inside a range joins it. Failures of conference requests are looked up in a
 * table instead. A callback may end the manager, so whatever a report needs is read before the
 * host is called.
 */
#include "app/out_of_dialog/operations.h"

#include "app/core/manager_pool.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/number.h"

namespace {

using enum SipDimOpType;

constexpr uint32_t kFirstClientJointInfo = 31;
constexpr uint32_t kLastJointInfo = 61;

// A failure has the shape of the server's own answer: an empty text for each one that this would have given.
struct FailureShape {
  SipDimOpType enOperation;
  const char* pcConfId;
  const char* pcAttendee;
  const char* pcPassCode;
};

// Members left out of a row are null: AddAttendees reports an empty conference id with a null
// attendee and pass code, and MergeConference reports three nulls. Keep one row per operation,
// since the search goes on after a match and a second row would notify the host twice.
constexpr FailureShape kFailureShapes[] = {
    {CreateConference, "", nullptr, ""},
    {LinkageCreate, "", nullptr, ""},
    {AddAttendees, ""},
    {LinkageAdd, ""},
    {EndConference, ""},
    {DropAttendee, "", ""},
    {LinkageDrop, "", ""},
    {ModifyAttendee, "", ""},
    {LinkageModify, "", ""},
    {MergeConference},
    {SplitConference},
};

bool IsTaRequest(SipDimOpType operation) {
  const uint32_t type = Number(operation);
  return (type >= SIP_E_JOINT_INFO_TA_GET_USER && type <= SIP_E_JOINT_INFO_TA_CALL_RESULT) ||
         type == SIP_E_PC_JOINT_INFO_TA_QUERY;
}

// Types outside 31 to 61 are dropped silently. A request inside that range must carry
// pstJointStateCopy, which is used without a test.
void ReportJointState(const SipDimManager& request, uint32_t result) {
  const uint32_t type = Number(request.ulDimOpType);
  if (type < kFirstClientJointInfo || type > kLastJointInfo) return;
  const auto copy = request.pstJointStateCopy;  // Outlives the manager.
  HostNotify(&SipCallFnS::pfnJointStateResult, &copy->stInfo, result);
}

}  // namespace

bool SipDimIsServerConfOp(SipDimOpType operation) { return operation >= RandomNumber && operation <= EndConference; }

bool SipDimStopsJoint(SipDimOpType operation) {
  // None needs its own test because its value 0 would pass the upper bound.
  return (operation != None && Number(operation) <= SIP_E_JOINT_INFO_CONF_INFO) ||
         (operation >= LinkageCreate && operation <= LinkageReferResult);
}

SipContentType sipDimGetBodyContentType(SipDimOpType operation) {
  if (SipDimIsServerConfOp(operation) || operation == StopPaging) return {SipMediaTypeKind::Text, "xml"};
  if (IsTaRequest(operation) || operation == OrvRequest) return {SipMediaTypeKind::Application, "Tavrel-TAS"};
  if (operation == InfoEvent) return {SipMediaTypeKind::Application, SipMediaSubType::ConferenceInfoXml};
  return {SipMediaTypeKind::Application, "remotecontrol+xml"};
}

void SipDimReportSuccess(const SipManager& manager) {
  const SipDimManager& request = manager.stDimManager;
  if (request.ulDimOpType >= LinkageCreate && request.ulDimOpType <= LinkageModify) {
    HostNotify(&SipCallFnS::pfnLinkageRequestAccepted, request.ulDimOpParam, kOk);
  } else if (request.ulDimOpType == OrvRequest) {
    HostNotify(&SipCallFnS::pfnOrvRequestResult, request.ulDimOpParam, kOk);
  } else {
    // LinkageCallToConference (80) and LinkageReferResult (81) also come here, as do the server
    // conference operations (63 to 70); all lie above 61, so their success is not reported.
    ReportJointState(request, kOk);
  }
}

void SipDimReportFailure(const SipManager& manager, uint32_t status) {
  const SipDimManager& request = manager.stDimManager;
  if (request.ulDimOpType == OrvRequest) {
    HostNotify(&SipCallFnS::pfnOrvRequestResult, request.ulDimOpParam, kFailed);
  } else if (request.pstJointStateCopy != nullptr) {
    ReportJointState(request, status);
  } else {
    SipMngOnConfOpReqFailed(manager.ulId);
  }
}

void SipMngOnConfOpReqFailed(uint32_t id) {
  const SipManager* manager = SipMngFind(id, SipMngType::OutOfDialog);
  if (manager == nullptr) {
    APP_LOG_WARNING("it is not dim op type");
    return;
  }
  const SipDimOpType operation = manager->stDimManager.ulDimOpType;
  const uint32_t handle = manager->stDimManager.ulDimOpParam;
  // RandomNumber has no row in the table, so this is its whole report.
  if (operation == RandomNumber) HostNotify(&SipCallFnS::pfnConfRandomNumber, handle, nullptr);
  for (const FailureShape& shape : kFailureShapes) {
    if (shape.enOperation != operation) continue;
    HostNotify(&SipCallFnS::pfnConfRequestResult, handle, kFailed, shape.pcConfId, shape.pcAttendee, shape.pcPassCode);
  }
}
