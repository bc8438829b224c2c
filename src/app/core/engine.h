// The engine of every application state machine. A machine is constant tables of states and transitions.
//
// A transition runs in this order: the guard timer stops; the old state's exit; the new state's entry, whose result
// is the step's; the new state is stored and its guard timer starts; the disposer. Transitions on the NULL event are
// followed before and after each step, without disposer and without touching the guard timer.
//
// A handler may call the host, and the host may call back in. The engine stops as soon as the manager is gone, so a
// handler always starts with a live one; after a report of its own it must check for itself (SipMngFind).
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <typeinfo>

struct SipManager;
struct SipMsg;
struct EsmState;

// The events that all machines share. Each machine has an enumeration of its own for the rest.
enum class SipEsmEvent : uint32_t { Start = 100, Null = 101, TimeOut = 102, Exception = 103, FailoverTimeOut = 104 };

// An event of any machine.
struct EsmEvent {
  template <typename Enum>
  requires std::is_enum_v<Enum>
  constexpr EsmEvent(Enum event) : ulId(static_cast<uint32_t>(event)) {}
  friend constexpr bool operator==(EsmEvent, EsmEvent) = default;

  uint32_t ulId;
};

// A record that goes with an event, borrowed for the step. Asking for another type than it has gives null.
class EsmData {
 public:
  EsmData() = default;
  template <typename Record>
  EsmData(const Record* record) : record_(record), type_(&typeid(Record)) {}

  template <typename Record>
  const Record* As() const {
    return type_ != nullptr && *type_ == typeid(Record) ? static_cast<const Record*>(record_) : nullptr;
  }

 private:
  const void* record_ = nullptr;
  const std::type_info* type_ = nullptr;
};

struct EsmPkt {
  EsmEvent ulEvent;
  SipMsg* pstMsg = nullptr;  // The received message, if the event has one.
  uint32_t ulStatus = 0;     // Usually a SIP status; 408 for the two time-outs.
  EsmData stData;
};

// A judge takes its transition with kEsmTake; anything else passes to the next row of that event.
using EsmHandler = uint32_t (*)(SipManager& manager, const EsmPkt& packet);
inline constexpr uint32_t kEsmTake = 0;
inline constexpr uint32_t kEsmRefuse = 1;
constexpr uint32_t EsmTakeIf(bool condition) { return condition ? kEsmTake : kEsmRefuse; }

uint32_t SipEsmNullJudge(SipManager& manager, const EsmPkt& packet);     // Always takes.
uint32_t SipEsmNullDisposer(SipManager& manager, const EsmPkt& packet);  // Does nothing; also as entry or exit.

// The entry of every idle state: has the manager released once the host hands the message back, never inside a step.
uint32_t SipEsmPostRelease(SipManager& manager, const EsmPkt& packet);

struct EsmTrans {
  EsmEvent ulEvent;
  EsmHandler pfnJudge;
  EsmHandler pfnDisposer;
  const EsmState* pstNext;
  // For a NULL transition whose judge reports to the host: an event that arrives during that report takes the
  // transition without asking the judge again.
  bool bJudgeReports = false;
};

struct EsmState {
  const char* pcName;
  EsmHandler pfnEntry;
  EsmHandler pfnExit;
  uint32_t ulGuardMs;  // 0 for no guard timer.
  std::span<const EsmTrans> astTrans;
};

struct EsmEventName {
  EsmEvent ulEvent;
  const char* pcName;
};

// Feeds one event. Returns the entry's result, SIP_E_ERR_WRONG_STATE when no transition was taken, or 1 for a manager
// that is not live.
uint32_t EsmStateProc(SipManager& manager, const EsmPkt& packet);
