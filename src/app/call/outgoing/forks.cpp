/*
 * Tracks the sessions of one forked INVITE in aulCloneSpConId and points ulSpConId at the one the
 * call follows. The list stays empty until the first branch is added, and clearing it or losing
 * its last session empties it again. With an empty list, following and losing a session compare
 * against ulSpConId alone.
 */
#include "app/call/outgoing/forks.h"

#include <algorithm>

#include "app/call/messages.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "ua/api/connections.h"
#include "ua/api/sessions.h"

namespace {

constexpr size_t kMostBranches = 16;

bool IsBranch(const SipManager& call, SipSpConId session) {
  return std::ranges::count(call.stDialogManager.aulCloneSpConId, session) != 0;
}

}  // namespace

void SipDiaAddCloneSsn(SipManager& call, SipSpConId source, SipSpConId branch) {
  std::vector<SipSpConId>& branches = call.stDialogManager.aulCloneSpConId;
  if (branches.empty()) branches.push_back(source);
  // The source counts towards the sixteen, so at most fifteen clones fit beside it. A known branch
  // is not added twice.
  if (!IsBranch(call, branch) && branches.size() < kMostBranches) branches.push_back(branch);
}

void SipDiaDeleteCloneSsn(SipManager& call, SipSpConId kept) {
  // The list is emptied before the first deletion, so nothing that the deletions set off finds a
  // branch on its way out.
  const std::vector<SipSpConId> branches = std::exchange(call.stDialogManager.aulCloneSpConId, {});
  if (branches.empty()) APP_LOG_DEBUG("no clone ssn!");
  for (const SipSpConId branch : branches) {
    if (branch != kept) SipUaDeleteConnection(call.usUaCxtId, branch, call.SuConId());
  }
}

bool SipDiaFollowSession(SipManager& call, SipSpConId session) {
  if (IsBranch(call, session)) call.ulSpConId = session;
  return call.ulSpConId == session;
}

bool SipDiaLoseSession(SipManager& call, SipSpConId session) {
  if (!SipDiaFollowSession(call, session)) return false;
  std::vector<SipSpConId>& branches = call.stDialogManager.aulCloneSpConId;
  std::erase(branches, session);
  if (branches.empty()) return true;
  // Losing C out of A, B, C leaves the call on B.
  call.ulSpConId = branches.back();
  return false;
}

void SipDiaDeleteHalfConnectSsn(uint16_t context, SipSpConId session, SipSuConId suConId) {
  APP_LOG_DEBUG("SIPDIALOG id=0x%x, call ack now and bye!", Number(suConId));
  const SipAppMsgPtr ack = SipMngNewRequest(SipMethodType::Ack);
  const SipAppMsgPtr bye = SipMngNewRequest(SipMethodType::Bye);
  // Both requests are made before either is sent, so the session is not acknowledged without a BYE
  // to end it.
  if (!ack || !bye) {
    APP_LOG_ERROR("SipApiCreateSipAppReqMsg1 return NULL!");
    SipUaDeleteConnection(context, session, suConId);
    return;
  }
  SipUaConnectAckReq(context, session, suConId, *ack);
  SipDiaEndSession(context, session, suConId, bye);
}
