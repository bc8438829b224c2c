// The two sides of reliable provisional responses (RFC 3262). Each keeps one record for every reliable 1xx and runs
// a small state machine on it. The application sends every PRACK and answers every PRACK; the stack numbers them.
#pragma once

#include <algorithm>
#include <span>

#include "ua/session/input.h"

namespace ua::ssm {

constexpr uint32_t kRel1xxFileId = 151;

using ua::kRel1xxRefused;

// What happens to a record: the 1xx itself, its PRACK, the answer to that, or the lack of an answer.
enum class Rel1xxEvent : uint32_t { Provisional, Prack, PrackResponse, PrackTimeout };

struct Rel1xxTransition {
  Rel1xxState enState;
  Rel1xxEvent enEvent;
  uint32_t (*pfnHandler)(SipUaSsmData& session, Rel1xxRecord& record, Input& input);
};

struct Rel1xxMachine {
  const char* pcEventName;
  Rel1xxRecords SipUaSsm1xxRelData::*pastRecords;
  std::span<const Rel1xxTransition> astTransitions;
};

// A handler may tell the application, so the session may be gone afterwards.
uint32_t RunRel1xxMachine(const Rel1xxMachine& machine, SipUaSsmData& session, Rel1xxRecord& record, Rel1xxEvent event,
                          Input& input);
// Takes a record for the event's 1xx and runs the machine on it. The session has its option block.
uint32_t BeginRel1xx(const Rel1xxMachine& machine, SipUaSsmData& session, Input& input);

// Null until the first reliable 1xx.
inline SipUaSsm1xxRelData* Rel1xxDataOf(SipUaSsmData& session) {
  return session.pst1xxRelInfo && session.pst1xxRelInfo->pst1xxRelData ? &*session.pst1xxRelInfo->pst1xxRelData
                                                                       : nullptr;
}

// The first record in use that fits, or null.
template <typename Predicate>
Rel1xxRecord* FindRel1xxRecord(Rel1xxRecords& records, Predicate fits) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [&](const Rel1xxRecord& record) { return record.bIsUsed && fits(record); });
  return found != records.end() ? &*found : nullptr;
}

inline Rel1xxRecord* FindRel1xxRecordByPrack(Rel1xxRecords& records, uint32_t txnId) {
  return FindRel1xxRecord(records, [&](const Rel1xxRecord& record) { return record.ulPrackTxnId == txnId; });
}

inline bool HasRel1xxRecordIn(Rel1xxRecords& records, Rel1xxState state) {
  return FindRel1xxRecord(records, [&](const Rel1xxRecord& record) { return record.en1xxRelState == state; });
}

// Whether a reliable 1xx of the callee waits for its PRACK, or for the application's answer to it.
inline bool HasPendingPrack(Rel1xxRecords& records) {
  return HasRel1xxRecordIn(records, Rel1xxState::WaitPrack) ||
         HasRel1xxRecordIn(records, Rel1xxState::WaitPrackResponse);
}

inline bool Lists100Rel(SipHdrId header, const SipMsg& msg) {
  return SipDsmIsOptionTagInHdr(header, SipOptionTagType::Rel100, msg);
}

// Whether the Supported that the context adds to its messages lists it.
bool ContextSupports100Rel(const SipUaObj& ua);

}  // namespace ua::ssm

// The caller's side. Those that take `data` get the session's own.
uint32_t SipUaSsmUacHandle1xxInvFromDlm(SipUaSsmData& session, ua::ssm::Input& input);
uint32_t SipUaSsmUacHandlePrackFromApp(SipUaSsmData& session, SipUaSsm1xxRelData& data, ua::ssm::Input& input);
uint32_t SipUaSsmUacHandlePrackRspFromDlm(SipUaSsmData& session, SipUaSsm1xxRelData& data, ua::ssm::Input& input);
void SipUaSsmUac1xxRelReset(SipUaSsm1xxRelData& data);

// The callee's side.
uint32_t SipUaSsmUasHandle1xxInvFromApp(SipUaSsmData& session, ua::ssm::Input& input);
uint32_t SipUaSsmUasHandlePrackFromDlm(SipUaSsmData& session, SipUaSsm1xxRelData& data, ua::ssm::Input& input);
uint32_t SipUaSsmUasHandlePrackRspFromApp(SipUaSsmData& session, SipUaSsm1xxRelData& data, ua::ssm::Input& input);
uint32_t SipUaSsmUasHandlePrackTimeout(SipUaSsmData& session, SipUaSsm1xxRelData& data, ua::ssm::Input& input);
void SipUaSsmUas1xxRelReset(SipUaSsmData& session, SipUaSsm1xxRelData& data);
// Whether the 2xx to the INVITE must wait: a reliable 1xx with SDP waits for its PRACK (RFC 3262 section 3), or a
// PRACK waits for the application's answer.
bool SipUaSsmUasHolds2xx(SipUaSsm1xxRelData& data);
// The 2xx goes: the callee side is reset, and a PRACK for a 1xx that was still unacknowledged is answered later.
void SipUaSsmUasPass2xx(SipUaSsmData& session, SipUaSsm1xxRelData& data);
