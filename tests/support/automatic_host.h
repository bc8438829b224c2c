// A host that answers every call at once, and keeps only how far each has come. Its slots allocate nothing.
#pragma once

#include <ucsip/call.h>

#include <vector>

#include "support/library.h"
#include "support/media_caps.h"

class AutomaticHost {
 public:
  struct Call {
    uint32_t id = 0;
    bool connected = false;
    bool over = false;  // Reported so, or ended by this host.
  };

  // Gives line 0 the number "service", unless it has one.
  explicit AutomaticHost(LibraryRig& library);

  // Calls the scripted peer directly.
  void Dial();
  void HangUp(Call& call);

  size_t ConnectedCount() const;  // Also those that are over by now.
  size_t OpenCount() const;

  std::vector<Call> calls;  // The host's handle of a call is its index.

 private:
  void Answer(uint32_t id);

  HostCaps caps_;
  SipCallParam target_{.enAim = SIP_E_CALLAIM_IP};
};
