// Which dialog of a Call-ID a message belongs to. Tags are compared ignoring case, branches exactly.
#pragma once

#include "ua/dialog/records.h"

namespace ua {

enum class MatchStatus : uint32_t {
  Full = 1,
  Half = 2,           // One tag is new: a fork, or a request of ours that came back.
  FurtherInvite = 3,  // From the dialog's peer, where a Call-ID may have several dialogs.
  None = 4,
};

struct Match {
  SipUaDlgCb* pstDialog = nullptr;
  MatchStatus enMatchStatus = MatchStatus::None;
};

}  // namespace ua

// `first` is the Call-ID's entry in the table. With `firstTag`, a tagged response fully matches a dialog that has no
// remote tag yet. Both return 0 exactly when there is a dialog in `match`.
uint32_t SipUaDlmDlgMatchResp(SipUaDlgCb& first, const SipMsg& response, bool firstTag, ua::Match& match);
uint32_t SipUaDlmDlgMatchReq(SipUaDlgCb& first, const SipMsg& request, ua::Match& match);

// Whether a received request fully matches one of the user agent's dialogs. It only looks.
bool SipUaDlmHoldsDialogOf(const SipUaObj& ua, const SipMsg& request);

// The session of the dialog that the INVITE's Replaces names (RFC 3891), or a failure and the status to answer with.
uint32_t SipUaDlmDlgMatchForReplace(const SipUaObj& ua, const SipMsg& invite, uint32_t& session, int32_t& status);

// Whether a received message comes from the dialog's parties and addresses; kSipOk when it does.
uint32_t SipUaDlmStrictUserCheck(const SipUaDlgCb& dialog, const SipMsg& msg, const TptNwInfo& network);
// Whether SIP_SOFT_CONFIG_STRICT_USER_CHECK asks for that check, and the message fails it.
bool SipUaDlmFailsStrictCheck(const SipUaDlgCb& dialog, const SipMsg& msg, const TptNwInfo& network);
