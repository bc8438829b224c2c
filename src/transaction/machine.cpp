/*
 * Finds the handler for a transaction's state and event, and the numbers that stand for both in
 * logs and traces. The block's type picks one of four constant machines, and the rest is a bounded
 * read of that machine's index. Handlers move a block on through SetState; Terminate destroys it,
 * so nothing may use the block afterwards.
 */
#include "transaction/machine.h"

#include "transaction/log.h"
#include "transaction/statistics.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 127;

void SipTxnTraceFsmState(const Block& block) {
  if (!SipLmIntfTraceWanted(SipComponent::Transaction, SipTraceKind::StateChange)) return;
  Trace(block.usTxnCxtId, SipTraceKind::StateChange,
        StateChangeRecord{MachineOf(block.enTransType).ulTraceCode, StateNumber(block), block.ulTxnObjId});
}

}  // namespace

const Machine& MachineOf(Type type) {
  if (IsServer(type)) return IsInviteServer(type) ? kInviteServerMachine : kNonInviteServerMachine;
  return type == Type::InviteClient ? kInviteClientMachine : kNonInviteClientMachine;
}

// A state or event read back from a damaged record has no number and no transition.
uint32_t StateNumber(const Block& block) {
  const size_t state = Number(block.iCurrState);
  // In the INVITE client's list Proceeding stands third, so it gives 2; Accepted is not in that
  // list and gives kSipNullU32.
  return state < kStateCount ? MachineOf(block.enTransType).stIndex.aulStateNumbers[state] : kSipNullU32;
}

uint32_t EventNumber(Type type, Event event) {
  const size_t column = Number(event);
  return column < kEventCount ? MachineOf(type).stIndex.aulEventNumbers[column] : kSipNullU32;
}

Position PositionOf(const Block& block, Event event) {
  return {Number(block.enTransType), StateNumber(block), EventNumber(block.enTransType, event)};
}

Handler SipTxnGetFsmFuncByType(Type type, State state, Event event) {
  const size_t row = Number(state);
  const size_t column = Number(event);
  return row < kStateCount && column < kEventCount ? MachineOf(type).stIndex.apfnHandlers[row][column] : nullptr;
}

void SetState(Block& block, State state) {
  // The trace reads the state from the block, so the new one must be stored first.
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
