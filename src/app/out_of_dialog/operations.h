// What each operation type means: how its body is labelled, and who hears of its outcome.
#pragma once

#include <ucsip/joint.h>

#include <string>

#include "app/core/manager.h"
#include "app/headers/bodies.h"

// The host's record with its own copy of the text that it points to.
struct SipJointStateCopy {
  SipJointStateInfo stInfo;
  std::string strExtra;
};

SipContentType sipDimGetBodyContentType(SipDimOpType operation);
bool SipDimIsServerConfOp(SipDimOpType operation);
// Whether joint operation stops when the request stays unanswered.
bool SipDimStopsJoint(SipDimOpType operation);

// The host may end the manager inside these.
void SipDimReportSuccess(const SipManager& manager);
void SipDimReportFailure(const SipManager& manager, uint32_t status);

// The part of the second that concerns conferences. Does nothing for a manager that carries no conference request.
void SipMngOnConfOpReqFailed(uint32_t id);
