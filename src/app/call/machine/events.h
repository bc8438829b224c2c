// The events of the call machine, and the records that go with some of them.
#pragma once

#include <ucsip/call_codes.h>
#include <ucsip/conference_param.h>
#include <ucsip/uri.h>

#include <string_view>

// Those that end in "Ind" come from the peer, the others from the host.
enum class SipDiaEvent : uint32_t {
  Start = 400,
  InviteInd,    // With SipDiaIncomingCall.
  AuthInd,      // A challenge to our INVITE, re-INVITE or BYE.
  Alert,        // With SipDiaAlert.
  ProgressInd,  // 183.
  RingingInd,   // 180 or 182.
  PrackInd,
  PrackSuccInd,
  UpdateInd,  // With SipConfParam.
  UpdateSuccInd,
  UpdateFailInd,
  CancelInd,
  Cancel481Ind,
  Reject,  // With SipDiaEndCause; of a modification, with the status alone.
  Divert,
  Accept,
  SuccInd,  // Of the first INVITE, with SipDiaAnswer.
  FailInd,
  RedirectInd,
  AckInd,  // With SipDiaEndCause.
  Modify,
  ModifyInd,  // With SipConfParam.
  EndCall,
  ByeInd,
  ByeSuccInd,  // Also: the session is gone, with the status that says why.
  ForceRelease,
  TimeoutInd,  // Our answer to the INVITE was never acknowledged.
  Info,
  InfoSuccInd,
  InfoFailInd,
  ForwardedInd,         // 181.
  IntervalTooSmallInd,  // 422.
  Ack,                  // The stack is to learn the id of an incoming call.
  Butt,
};

struct SipDiaIncomingCall {
  bool bRmtCtrl = false;
  SipConfParam stConfParam{};
  SipcAddr stRemoteAddr{};
};

struct SipDiaAlert {
  uint32_t enKind;  // SipAlertKind.
  std::string_view strText;
};

struct SipDiaEndCause {
  uint32_t ulStatus = 0;
  uint32_t ulReasonIndex = SIP_E_REASON_NORMAL;  // SipReasonIndex.
};

struct SipDiaAnswer {
  bool bRmtCtrl;
  uint32_t ulSdpResult;
};
