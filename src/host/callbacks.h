// Calling the slots of the host's callback table, from any thread:
//   HostNotify(&SipCallFnS::pfnPortChanged, index, port);
#pragma once

#include <ucsip/callbacks.h>

#include <utility>

#include "platform/util/result.h"

// Reads the table, which the host may replace while other threads call through it.
class HostTableReader {
 public:
  HostTableReader();
  HostTableReader(const HostTableReader&) = delete;
  HostTableReader& operator=(const HostTableReader&) = delete;
  ~HostTableReader();

  const SipCallFnS& Table() const;
};

// The function in a slot, or null.
template <typename Function>
Function HostSlot(Function SipCallFnS::*slot) {
  return HostTableReader().Table().*slot;
}

// Reports an event. Nobody wanting it is a success.
template <typename Function, typename... Arguments>
uint32_t HostNotify(Function SipCallFnS::*slot, Arguments&&... arguments) {
  const Function function = HostSlot(slot);
  return function != nullptr ? function(std::forward<Arguments>(arguments)...) : kOk;
}

// Asks for a service. An empty slot is a failure.
template <typename Function, typename... Arguments>
uint32_t HostService(Function SipCallFnS::*slot, Arguments&&... arguments) {
  const Function function = HostSlot(slot);
  return function != nullptr ? function(std::forward<Arguments>(arguments)...) : kFailed;
}
