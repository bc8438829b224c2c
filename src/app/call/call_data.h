// The part of a manager that only a call has.
#pragma once

#include <ucsip/call_codes.h>
#include <ucsip/media_caps.h>
#include <ucsip/shared_appearance.h>

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "app/core/manager_id.h"
#include "app/core/uri_info.h"
#include "app/headers/call_control_info.h"
#include "app/headers/extend_body.h"
#include "base/handle.h"
#include "platform/os/memory.h"
#include "platform/os/timer.h"
#include "ua/core/app_message.h"
#include "ua/core/ids.h"

void SipApiFreeSipAppMsg(SipAppMsg*& msg);
struct SipcSdpMediaList;

inline constexpr uint32_t kSipNoChannel = UINT32_MAX;

// A call's part in a transfer.
enum class SipTransferRole : uint32_t {
  None = 0,
  BlindTransferor = 1,
  BlindTransferee = 2,  // A REFER came in this call.
  ToBlindTarget = 3,    // This call goes to the target of such a REFER.
  AttendedTransferor = 5,
  AttendedTransferee = 6,
  ToAttendedTarget = 7,
  Replacing = 8,  // This incoming call replaces one of ours.
  BlindTransferorType3 = 9,
  BlindTransferorType4 = 10,
  AttendedTransferorType5 = 11,
};

// What a request in a call's queue is. All but Modification are INFO requests.
enum class SipDiaTxnKind : uint32_t {
  RecordOn = 0,
  RecordOff = 1,
  NonStandardCaps = 2,
  QosReport = 3,
  KeyFrameRequest = 4,
  MicrophoneMute = 5,
  ConferenceJoin = 7,
  DataConference = 8,
  UeControl = 9,
  ConferenceCaps = 10,
  HostDefined = 11,
  Modification = 12,
  Dtmf = 13,
};

struct SipDiaTxn {
  uint32_t ulTxnId = 0;
  SipDiaTxnKind enType = SipDiaTxnKind::Modification;
  SipHandle<SipAppMsg, SipApiFreeSipAppMsg> pstAppMsg;  // Kept to be sent again; none for a modification.
  uint32_t ulRetry = 0;
  bool bWaiting = false;
  char cSignal = '\0';  // Of a DTMF digit.
};

// The provisional response that our last PRACK acknowledged.
struct SipDiaRAck {
  uint32_t ulCSeq = 0;
  uint32_t ulRSeq = 0;
  SipMethodType enMethod = SipMethodType::None;
};

struct SipDialogManager {
  bool bReleasePosted = false;  // It has ended.
  bool bOverReported = false;   // pfnCallOver has been called: to the host the call is gone.

  // How the call was asked for.
  bool ucIsCallOut = false;
  bool ucIsSCA = false;      // A shared-appearance call.
  bool bWithoutReg = false;  // A direct call: no server is forced on its requests.
  bool bEmergency = false;
  bool bIntercom = false;
  bool bAnonymous = false;
  std::optional<SipUriInfo> pstPPreferredId;
  std::optional<std::string> pstPickupInfo;  // The number whose call is picked up.
  std::optional<SipExtendBody> pstExtendBody;

  // How our INVITE has fared.
  bool bAwaitsDns = false;  // It leaves once its target has been resolved, unless the host gives up first.
  bool bRedirected = false;
  uint32_t ulRestartCount = 0;              // New INVITEs after a 302 or 422.
  bool bAnswered = false;                   // One of its branches has sent a 2xx.
  std::vector<SipSpConId> aulCloneSpConId;  // Its early sessions, once it has forked.
  bool bEarlySdp = false;                   // These two are of the last provisional response.
  bool bEarlyMediaAuthorised = false;
  SipDiaRAck stLastRAck;

  // What the peer's INVITE asked for.
  uint32_t ulAlertType = 0;  // SipAlertType.
  char aszRingName[64] = {};
  SipUriType ulToUriType = SipUriType::None;
  bool ulAutoAnswer = false;
  uint32_t ulAutoAnswerDelay = 0;  // Seconds.
  bool bRmtCtrl = false;
  bool bNoSdpInvite = false;
  bool bReliableProvisionals = false;  // It requires 100rel, so each of our 1xx waits for a PRACK (RFC 3262).
  SipScaCallInfo stScaInfo{};

  // What else the peer has said.
  bool bRemoteIsDomainUri = false;
  SipUriInfo stConfParam;  // The Contact of a conference focus.
  std::vector<SipDiversionEntry> stDiversionList;
  std::vector<SipUriInfo> stHistoryInfoList;
  bool bForWardForbiden = false;
  bool bSCAMpnForWard = false;
  bool bRmtBusy = false;
  bool bCallCompletedElsewhere = false;
  bool bRmtPaging = false;
  uint32_t ulSessionExpires = 0;  // Seconds.
  uint32_t ulMinSE = 0;           // The largest Min-SE of a 422, which every later INVITE of the call offers at least.
  uint32_t ulRefresher = SIP_E_REFRESHER_NONE;  // SipRefresherRole.

  // Media.
  uint32_t ulChanSession = kSipNoChannel;
  SipcSdpMediaList* pstSdpMediaList = nullptr;  // Destroyed with the channel session.
  uint32_t ulBandWidth = 0;
  bool bMediaFailed = false;  // The call is released as soon as it has been acknowledged.
  bool bClosing = false;      // The host has been asked to close the channels, and is just ending the call.
  OsPtr<SipLocalMediaCap> pstHeldBackCaps;  // Set by the host while an exchange was still open.
  bool bHeldBackUpdatesSrtp = false;

  // Modification.
  uint32_t ulModifyPurpose = SIP_E_MODIFY_GENERAL;  // SipModifyAim.
  uint32_t ulSuModifyTxnId = 0;                     // Of our re-INVITE.
  uint32_t ulSpModifyTxnId = 0;                     // Of the peer's re-INVITE or UPDATE.
  bool bModifyIsUpdate = false;                     // Which of the two that is.
  bool bModifyWaiting = false;                      // Ours starts when the call is next active.
  bool bModifyRetried = false;                      // Ours is the second try after the peer's crossed it.
  OsTimerPtr pstGlareTimer;                         // Runs while ours waits to be tried again.
  OsTimerPtr pstInviteExpiry;                       // Runs while the peer's INVITE with Expires waits for our answer.

  // The request queue, in order of arrival, and the timer that paces its waiting entries.
  std::list<SipDiaTxn> stTxnList;
  OsTimerPtr ulTxnSendTimer;

  // Transfer.
  SipTransferRole ulTRRole = SipTransferRole::None;
  uint32_t ulRefId = kSipNoManager;  // The REFER manager, or the call that this one replaces.
};
