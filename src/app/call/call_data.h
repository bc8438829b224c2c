// The part of a manager that only a call has.
#pragma once

struct SipDialogManager {
  bool bWithoutReg = false;  // A direct call: no server is forced on its requests.
};
