#include "transaction/machine.h"

#include <algorithm>

#include "transaction/log.h"
#include "transaction/statistics.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 127;

template <typename T>
uint32_t IndexOf(std::span<const T> values, T value) {
  const auto found = std::find(values.begin(), values.end(), value);
  return found != values.end() ? static_cast<uint32_t>(found - values.begin()) : kSipNullU32;
}

void SipTxnTraceFsmState(const Block& block) {
  if (!SipLmIsIntfTraceOn()) return;
  Trace(block.usTxnCxtId, SipTraceKind::StateChange,
        StateChangeRecord{MachineOf(block.enTransType).ulTraceCode, StateNumber(block), block.ulTxnObjId});
}

}  // namespace

const Machine& MachineOf(Type type) {
  if (IsServer(type)) return IsInviteServer(type) ? kInviteServerMachine : kNonInviteServerMachine;
  return type == Type::InviteClient ? kInviteClientMachine : kNonInviteClientMachine;
}

uint32_t StateNumber(const Block& block) { return IndexOf(MachineOf(block.enTransType).states, block.iCurrState); }
uint32_t EventNumber(Type type, Event event) { return IndexOf(MachineOf(type).events, event); }

Position PositionOf(const Block& block, Event event) {
  return {Number(block.enTransType), StateNumber(block), EventNumber(block.enTransType, event)};
}

Handler SipTxnGetFsmFuncByType(Type type, State state, Event event) {
  for (const Transition& transition : MachineOf(type).transitions) {
    if (transition.enState == state && transition.enEvent == event) return transition.pfnHandle;
  }
  return nullptr;
}

void SetState(Block& block, State state) {
  block.iCurrState = state;
  NoteLingering(block);
  SipTxnTraceFsmState(block);
}

uint32_t Absorb(Block& block, const Input& input) {
  const Position position = PositionOf(block, input.enEvent);
  TXN_LOG(block.usTxnCxtId, Info, "enTxnType = %u, ulEvent = %u, ulState = %u", position.ulType, position.ulEvent,
          position.ulState);
  return kSipOk;
}

uint32_t Terminate(Block& block, const Input&) {
  SipTxnDestroyTxnBlock(block);
  return kSipOk;
}

}  // namespace txn
