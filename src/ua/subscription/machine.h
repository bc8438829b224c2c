// The state machines of the subscriber and the notifier.
#pragma once

#include "ua/core/indication.h"
#include "ua/subscription/block.h"

namespace ua::sum {

struct Input {
  SumEvent enEvent;
  SipSdu& stSdu;
  uint32_t ulSuTxnId = kSipNullU32;  // With our request and its response.
  uint32_t ulSpTxnId = kSipNullU32;  // With the peer's request and our response.
  SipUaIndInfo stInfo = {};          // With an event from the dialog.

  SipMsg& Msg() const { return *stSdu.pstSipMsg; }
  SipMethodType Method() const { return Msg().MethodType(); }
};

constexpr bool IsSubscribing(SipMethodType method) {
  return method == SipMethodType::Subscribe || method == SipMethodType::Refer;
}

}  // namespace ua::sum

// The subscription may be gone afterwards.
uint32_t SipUaSumEnterFSM(SipUaSubsCb& subscription, const ua::sum::Input& input);
