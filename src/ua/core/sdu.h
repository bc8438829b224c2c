// Keeping a service data unit beyond the call that brought it, and lending one a call record.
#pragma once

#include "message/model/sdu.h"

namespace ua {

inline void FreeOwnedSdu(SipSdu*& sdu) { SipDsmFreeSdu(&gSipSystemMemCp, sdu); }

// A copy on the heap, with its own references to the message and the call record.
using OwnedSdu = SipHandle<SipSdu, FreeOwnedSdu>;

// Empty when memory runs out.
inline OwnedSdu CopySdu(const SipSdu& sdu) {
  OwnedSdu copy;
  SipDsmCloneSdu(&gSipSystemMemCp, sdu, copy.out());
  return copy;
}

// Gives a unit that has no call record this one, with a reference held, until the end of the scope.
class LentAsd {
 public:
  LentAsd(SipSdu& sdu, SipRefString* asd) : sdu_(sdu), own_(sdu.hdlAsd), lent_(SipSmShareRefString(asd)) {
    if (own_ == nullptr) sdu_.hdlAsd = lent_.get();
  }
  LentAsd(const LentAsd&) = delete;
  LentAsd& operator=(const LentAsd&) = delete;
  ~LentAsd() { sdu_.hdlAsd = own_; }

 private:
  SipSdu& sdu_;
  SipRefString* own_;
  SipRefStringPtr lent_;
};

}  // namespace ua
