// Turns an application message into a request or response. This is the only place that reads the elements.
#pragma once

#include "ua/core/app_message.h"
#include "ua/core/context.h"

namespace ua {

struct MsgForm {
  SipMsgKind enKind;  // With None, the message-type element decides: a request, or the answer to an INVITE.
  SipMethodType enMethod;
  int32_t iDefaultStatus = 0;

  static constexpr MsgForm Request(SipMethodType method) { return {SipMsgKind::Request, method}; }
  static constexpr MsgForm Response(SipMethodType method, int32_t defaultStatus = kSipStatusOk) {
    return {SipMsgKind::Response, method, defaultStatus};
  }
};

// The unit borrows `msg`, and the call record of the application message.
struct BuiltMsg {
  MsgRef msg;
  SipSdu sdu{};
};

}  // namespace ua

// Elements that the rules keep out of such a message are skipped. A failure leaves `out` alone.
uint32_t SipUaApmCreateMsgFromIE(const SipUaObj& ua, const SipAppMsg& source, ua::MsgForm form, ua::BuiltMsg& out);

// Removes what a dialog supplies: Call-ID, Route, Record-Route and the CSeq number.
void SipUaApmRmvDlgHdrs(SipMsg& request);
