// The part of a manager that only a request outside a dialog has.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "message/model/tokens.h"

struct SipJointStateCopy;

// The number that a probe of a server's link registers. No server has it, so a 404 shows that the link is up.
inline constexpr char kSipProbeNumber[] = "#####*****$$$$$";

// What a request is for: it decides the Content-Type, and who hears of the result (operations.h).
enum class SipDimOpType : uint32_t {
  None = 0,
  // 1 to 61 are the values of SipJointInfoType.
  RandomNumber = 63,
  CreateConference,
  AddAttendees,
  DropAttendee,
  ModifyAttendee,
  MergeConference,
  SplitConference,
  EndConference,
  PublishInitial,
  PublishRefresh,
  PublishModify,
  PublishRemove,
  LinkageCreate,
  LinkageAdd,
  LinkageDrop,
  LinkageModify,
  LinkageCallToConference = 80,
  LinkageReferResult,
  OrvRequest = 83,
  StopPaging,
  InfoEvent = 86,
};

struct SipPublication {
  uint32_t ulPubStatus = 0;  // The last one asked for.
  bool bWithDocument = false;
  uint32_t ulExpires = 0;         // Seconds, as asked for,
  uint32_t ulGrantedExpires = 0;  // and as far as the server grants them.
  uint32_t ulRetryInterval = 0;   // Seconds.
  std::string strSipIfMatch;      // The entity tag of the last 2xx.
  bool bSendAgain = false;        // The status changed while a PUBLISH was under way.
  bool bMayRetry415 = false;
  bool bRemoved = false;        // A removal has been sent.
  bool ulKtrRecovered = false;  // The server stopped answering, and the host was asked to register anew.
};

struct SipDimManager {
  SipMethodType enMethod = SipMethodType::None;
  SipDimOpType ulDimOpType = SipDimOpType::None;
  uint32_t ulDimOpParam = 0;  // The host's handle of the operation, handed back with its result.
  std::string pcBody;
  uint8_t ucRedirects = 0;                 // 302s in a row.
  std::optional<uint8_t> ucProbeSvrIndex;  // The server that the request probes, if it is a probe.
  std::shared_ptr<const SipJointStateCopy> pstJointStateCopy;
  SipPublication stPublication;

  // Of a received request: the status that the library answers with; nothing while the host is to answer.
  std::optional<uint32_t> ulAutoResponse;
};
