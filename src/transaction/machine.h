// The engine of the four state machines of RFC 3261 section 17, whose tables are in machines/.
#pragma once

#include <cstdint>
#include <span>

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

struct Machine {
  uint32_t ulTraceCode;
  // Logs and traces number the states and the events in these orders.
  std::span<const State> states;
  std::span<const Event> events;
  std::span<const Transition> transitions;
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
