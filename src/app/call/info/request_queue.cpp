/*
 * Lines up a call's INFO requests and session modifications in one list and starts at most one per
 * timer tick. A started entry loses its bWaiting mark but stays in the list, so that its answer
 * can be matched, until SipDiaDelTxnFromList removes it by id. Adding, starting and removing each
 * bring the timer into line with what still waits.
 */
#include "app/call/info/request_queue.h"

#include <algorithm>

#include "app/call/machine/feeders.h"
#include "app/core/manager_pool.h"
#include "app/headers/digest.h"
#include "host/entry.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/sessions.h"

namespace {

// Counts entries that were started and await their answer as well as those still waiting.
constexpr size_t kMostEntries = 50;
constexpr uint32_t kPaceMs = 200;

void SipDiaSendNextTxn(SipManager& call);

SipDiaTxn* FirstWaiting(SipManager& call) {
  std::list<SipDiaTxn>& queue = call.stDialogManager.stTxnList;
  const auto entry = std::ranges::find(queue, true, &SipDiaTxn::bWaiting);
  return entry != queue.end() ? &*entry : nullptr;
}

// On the timer thread.
void SipDiaTxnSendTimeout(uintptr_t id) try { SipMngPostAsynFunc(static_cast<uint32_t>(id), SipDiaSendNextTxn); }
HOST_CATCH_WITH()

// The timer runs exactly while an entry waits.
void UpdateSendTimer(SipManager& call) {
  OsTimerPtr& timer = call.stDialogManager.ulTxnSendTimer;
  const bool needed = FirstWaiting(call) != nullptr;
  if (needed && timer == nullptr) {
    APP_LOG_DEBUG("SIPTxn: start the list send timer!");
    timer = ZELM_CreateRelTimerM(OsTimerMode::Periodic, SipDiaTxnSendTimeout);
    if (timer != nullptr) ZELM_StartRelTimer(*timer, kPaceMs, call.ulId);
  } else if (!needed && timer != nullptr) {
    APP_LOG_DEBUG("SIPTxn: stop the send timer!");
    timer.reset();
  }
}

bool Start(SipManager& call, const SipDiaTxn& entry) {
  if (entry.enType != SipDiaTxnKind::Modification) return SipDiaSendTxn(call, entry) == kOk;
  // A modification needs an active call. Otherwise the wish is kept in bModifyWaiting, and the
  // false result takes the entry out of the queue so that it does not hold up those behind it.
  if (SipDiaIsActive(call)) return SipDiaStartModification(call, entry.ulTxnId) == kOk;
  call.stDialogManager.bModifyWaiting = true;
  return false;
}

// An INFO that has been sent and waits for its final answer.
bool IsInfoUnderWay(const SipManager& call) {
  return std::ranges::any_of(call.stDialogManager.stTxnList, [](const SipDiaTxn& entry) {
    return !entry.bWaiting && entry.enType != SipDiaTxnKind::Modification;
  });
}

// Starts one entry, dropping those before it that cannot be started. An INFO waits for the final answer of the one
// before it (RFC 3261 section 12.2.2: a peer refuses one that overtakes another), and what is behind it waits too.
void SipDiaSendNextTxn(SipManager& call) {
  const uint32_t id = call.ulId;
  while (SipDiaTxn* entry = FirstWaiting(call)) {
    // With INFOs 11 and 12 queued, the first tick starts 11. The ticks after it find 12 waiting
    // but return here, and the timer keeps running; once the answer has removed 11, the next tick
    // starts 12.
    if (entry->enType != SipDiaTxnKind::Modification && IsInfoUnderWay(call)) return;
    // Copied because starting the entry may remove it from the list, and the lines after Start
    // still need both values.
    const uint32_t txnId = entry->ulTxnId;
    const SipDiaTxnKind kind = entry->enType;
    // Unmarked before the timer is updated, so that the timer stops if this was the last entry
    // waiting.
    entry->bWaiting = false;
    UpdateSendTimer(call);
    if (Start(call, *entry)) {
      APP_LOG_DEBUG("SIPTxn: send next txn now, type=%u", Number(kind));
      return;
    }
    // Starting may have ended the call, and its queue with it.
    if (call.ulId != id) return;
    // An INFO that failed to start must not stay: no longer marked as waiting, it would count as
    // under way and block every later INFO.
    SipDiaDelTxnFromList(call, txnId);
  }
}

}  // namespace

bool SipDiaCheckTxnRunning(const SipManager& call) {
  const size_t count = call.stDialogManager.stTxnList.size();
  if (count != 0) APP_LOG_WARNING("SIPTxn: there is other txn running!! count=%zu", count);
  return count != 0;
}

// On a full queue the entry is dropped and the caller gets SIP_E_ERR_QUEUE_FULL. Otherwise the
// first timer tick, not this function, starts it.
uint32_t SipDiaAddToTxnListD(SipManager& call, SipDiaTxn entry, const char* caller) {
  std::list<SipDiaTxn>& queue = call.stDialogManager.stTxnList;
  if (queue.size() >= kMostEntries) {
    APP_LOG_ERROR("SIPTxn: (%s)max txn count now!", caller);
    return SIP_E_ERR_QUEUE_FULL;
  }
  queue.push_back(std::move(entry));
  APP_LOG_INFO("SIPTxn: (%s)Add to txnlist, type=%u, count=%zu", caller, Number(queue.back().enType), queue.size());
  UpdateSendTimer(call);
  return kOk;
}

void SipDiaDelTxnFromList(SipManager& call, uint32_t txnId) {
  std::list<SipDiaTxn>& queue = call.stDialogManager.stTxnList;
  const auto entry = std::ranges::find(queue, txnId, &SipDiaTxn::ulTxnId);
  if (entry == queue.end()) return;
  APP_LOG_INFO("SIPTxn: del from txnlist, type=%u, cout=%zu", Number(entry->enType), queue.size());
  queue.erase(entry);
  UpdateSendTimer(call);
}

// The pointer stays valid while other entries come and go, as the queue is a std::list, but not
// beyond the removal of this one.
SipDiaTxn* SipDiaGetTxnFromTxnList(SipManager& call, uint32_t txnId) {
  std::list<SipDiaTxn>& queue = call.stDialogManager.stTxnList;
  const auto entry = std::ranges::find(queue, txnId, &SipDiaTxn::ulTxnId);
  return entry != queue.end() ? &*entry : nullptr;
}

// Sends any entry as an INFO, whatever its kind; Start keeps modifications away from here.
uint32_t SipDiaSendTxn(SipManager& call, const SipDiaTxn& entry) {
  const uint32_t txnId = entry.ulTxnId;
  SipAppMsgPtr request;  // A copy, so that the entry's message never collects stale credentials.
  SIP_TRY(SipApiCopySipAppMsg(entry.pstAppMsg.get(), request.out()));
  SipAddAuthInfo(*request, SipMethodType::Info, call);
  return SipUaSsnRequestReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), txnId, SipMethodType::Info, *request);
}
