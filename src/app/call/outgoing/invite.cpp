/*
 * Builds and sends the INVITE of an outgoing call, and prepares the call for sending it again.
 * SipCallEsmEntryCallerSetupReq does the work for a first INVITE and for a repeated one; the event
 * that led to it decides whether the Call-ID goes on or a fresh start is made. The judges react to
 * a challenge, a silent server or an unserved failure: the first sends again by itself, the other
 * two move the call to another server and take the event. ulSpConId carries the outcome of a
 * refused send to the disposers at the end, which then fail the call.
 */
#include "app/call/outgoing/invite.h"

#include <algorithm>

#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/media/sdp.h"
#include "app/call/messages.h"
#include "app/call/reports/reports.h"
#include "app/call/transfer/roles.h"
#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "app/core/targets.h"
#include "app/core/uri_text.h"
#include "app/headers/call_control.h"
#include "app/headers/digest.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "app/headers/routing.h"
#include "app/registration/access_network.h"
#include "app/registration/server_switch.h"
#include "base/soft_config.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "ua/api/connections.h"
#include "ua/api/sessions.h"

namespace {

// Servers are numbered from 0, so with a SIP_D_MAX_SERVER of 4 this would be 3. The failover timer
// does not move a call on from this index.
constexpr uint32_t kLastServer = SIP_D_MAX_SERVER - 1;

bool SipMngIsExtendBodyResourceList(const SipDialogManager& dialog) {
  return dialog.pstExtendBody && dialog.pstExtendBody->strSubType == "resource-lists+xml";
}

void AddOffer(SipAppMsg& invite, SipManager& call) {
  const SipDialogManager& dialog = call.stDialogManager;
  // Early media of an earlier INVITE has used the offer up.
  const SipChanSdpState state = SipDiaSdpState(call);
  if (state == SIPCHAN_E_SDPOASTATE_COMAREOK || state == SIPCHAN_E_SDPOASTATE_COMARENOK) {
    SipChanResetSdpStatus(dialog.ulChanSession);
    SipChanResetLocalCap(dialog.ulChanSession);
  }
  SipDiaSendSdpByState(call, invite);
  // A recipient list has to be required and not just offered, or a server that does not know it
  // could accept the INVITE and ignore the list (RFC 5366).
  if (SipMngIsExtendBodyResourceList(dialog)) SipAddRequire(invite, "recipient-list-invite");
}

void AddIdentity(SipAppMsg& invite, const SipManager& call) {
  const SipDialogManager& dialog = call.stDialogManager;
  if (dialog.pstPPreferredId) {
    APP_LOG_INFO("Add the PPreferredID header uri is : %s!", dialog.pstPPreferredId->aszURI);
    SipAddPPreferredID(invite, *dialog.pstPPreferredId);
  }
  if (!dialog.bAnonymous) return;
  // Privacy "id" asks the network to withhold the asserted identity, so the INVITE still has to
  // say who is calling. Without a preferred identity the local end stands in for it.
  if (!dialog.pstPPreferredId) SipAddPPreferredID(invite, call.stLocalEnd);
  constexpr SipToken<SipPrivacyType> kPrivacy[] = {SipPrivacyType::Id};
  SipAddPrivacy(invite, kPrivacy);
}

// The one step of CompleteInvite that can stop the INVITE. For an attended transfer a missing
// Replaces would make the target see an unrelated new call, so the failure is passed up. Other
// calls to a transfer target get just the Referred-By, and a call that is no such transfer leaves
// at once with kOk.
uint32_t AddTransferHeaders(SipAppMsg& invite, const SipManager& call) {
  const SipManager* refer = SipDiaReferOf(call);
  if (refer == nullptr || !SipDiaCallsTransferTarget(call)) return kOk;
  if (call.stDialogManager.ulTRRole == SipTransferRole::ToAttendedTarget) {
    const uint32_t result = SipAddReplaces(invite, refer->aszCallId, refer->aszToTag, refer->aszFromTag);
    if (result != kOk) {
      APP_LOG_ERROR("SipAddReplaces %x", result);
      return result;
    }
  }
  SipAddReferredBy(invite, refer->stSubscribeManager.stReferredByEnd);
  return kOk;
}

void AddSessionTimer(SipAppMsg& invite, const SipDialogManager& dialog) {
  const SipInitCfg& config = SipMngConfig();
  // Reached while ulMinSE is still 0, that is, before any 422 has been taken in. Here the setting
  // alone decides whether a timer is asked for.
  if (!config.stStackCfg.bSessionTimer) return;
  if (config.ulNetworkingEnvironment == SIP_E_NETWORK_NO_REFRESHER) {
    SipDiaAddOpenSessionExpires(invite, dialog.ulSessionExpires);
  } else {
    SipAddSessionExpires(invite, dialog.ulSessionExpires, config.stStackCfg.enRefresher, false);
  }
}

// After a 422 the server insists on a session timer, whether or not this side would ask for one, and must see that
// its Min-SE was heard (RFC 4028 section 7.3). The refresher is left to it unless this side has a choice of its own.
void AddInsistedSessionTimer(SipAppMsg& invite, const SipDialogManager& dialog) {
  const SipInitCfg& config = SipMngConfig();
  const bool hasRefresher =
      config.stStackCfg.bSessionTimer && config.ulNetworkingEnvironment != SIP_E_NETWORK_NO_REFRESHER;
  const uint32_t refresher = hasRefresher ? config.stStackCfg.enRefresher : uint32_t{SIP_E_REFRESHER_NONE};
  // The larger value wins, since an interval below the server's minimum would bring the next 422.
  // With ulSessionExpires 600 and ulMinSE 1800, the header asks for 1800.
  const uint32_t seconds = std::max(dialog.ulSessionExpires, dialog.ulMinSE);
  uint32_t result = SipAddSessionExpires(invite, seconds, refresher, false);
  // Min-SE follows only once Session-Expires is in place. A failure of either is logged, and the
  // INVITE still goes out.
  if (result == kOk) result = SipAddPlainHeader<SipHdrId::MinSe>(invite, {dialog.ulMinSE});
  if (result != kOk) APP_LOG_ERROR("SipAddSessionExpires result = %x", result);
}

// The answer to a challenge or to a 422 goes on in the same Call-ID (RFC 3261 section 8.1.3.5).
void AddRepeatedRequest(SipAppMsg& invite, SipManager& call) {
  SipAddAuthInfo(invite, SipMethodType::Invite, call);
  SipAddCallID(invite, call.aszCallId);
  // A request repeated under the same Call-ID needs a higher sequence number, or the server takes
  // it for the old one. After an INVITE with CSeq 1 this one carries 2. The line hands over the
  // sum and leaves ulCseq itself alone.
  SipAddCSeq(invite, call.ulCseq + 1, SipMethodType::Invite);
}

// Besides the first INVITE, one that follows a redirect or a change of server comes this way,
// since only AuthInd and IntervalTooSmallInd count as repeats. Credentials from an earlier
// challenge are therefore added here too. The account can ask to keep its Call-ID, and then no new
// one is made.
void AddFreshStart(SipAppMsg& invite, SipManager& call) {
  if (call.stAuthInfo.bChallenged) {
    APP_LOG_INFO("SIPDIALOG  add auth info!!");
    SipAddAuthInfo(invite, SipMethodType::Invite, call);
  }
  if (!call.stAccount.bKeepCallId) SipAddNewCallID(invite);
}

void AddPickup(SipAppMsg& invite, uint32_t line, std::string_view number) {
  APP_LOG_INFO("Add in-reply-to begin!");
  char remote[SIP_D_URI_SIZE] = {};
  // The pickup goes on without In-Reply-To when the remote cannot be made up or the header cannot
  // be added. The second result is looked at only if the first step succeeded.
  if (const uint32_t result = SipMngGenPickupCallerRemote(line, number, remote); result != kOk) {
    APP_LOG_ERROR("SipMngGenPickupCallerRemote Error %#x", result);
  } else if (const uint32_t added = SipAddInReplyTo(invite, remote); added != kOk) {
    APP_LOG_ERROR("SipAddInReplyTo Error %#x", added);
  }
}

void AddServiceHeaders(SipAppMsg& invite, const SipManager& call) {
  const SipDialogManager& dialog = call.stDialogManager;
  SipMngMakeUpPAccessNetworkInfo(invite, call);
  // A call that is no emergency yields kOk, which is zero, and skips the branch. For an emergency,
  // a header that could not be added is no reason to hold the call back.
  if (const uint32_t result = dialog.bEmergency ? SipAddPriority(invite, SipPriorityType::Emergency) : kOk) {
    APP_LOG_WARNING("Add Priority header Error %#x", result);
  }
  if (dialog.pstPickupInfo) AddPickup(invite, call.Line(), *dialog.pstPickupInfo);
  if (!dialog.stDiversionList.empty()) SipAddDiversionHrd(invite, dialog.stDiversionList);
  if (call.stSgnMnr.bEarlyMedia == 1) SipAddPEarlyMedia(invite, SipEarlyMediaType::Supported);
}

uint32_t CompleteInvite(SipAppMsg& invite, SipManager& call, bool repeats) {
  const SipDialogManager& dialog = call.stDialogManager;
  AddOffer(invite, call);
  AddIdentity(invite, call);
  SIP_TRY(AddTransferHeaders(invite, call));
  SipDiaAddInviteSupport(invite, call);
  (dialog.ulMinSE != 0 ? AddInsistedSessionTimer : AddSessionTimer)(invite, dialog);
  if (dialog.ucIsSCA) SipDiaAddAppearance(invite, call);
  if (SipDiaGoesThroughServer(call)) {
    APP_LOG_INFO("Add the server addr now!!!");
    SipAddServerAddr(invite, call);
  }
  (repeats ? AddRepeatedRequest : AddFreshStart)(invite, call);
  AddServiceHeaders(invite, call);
  SipAddSipcInfoToMsg(invite, call);
  return kOk;
}

void StartFailoverTimer(SipManager& call) {
  // Only in master-or-backup mode does silence move the call to another server. If the timer
  // cannot be started, the INVITE goes out without that failover.
  if (call.stSrvMnr.enMethod != SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP) return;
  APP_LOG_INFO("Start the disaster timer! ");
  if (SipStartTimer(call, call.pstDrTimer, call.stSrvMnr.ulFailoverMs) != kOk) APP_LOG_ERROR("SipStartTimer failed");
}

}  // namespace

void SipDiaAddInviteSupport(SipAppMsg& message, const SipManager& call) {
  // The header lists its items in the opposite order.
  std::vector<SipToken<SipOptionTagType>> tags;
  // As the session timer itself lists it, unless the stack is set to leave it out.
  const bool listsTimer =
      SipMngConfig().stStackCfg.bSessionTimer && SipSoftConfigValue(SIP_SOFT_CONFIG_NO_TIMER_OPTION_TAG) == 0;
  if (listsTimer) tags.emplace_back(SipOptionTagType::Timer);
  if (call.stSgnInfo.ulFeatures & SIP_D_SUPPORT_100REL) tags.emplace_back(SipOptionTagType::Rel100);
  // Replaces is listed whatever the settings say. With both optional tags present, the header
  // reads replaces, 100rel, timer.
  tags.emplace_back(SipOptionTagType::Replaces);
  SipAddSupported1(message, tags);
}

uint32_t SipCallEsmEntryCallerSetupReq(SipManager& call, const EsmPkt& packet) {
  call.stDialogManager.ucIsCallOut = true;
  const SipAppMsgPtr invite = SipDiaCreateSsnReq(call, SipMethodType::Invite);
  if (!invite) {
    APP_LOG_ERROR("SipDiagCreateInviteMsg %x", SIP_E_ERR_NO_MEMORY);
    return SIP_E_ERR_NO_MEMORY;
  }
  // These two events continue the transaction history of the refused INVITE, so Call-ID and CSeq
  // must carry on from it. Any other event, such as RedirectInd, gives a fresh start.
  const bool repeats = packet.ulEvent == SipDiaEvent::AuthInd || packet.ulEvent == SipDiaEvent::IntervalTooSmallInd;
  SIP_TRY(CompleteInvite(*invite, call, repeats));
  StartFailoverTimer(call);

  APP_LOG_DEBUG("ulUaCtxId=%u,ulSuConId=%u,ulSuTxnId=%u", call.usUaCxtId, call.ulId, call.ulSuTxnId);
  if (const uint32_t result = SipUaSetupSsnReq(call.usUaCxtId, call.SuConId(), call.ulSuTxnId, *invite)) {
    APP_LOG_ERROR("SipUaSetupSsnReq %x", result);
    // None marks the send as refused. SipCallEsmDisposerCallerRestarted and
    // SipCallEsmDisposerCallerReq302Ind test for it, so they can tell a failed restart from one
    // that is under way.
    call.ulSpConId = SipSpConId::None;
    return SIP_E_ERR_STACK_REFUSED;
  }
  APP_LOG_DEBUG("caller setup state end!");
  return kOk;
}

uint32_t SipCallEsmJudgeCallerReqAuthInd(SipManager& call, const EsmPkt& packet) {
  // The server has answered, so the timer of the old INVITE must not move the call elsewhere. The
  // setup starts it anew for the repeated INVITE when the mode calls for it.
  SipStopTimer(call.pstDrTimer);
  return SipCallEsmEntryCallerSetupReq(call, packet) == kOk ? kEsmRefuse : kEsmTake;
}

// The checks go from the line to the call: the line must work in parallel mode, a further server
// must be left, and the call must go through a server at all. Only then is the server switched and
// the silent session dropped. A refusal leaves both the server index and the session as they were.
uint32_t SipCallEsmJudgeCallerDisaterRecovry(SipManager& call, const EsmPkt&) {
  if (!SipMngIsParallelLine(call.Line())) {
    APP_LOG_ERROR("pstCfgSrvMnr->enMethod != SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP");
    return kEsmRefuse;
  }
  APP_LOG_INFO("Master AND backup mode time out!");
  SipStopTimer(call.pstDrTimer);
  if (call.ucSvrIndex == kLastServer) {
    APP_LOG_ERROR("SIP_E_SERVERTYPE_LOCAL == pstManager->unManager.stDimManager.ucSvrIndex");
    return kEsmRefuse;
  }
  // A direct call has nothing to do with the line's servers.
  if (!SipDiaGoesThroughServer(call)) return kEsmRefuse;
  SIP_TRY(SipMngServerSwitchUnderMaserAndBackup(call));
  APP_LOG_INFO("Switch to the next server, the server index is [%d]!", call.ucSvrIndex);
  // The id is cleared before the session is deleted, so the call no longer counts that session as
  // its own. If there was none, there is nothing to delete.
  if (const SipSpConId silent = std::exchange(call.ulSpConId, SipSpConId::None); silent != SipSpConId::None) {
    SipUaDeleteConnection(call.usUaCxtId, silent, call.SuConId());
  }
  return kEsmTake;
}

// RFC 3263 section 4.3: the new INVITE goes under a new branch, on any line, as the failover timer's does.
uint32_t SipCallEsmJudgeCallerNextTarget(SipManager& call, const EsmPkt& packet) {
  // The message is tested for null before it is read, as an event may come without one. A failure
  // that a server did serve is the callee's answer, and trying elsewhere would not change it.
  if (!SipDiaGoesThroughServer(call) || packet.pstMsg == nullptr || !SipMngIsUnservedFailure(*packet.pstMsg))
    return kEsmRefuse;
  // Moving on may cost the call its place, so the id is noted first and compared afterwards. If it
  // has changed, the object no longer stands for this call and its timer must be left alone.
  const uint32_t id = call.ulId;
  if (!SipMngMoveToNextTarget(call) || call.ulId != id) return kEsmRefuse;
  APP_LOG_INFO("The INVITE was not taken, the server index is now [%d]!", call.ucSvrIndex);
  // Otherwise the timer of the INVITE that has just failed could still run out and skip the server
  // chosen here.
  SipStopTimer(call.pstDrTimer);
  return kEsmTake;
}

uint32_t SipCallEsmDisposerCallerRestarted(SipManager& call, const EsmPkt& packet) {
  if (call.ulSpConId != SipSpConId::None) return kOk;
  // The packet's status goes on as the reason, so a call whose repeat after a 422 could not be
  // sent ends with that 422.
  return EsmStateProc(call, {.ulEvent = SipDiaEvent::FailInd, .ulStatus = packet.ulStatus});
}

uint32_t SipCallEsmDisposerCallerReq302Ind(SipManager& call, const EsmPkt& packet) {
  if (call.ulSpConId == SipSpConId::None) return SipCallEsmDisposerCallerRestarted(call, packet);
  char number[SIP_D_NAME_SIZE] = {};
  // By now stRequestEnd holds the Contact of the 302, as OnRedirected stored it, so the number
  // passed on is the new target's and not the one first dialled.
  SipMngGetAccountPartFormUri(call.stRequestEnd.aszURI, number);
  SipMngRemoteRedirectProc(call.ulId, number);
  return kOk;
}
