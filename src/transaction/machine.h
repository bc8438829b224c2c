// The engine of the four state machines of RFC 3261 section 17, whose tables are in machines/.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/util/number.h"
#include "transaction/block.h"

namespace txn {

enum class Event : uint8_t {
  Request,  // The transaction's own: from the TU for a client, from the peer for a server.
  Provisional,
  Success,  // These two are an INVITE's final responses.
  Failure,
  Final,  // Of any other request.
  Ack,
  TimerA,
  TimerB,
  TimerD,
  TimerE,
  TimerF,
  TimerG,
  TimerH,
  TimerI,
  TimerJ,
  TimerK,
  TimerL,
  TransportError,
  Unreachable,  // The transport found no target.
  TakenByUser,
};

struct Input {
  Event enEvent;
  SipSdu& sdu;  // Holds no message for timers and transport errors.
  const TptNwInfo& network;
};

// The transaction may have ended when a handler returns.
using Handler = uint32_t (*)(Block& block, const Input& input);

struct Transition {
  State enState;
  Event enEvent;
  Handler pfnHandle;
};

constexpr size_t kStateCount = Number(State::Accepted) + 1;
constexpr size_t kEventCount = Number(Event::TakenByUser) + 1;

// A machine's lists laid out by state and event, so that a look-up reads one entry rather than walking a list.
struct MachineIndex {
  std::array<std::array<Handler, kEventCount>, kStateCount> apfnHandlers{};
  std::array<uint32_t, kStateCount> aulStateNumbers{};
  std::array<uint32_t, kEventCount> aulEventNumbers{};
};

// A row that claims a state and event that an earlier row has claimed would never run.
constexpr bool RowsAreDisjoint(std::span<const Transition> transitions) {
  std::array<std::array<bool, kEventCount>, kStateCount> claimed{};
  for (const Transition& row : transitions) {
    bool& claim = claimed[Number(row.enState)][Number(row.enEvent)];
    if (claim) return false;
    claim = true;
  }
  return true;
}

constexpr MachineIndex IndexMachine(std::span<const State> states, std::span<const Event> events,
                                    std::span<const Transition> transitions) {
  MachineIndex index;
  index.aulStateNumbers.fill(kSipNullU32);
  index.aulEventNumbers.fill(kSipNullU32);
  for (uint32_t number = 0; number < states.size(); ++number) index.aulStateNumbers[Number(states[number])] = number;
  for (uint32_t number = 0; number < events.size(); ++number) index.aulEventNumbers[Number(events[number])] = number;
  for (const Transition& row : transitions)
    index.apfnHandlers[Number(row.enState)][Number(row.enEvent)] = row.pfnHandle;
  return index;
}

struct Machine {
  uint32_t ulTraceCode;
  // Logs and traces number the states and the events in these orders.
  std::span<const State> states;
  std::span<const Event> events;
  std::span<const Transition> transitions;
  MachineIndex stIndex = IndexMachine(states, events, transitions);
};

extern const Machine kInviteClientMachine;
extern const Machine kNonInviteClientMachine;
extern const Machine kInviteServerMachine;
extern const Machine kNonInviteServerMachine;

const Machine& MachineOf(Type type);
uint32_t StateNumber(const Block& block);
// kSipNullU32 for an event that the type's machine does not have.
uint32_t EventNumber(Type type, Event event);

// Where a machine stood when an event came: the three numbers of its log records.
struct Position {
  uint32_t ulType;
  uint32_t ulState;
  uint32_t ulEvent;
};
Position PositionOf(const Block& block, Event event);
#define TXN_POSITION(position) (position).ulType, (position).ulState, (position).ulEvent

// Null when the state does not accept the event.
Handler SipTxnGetFsmFuncByType(Type type, State state, Event event);
inline Handler FindHandler(const Block& block, Event event) {
  return SipTxnGetFsmFuncByType(block.enTransType, block.iCurrState, event);
}

// Also tells the interface trace.
void SetState(Block& block, State state);

// Handlers that several machines use.
uint32_t Absorb(Block& block, const Input& input);
uint32_t Terminate(Block& block, const Input& input);

}  // namespace txn
