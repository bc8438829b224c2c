// The failures that the session manager counts through the layer manager's statistics hook.
#pragma once

#include "platform/util/number.h"
#include "ua/session/control_block.h"

namespace ua::ssm {

enum class Statistic : uint32_t {
  AppRequestFailed = 130,
  AppResponseFailed = 131,  // Or its release.
  ReleaseWhileReleasing = 132,
  InviteFailed = 134,
  RequestRefused = 135,
  ResponseFailed = 136,
  UnexpectedEncoded2xx = 139,
  UnexpectedEncodedAck = 140,
  InviteUnanswered = 141,
  InviteUnansweredAfter1xx = 142,
  ReInviteUnanswered = 143,
  ReInviteUnansweredAfter1xx = 144,
  ByeUnanswered = 145,
  AssociateFailed = 152,
};

inline void Count(const SipUaSsmData& session, Statistic statistic) { SipUaStat(session.Ua(), Number(statistic)); }

}  // namespace ua::ssm
