/*
 * Finds the dialog to which a request, a response or a Replaces header belongs, starting from the
 * first dialog of its Call-ID. The search follows two chains, one of spirals and one of clones,
 * and compares the local tag, then the remote party by tag, or by URI where tags are missing. A
 * Match returns the dialog with a status: Full for a message of that dialog, Half for one that
 * only resembles it, such as a new fork or a request come back, and FurtherInvite for another
 * INVITE from the same peer. A separate, switchable check holds a message against the users and
 * network addresses the dialog already knows.
 */
#include "ua/dialog/match.h"

#include "base/soft_config.h"
#include "message/model/equality.h"
#include "message/model/status.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/message_facts.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 138;

bool IsOn(SipSoftConfig id) { return SipSoftConfigValue(id) != 0; }

// A missing tag equals none.
bool SameTag(std::string_view a, std::string_view b) { return !a.empty() && SipSmIsStrEqualNoCase(a, b); }

// A missing header matches nothing, even with the switch on that ignores URI differences.
bool SameUri(const SipNameAddr* party, const SipNameAddr& own) {
  return party != nullptr &&
         (IsOn(SIP_SOFT_CONFIG_IGNORE_URI_MISMATCH) || SipDsmIsUriEqual(kSipUriSkipForDialog, party->uri, own.uri));
}

// By their tags, or by their URIs where neither has one.
bool SameParty(const SipNameAddr* party, const SipNameAddr& own) {
  // If only one side has a tag, the parties differ however alike their URIs are; the URI counts
  // only when both tags are missing.
  return TagOf(party).empty() && own.strTag.Empty() ? SameUri(party, own) : SameTag(TagOf(party), own.strTag);
}

bool SipUaDlmCmpFromRemote(const SipUaDlgCb& dialog, const SipMsg& msg) {
  if (SameParty(msg.pFrom, dialog.stRemote)) return true;
  UA_LOG_WARNING(dialog, "From header in request and remote in dialog cb do not match ulDlgIdx = %u",
                 dialog.ulDlgCBIndex);
  return false;
}

// With the alternative matching on, a tag on either side is enough and the tags are not compared;
// the caller still weighs the To URI and the method.
bool SipUaDlmCmpFromLocal(const SipUaDlgCb& dialog, const SipMsg& msg) {
  const bool anyTag = !TagOf(msg.pFrom).empty() || !dialog.LocalTag().empty();
  if ((anyTag && IsOn(SIP_SOFT_CONFIG_ALTERNATIVE_DLG_MATCH)) || SameParty(msg.pFrom, dialog.stLocal)) return true;
  UA_LOG_WARNING(dialog, "From header in request and local in dialog cb do not matchulDlgIdx = %u",
                 dialog.ulDlgCBIndex);
  return false;
}

// `next` selects the chain to follow. An empty `tag` finds nothing, which is how a request without
// a To tag gets past the lookup and on to the checks for creating requests.
SipUaDlgCb* WithLocalTag(SipUaDlgCb* start, SipUaDlgCb* (*next)(const SipUaDlgCb&), std::string_view tag) {
  return SipUaDlmFindOnChain(start, next, [&](const SipUaDlgCb& dialog) { return SameTag(dialog.LocalTag(), tag); });
}

SipUaDlgCb* ForkWithRemoteTag(SipUaDlgCb& start, std::string_view tag) {
  return SipUaDlmFindOnChain(&start, SipUaDlmNextClone,
                             [&](const SipUaDlgCb& fork) { return SameTag(fork.RemoteTag(), tag); });
}

Match Full(SipUaDlgCb* dialog) { return dialog != nullptr ? Match{dialog, MatchStatus::Full} : Match{}; }
Match If(bool matches, SipUaDlgCb& dialog, MatchStatus status) { return matches ? Match{&dialog, status} : Match{}; }

// The remote party of a response or a NOTIFY: one of the dialog's forks, or a new one.
Match MatchFork(SipUaDlgCb& dialog, const SipNameAddr* party) {
  // A known tag settles the match without a look at the URI.
  if (SipUaDlgCb* fork = ForkWithRemoteTag(dialog, TagOf(party))) return Full(fork);
  // Half means that the dialog is the one to fork from, not the one the message belongs to. With
  // remote tag x on record, a message from y at the same URI ends here.
  return If(SameUri(party, dialog.stRemote), dialog, MatchStatus::Half);
}

Match SipUaDlmDlgMatchNotifyReq(SipUaDlgCb& dialog, const SipMsg& notify) {
  // Until the dialog has a remote tag there is nothing to tell forks apart by, so the URI alone
  // decides and the match is Full.
  if (!dialog.RemoteTag().empty()) return MatchFork(dialog, notify.pFrom);
  return If(SameUri(notify.pFrom, dialog.stRemote), dialog, MatchStatus::Full);  // It overtook the 2xx.
}

Match SipUaDlmDlgMatchMidDlgReq(SipUaDlgCb& dialog, const SipMsg& request) {
  const auto isPeer = [&](const SipUaDlgCb& candidate) { return SipUaDlmCmpFromRemote(candidate, request); };
  // Searches the clones of one spiral, then moves to the next. Without spiral support the loop
  // ends after the first round.
  for (SipUaDlgCb* head = &dialog; head != nullptr; head = SipUaDlmNextSpiral(*head)) {
    if (SipUaDlgCb* found = SipUaDlmFindOnChain(head, SipUaDlmNextClone, isPeer)) return Full(found);
    if (!IsOn(SIP_SOFT_CONFIG_DLG_SPIRAL)) break;
  }
  return {};
}

// Whether the request could be the one that created the dialog, addressed to `callee`.
bool CouldCreate(const SipMsg& request, const SipUaDlgCb& dialog, const SipNameAddr& callee) {
  // The method has to fit as well: a SUBSCRIBE is not taken for the request that created an INVITE
  // dialog, even if the URI agrees.
  return SameUri(request.pTo, callee) && CreatorOf(request.MethodType()) == dialog.enCreator;
}

// Reached only for requests without a To tag. If From is the local party, the dialog's own request
// has come back, so To is compared with the remote party and the match is Half. If From is the
// peer, To is compared with the local party and the match is Full.
Match SipUaDlmDlgMatchDlgCrtReq(SipUaDlgCb& first, const SipMsg& request) {
  if (SipUaDlmCmpFromLocal(first, request)) {
    return If(CouldCreate(request, first, first.stRemote), first, MatchStatus::Half);
  }
  if (!SipUaDlmCmpFromRemote(first, request)) return {};
  // With spirals on, an INVITE from the known peer is passed on as a further one, whatever its To
  // says.
  if (SipSoftConfigIsOn(SIP_SOFT_CONFIG_DLG_SPIRAL) && request.MethodType() == SipMethodType::Invite) {
    return {&first, MatchStatus::FurtherInvite};
  }
  return If(CouldCreate(request, first, first.stLocal), first, MatchStatus::Full);
}

// Looks for the peer along the whole spiral chain first, and only then asks whether the first
// dialog's own request has come back.
Match SipUaDlmDlgMatchDlgCrtReqEx(SipUaDlgCb& first, const SipMsg& request) {
  SipUaDlgCb* known = SipUaDlmFindOnChain(
      &first, SipUaDlmNextSpiral, [&](const SipUaDlgCb& dialog) { return SipUaDlmCmpFromRemote(dialog, request); });
  if (known != nullptr && CouldCreate(request, *known, known->stLocal)) return {known, MatchStatus::Full};
  const bool cameBack = SipUaDlmCmpFromLocal(first, request) && CouldCreate(request, first, first.stRemote);
  // A request that came back counts only while the first dialog has no forward spiral yet.
  return If(cameBack && first.ulFwdSpiralIndex == kSipNullU32, first, MatchStatus::Half);
}

// Compares the user parts alone, so the hosts may differ.
bool SameUser(const SipNameAddr* party, const SipNameAddr& own) {
  return party != nullptr && SipDsmIsUserPartEqual(SipDsmGetUserPart(party->uri), SipDsmGetUserPart(own.uri));
}

// A peer whose Via was rewritten is behind a NAT, and is then known by its ports too.
uint32_t SipUaDlmStrctCheckPort(const SipUaDlgCb& dialog, const SipMsg& request, const TptNwInfo& network) {
  const SipVia* via = SipFirstItem(request.pViaList);
  UA_REFUSE_IF(dialog, via == nullptr, kNoVia);
  // Ports are compared only if the sent-by host is an IP address and a received parameter shows
  // another source; otherwise the check passes.
  if (SipDsmIpBytes(via->stSentBy.stHost).empty() || via->pReceivedIP4IP6 == nullptr) return kOk;
  // Compared crosswise: the source of an incoming message is the destination of the dialog's own,
  // and the reverse.
  UA_REFUSE_IF(dialog,
               network.stSrcAddr.iPort != dialog.stNwInfo.stDstAddr.iPort ||
                   network.stDstAddr.iPort != dialog.stNwInfo.stSrcAddr.iPort,
               kFailed, "Port comparison failure for UE behind NAT");
  return kOk;
}

}  // namespace

// A response repeats the From and To of its request, so here From holds the local tag and To the
// remote one. On success `match` names a dialog; if none fits, the result is an error.
uint32_t SipUaDlmDlgMatchResp(SipUaDlgCb& first, const SipMsg& response, bool firstTag, Match& match) {
  const std::string_view localTag = TagOf(response.pFrom);
  const std::string_view remoteTag = TagOf(response.pTo);
  // With spirals on, the local tag is not enough: the response must also carry one of the two
  // branches the dialog keeps.
  SipUaDlgCb* dialog = SipUaDlmFindOnChain(&first, SipUaDlmNextSpiral, [&](const SipUaDlgCb& candidate) {
    return SameTag(candidate.LocalTag(), localTag) &&
           (!IsOn(SIP_SOFT_CONFIG_DLG_SPIRAL) || HasBranch(response, candidate.pstrSpclInviteBranchId) ||
            HasBranch(response, candidate.pstrDlgCreateReqBranchId));
  });
  if (dialog == nullptr) {
    // The remote tags are compared directly here, without SameTag's rule against empty ones.
    match = Full(SipUaDlmFindOnChain(SipUaDlmNextClone(first), SipUaDlmNextClone, [&](const SipUaDlgCb& clone) {
      return SameTag(clone.LocalTag(), localTag) && SipSmIsStrEqualNoCase(clone.RemoteTag(), remoteTag);
    }));
    UA_REFUSE_IF(first, match.pstDialog == nullptr, kDlmNoLocalTagMatch,
                 "Cannot match local and from tag for response.ulPrimaryDlgObjId = %u", first.ulDlgCBIndex);
  } else if (dialog->RemoteTag().empty()) {
    // The dialog has no remote tag yet, so a response without one fits at once, while one that
    // brings a tag needs one of the two other conditions.
    match = If(remoteTag.empty() || firstTag || BacksUpTryingDialogs(), *dialog, MatchStatus::Full);
  } else {
    // Once the remote tag is known, a response without a tag cannot be assigned to a fork and is
    // refused.
    match = remoteTag.empty() ? Match{} : MatchFork(*dialog, response.pTo);
  }
  UA_REFUSE_IF(first, match.pstDialog == nullptr, kDlmNoMatch, "Dialog match fail for response. ulPrimaryDlgObjId = %u",
               first.ulDlgCBIndex);
  return kOk;
}

uint32_t SipUaDlmDlgMatchReq(SipUaDlgCb& first, const SipMsg& request, Match& match) {
  match = {};
  const std::string_view localTag = TagOf(request.pTo);
  const SipMethodType method = request.MethodType();
  SipUaDlgCb* dialog = WithLocalTag(&first, SipUaDlmNextSpiral, localTag);
  if (dialog == nullptr) dialog = WithLocalTag(&first, SipUaDlmNextClone, localTag);
  // A known local tag settles the kind of request: if the remote party then does not fit, the
  // request is refused and not tried as a creating one.
  if (dialog != nullptr) {
    const bool isNotify = method == SipMethodType::Notify;
    match = isNotify ? SipUaDlmDlgMatchNotifyReq(*dialog, request) : SipUaDlmDlgMatchMidDlgReq(*dialog, request);
    UA_REFUSE_IF(first, match.pstDialog == nullptr, isNotify ? kDlmNoMatch : kDlmNoRequestMatch,
                 "ulDlgIdxCallIdMth = %u", dialog->ulDlgCBIndex);
    return kOk;
  }
  // From here on no dialog knows the To tag, so only a method that can create a dialog may go on;
  // a BYE, for instance, stops here.
  UA_REFUSE_IF(first, !CreatorOf(method), kDlmUnknownToTag, "Method = %d", Number(method));
  // A tag that is present but unknown points to a dialog that is not held here, so the request
  // cannot be creating one either.
  UA_REFUSE_IF(first, !localTag.empty(), kDlmUnknownToTag, "[SIP]To Tag should be empty.");
  match = IsOn(SIP_SOFT_CONFIG_ALTERNATIVE_DLG_MATCH) ? SipUaDlmDlgMatchDlgCrtReqEx(first, request)
                                                      : SipUaDlmDlgMatchDlgCrtReq(first, request);
  UA_REFUSE_IF(first, match.pstDialog == nullptr, kDlmNoRequestMatch, "Method = %d", Number(method));
  return kOk;
}

// Only Full counts, since a Half match or a further INVITE does not belong to the dialog found.
// The headers are tested first because the condition stops at the first failure, before the
// matching starts.
bool SipUaDlmHoldsDialogOf(const SipUaObj& ua, const SipMsg& request) {
  SipUaDlgCb* first = SipUaDlmFirstOfCallId(ua, CallIdOf(request));
  Match match;
  return first != nullptr && request.pFrom != nullptr && request.pTo != nullptr &&
         SipUaDlmDlgMatchReq(*first, request, match) == kOk && match.enMatchStatus == MatchStatus::Full;
}

uint32_t SipUaDlmDlgMatchForReplace(const SipUaObj& ua, const SipMsg& invite, uint32_t& session, int32_t& status) {
  // Both outputs start as the failure answer, so each early return leaves a null session and 481.
  // `status` has a meaning only when the result is not kOk.
  session = kSipNullU32;
  status = kSipStatusCallDoesNotExist;
  const SipReplaces* replaces = SipDsmGetHdrFromMsg<SipHdrId::Replaces>(invite);
  UA_REFUSE_IF(ua, replaces == nullptr || replaces->pstrFromTag == nullptr || replaces->pstrToTag == nullptr,
               kDlmBadReplaces, "pReplaces = %p", Ptr(replaces));
  SipUaDlgCb* first = SipUaDlmFirstOfCallId(ua, replaces->stCallId.strCallId);
  UA_REFUSE_IF(ua, first == nullptr, kUnknownCallId);
  UA_REFUSE_IF(ua, first->enCreator != DialogCreator::Invite, kDlmInvalidRecord,
               "ulDlgIdxMatch = %u, pstDlgCb->enCreator = %u", first->ulDlgCBIndex, Number(first->enCreator));
  // The sender wanted to replace the call only while it was still ringing; it has been answered,
  // so 486 takes the place of 481.
  if (first->IsActive() && replaces->bEarlyOnly) {
    status = kSipStatusBusyHere;
    return kDlmInvalidRecord;
  }
  // A from-tag of "0" stands for none (RFC 3891, section 6.1).
  const std::string_view remoteTag = *replaces->pstrFromTag;
  // The to-tag is the local tag and selects the dialog; the from-tag is the peer's and selects
  // among its clones. If no dialog has the local tag, the second search starts from null and finds
  // nothing.
  const SipUaDlgCb* replaced = SipUaDlmFindOnChain(
      WithLocalTag(first, SipUaDlmNextSpiral, *replaces->pstrToTag), SipUaDlmNextClone, [&](const SipUaDlgCb& fork) {
        return fork.RemoteTag().empty() ? remoteTag == "0" : SameTag(fork.RemoteTag(), remoteTag);
      });
  UA_REFUSE_IF(ua, replaced == nullptr, kNotFound);
  session = replaced->ulSsnCBIndex;
  return kOk;
}

// The roles follow the direction: in a request From is the peer, in a response From is the local
// party. The ports are checked for requests only.
uint32_t SipUaDlmStrictUserCheck(const SipUaDlgCb& dialog, const SipMsg& msg, const TptNwInfo& network) {
  if (msg.IsRequest()) {
    UA_REFUSE_IF(dialog, !SameUser(msg.pFrom, dialog.stRemote), kFailed, "pFrom->uri, stRemote.uri comparison failure");
    UA_REFUSE_IF(dialog, !SameUser(msg.pTo, dialog.stLocal), kFailed, "To->uri, stLocal.uri comparison failure");
    if (SipUaDlmStrctCheckPort(dialog, msg, network) != kOk) return kFailed;
  } else {
    UA_REFUSE_IF(dialog, !SameUser(msg.pFrom, dialog.stLocal), kFailed, "pFrom->uri, Local.uri comparison failure");
    UA_REFUSE_IF(dialog, !SameUser(msg.pTo, dialog.stRemote), kFailed, "To->uri, stRemote.uri comparison failure");
  }
  UA_REFUSE_IF(dialog, !SipDsmIsIpAddrEqual(network.stSrcAddr, dialog.stNwInfo.stDstAddr), kFailed,
               "pstNwInfo->stSrcAddr, stNwInfo.stDstAddr comparison failure");
  UA_REFUSE_IF(dialog, !SipDsmIsIpAddrEqual(network.stDstAddr, dialog.stNwInfo.stSrcAddr), kFailed,
               "pstNwInfo->stDstAddr, stNwInfo.stSrcAddr comparison failure");
  return kOk;
}

// With the switch off nothing is compared and no message fails.
bool SipUaDlmFailsStrictCheck(const SipUaDlgCb& dialog, const SipMsg& msg, const TptNwInfo& network) {
  return IsOn(SIP_SOFT_CONFIG_STRICT_USER_CHECK) && SipUaDlmStrictUserCheck(dialog, msg, network) != kOk;
}
