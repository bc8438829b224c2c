/* The host's callback table: the events that the library reports and the services that it needs.
 *
 * Every slot is called on the host's thread, inside a call into the library, unless its comment says otherwise, and
 * may call the library again. An empty event slot is an event that nobody wants; an empty service slot is a failed
 * call. The number in front of each comment is the slot's position. */
#pragma once

#include <ucsip/api.h>

/* Records that the slots point to. Each is defined in the header of its family. */
struct SipAccessNumber;
struct SipCapCmpRecord;
struct SipChanCryptoKey;
struct SipChanParam;
struct SipcIpAddr;
struct SipClientControl;
struct SipConfAttendee;
struct SipConfInfo;
struct SipConfParam;
struct SipConnectionInfo;
struct SipDataConfParam;
struct SipDstInfo;
struct SipEUANetAddr;
struct SipForceUnregInfo;
struct SipForwardList;
struct SipInfoContentType;
struct SipJointCmd;
struct SipJointStateInfo;
struct SipMediaCfg;
struct SipMsgSummary;
struct SipPresenceNotify;
struct SipRecordState;
struct SipRemoteInfo;
struct SipRingInfo;
struct SipScaCallInfo;
struct SipYebOnlineResult;

/* 32 hexadecimal digits and the terminator. */
#define SIP_D_MD5_HEX_SIZE 33

/* A slot that the library never calls. */
typedef void (*SipUnusedFn)(void);

/* The table of 127 slots that SIP_RegSipCallFnS copies. */
typedef struct SipCallFnS {
  /* 0: A line is registered (0), or has failed with a SIP status, a SipLocalStatus or a SipRegResult. Successful
   * refreshes and failed retries are not reported. `pcServer` is the registrar's product name, or NULL. */
  uint32_t (*pfnRegisterResult)(uint32_t ulLineId, uint32_t ulResult, const char* pcServer);

  /* 1: A line is unregistered (0), or the registrar refused that (1). */
  uint32_t (*pfnUnregisterResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 2: The line has moved to another server; SIP_GetLineRegState tells which. */
  uint32_t (*pfnRegServerChanged)(uint32_t ulLineId);

  /* 3: After each successful REGISTER: whether the registrar said that it cannot convene conferences. */
  uint32_t (*pfnRegSupportConvene)(uint32_t ulLineId, const uint32_t* pbUnsupported);

  /* 4: A call has come in. Answer, refuse or divert it, now or later. */
  uint32_t (*pfnIncomingCall)(const struct SipConnectionInfo* pstInfo);

  /* 5: The callee is ringing. The text, which may be NULL, is what it sent with that. */
  uint32_t (*pfnRemoteRing)(uint32_t ulAppId, const struct SipRingInfo* pstRing, const char* pcText);

  /* 6: The callee has redirected the call, which now goes to this number. */
  uint32_t (*pfnRemoteRedirect)(uint32_t ulAppId, const char* pcNewNumber);

  /* 7: The call is connected. */
  uint32_t (*pfnCallConnected)(uint32_t ulAppId, const struct SipConnectionInfo* pstInfo);

  /* 8: The call has ended or failed, with 0 or a status (see SipMediaEndStatus) and a SipReasonIndex. */
  uint32_t (*pfnCallOver)(uint32_t ulAppId, uint32_t ulStatus, uint32_t enReason);

  /* 9: A modification has ended: with 0, with the status that refused ours, or with 1 when the host refused the
   * peer's. Only then is `bNegotiated` 0. */
  uint32_t (*pfnModifyResult)(uint32_t ulAppId, uint32_t ulResult, uint32_t bNegotiated);

  /* 10: The peer cancelled its re-INVITE. */
  uint32_t (*pfnModifyCancel)(uint32_t ulAppId);

  /* 11: Our transfer of that SipTransferType has ended: with 0, a status, or 1 for any other failure. It may come after
   * the call has ended, up to 90 s after the peer last told of the transfer's progress, under the call's handle. */
  uint32_t (*pfnTransferResult)(uint32_t ulAppId, uint32_t enTransferType, uint32_t ulResult);

  /* 12: The peer has accepted our blind transfer, and is calling the target. */
  uint32_t (*pfnReferAccepted)(uint32_t ulAppId);

  SipUnusedFn pfnUnused13;

  /* 14: In an attended transfer, the second call takes the place of the first. */
  uint32_t (*pfnConnectionReplaced)(uint32_t ulReplacedAppId, uint32_t ulAppId);

  /* 15: The peer asks us to call someone else. Answer with SIP_AccpetTransfer or SIP_RejectTransfer, and return 0. */
  uint32_t (*pfnRemoteTransferRequest)(uint32_t ulAppId, const struct SipDstInfo* pstTarget);

  /* 16: The peer wants to change the call, with a SipModifyAim and a SipSuspendNotice. Answer with
   * SIP_AccpetModification or SIP_RejectModification. */
  uint32_t (*pfnRemoteModifyRequest)(uint32_t ulAppId, uint32_t enAim, uint32_t enNotice,
                                     const struct SipConfParam* pstConference);

  /* 17: Just before pfnCallConnected: whether the call is under remote control. */
  uint32_t (*pfnRemoteControlAccepted)(uint32_t ulAppId, uint32_t bRemoteControl);

  /* 18: The peer asks for a PIN code. `bRequired` is always 1. */
  uint32_t (*pfnPinCodeRequest)(uint32_t ulAppId, uint32_t bRequired);

  /* 19: What the peer says of the PIN code: a SipPinCodeResult. */
  uint32_t (*pfnPinCodeResult)(uint32_t ulAppId, uint32_t enResult);

  /* 20: The peer has refused a digit of SIP_SendINFODTMF with that status, or it went unanswered (408). `pcSignal`
   * holds the digit and lasts only until the slot returns. */
  uint32_t (*pfnDtmfRefused)(uint32_t ulAppId, const char* pcSignal, uint32_t ulStatus);

  /* 21: The outcome of SIP_Record: 0 or 1. */
  uint32_t (*pfnRecordResult)(uint32_t ulAppId, uint32_t ulResult);

  /* 22: The server asks the line to call this number back. */
  uint32_t (*pfnAutoCallbackRequest)(uint32_t ulLineId, const char* pcNumber);

  /* 23: The server asks the host to call that number. */
  uint32_t (*pfnDialCommand)(uint32_t ulLineId, const char* pcCallee);

  /* 24: The server's command 3003, which carries no data. */
  uint32_t (*pfnCommand3003)(uint32_t ulLineId);

  /* 25: The state of contacts, from a presence or dialog subscription. */
  uint32_t (*pfnPresenceNotify)(uint32_t ulLineId, const struct SipPresenceNotify* pstNotify);

  /* 26: Who is online, from a Yeb presence server. */
  uint32_t (*pfnYebOnlineNotify)(uint32_t ulLineId, const struct SipYebOnlineResult* pstResult);

  /* 27: The line's directory servers. */
  uint32_t (*pfnNetAddrNotify)(uint32_t ulLineId, uint32_t ulCount, const struct SipEUANetAddr* pastAddr);

  /* 28: The line's access numbers. */
  uint32_t (*pfnAccessNumberNotify)(uint32_t ulLineId, const struct SipAccessNumber* pstNumbers);

  /* 29: A directory notification has been handled; the host may end that subscription now. */
  uint32_t (*pfnEndDirectorySubscription)(uint32_t ulLineId);

  /* 30: The registrar was asked for a directory server and named none. Follows an empty record in slot 27. */
  uint32_t (*pfnNetAddrNotifyEnd)(uint32_t ulLineId);

  /* 31: The server has unregistered the line. */
  uint32_t (*pfnForceUnregister)(uint32_t ulLineId, const struct SipForceUnregInfo* pstInfo);

  /* 32: The server's kind of authentication, as the byte that it sent. */
  uint32_t (*pfnAuthTypeNotify)(uint32_t ulLineId, uint32_t ulAuthType);

  /* 33: Waiting messages. The first `ulCount` entries have counts. */
  uint32_t (*pfnMessageSummary)(uint32_t ulLineId, uint32_t ulCount, const struct SipMsgSummary* pstSummary);

  /* 34: The result of subscribing to as-feature-event. */
  uint32_t (*pfnAsFeatureSubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 35: The result of subscribing to ua-profile. */
  uint32_t (*pfnUaProfileSubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 36: The body of an as-feature-event notification. */
  uint32_t (*pfnServiceRights)(uint32_t ulLineId, const char* pcBody);

  /* 37: The body of a ua-profile notification. */
  uint32_t (*pfnUaProfile)(uint32_t ulLineId, const char* pcBody);

  /* 38: A command 7001, as it was received. */
  uint32_t (*pfnInfoText)(uint32_t ulLineId, const char* pcXml);

  /* 39: The server asks the host to fetch its configuration, and perhaps to restart. */
  uint32_t (*pfnCheckSyncNotify)(uint32_t ulLineId, uint32_t bReboot);

  /* 40: The SipCallCompletionState of the request for that party, and whether the request is kept when the new call
   * finds the party busy again. `bTerminated`: the subscription has ended. */
  uint32_t (*pfnCallCompletion)(uint32_t ulLineId, const char* pcUser, uint32_t bTerminated, uint32_t enState,
                                uint32_t bRetention);

  /* 41: The contact list on the server changed at that time. */
  uint32_t (*pfnContactIncrement)(uint32_t ulLineId, const char* pcTimeStamp);

  /* 42: The server asks for a new login. */
  uint32_t (*pfnReLogin)(uint32_t ulLineId);

  /* 43: A SipConfMemberEvent. The last argument is 1 for the server's command 2030, else 0. */
  uint32_t (*pfnConfMemberEvent)(uint32_t ulLineId, const char* pcConfId, uint32_t enEvent, const char* pcAttendee,
                                 uint32_t ulReserved, uint32_t bCommand2030);

  /* 44: The answer to SIP_ReqServerConfRandomNumber, with the request's handle; NULL when it failed. */
  uint32_t (*pfnConfRandomNumber)(uint32_t ulHandle, const char* pcRandomNumber);

  /* 45: The result of a conference request, 0 for success, with its handle. A text that the operation does not give is
   * NULL. */
  uint32_t (*pfnConfRequestResult)(uint32_t ulHandle, uint32_t ulResult, const char* pcConfId, const char* pcAttendee,
                                   const char* pcPassCode);

  /* 46: The subject and the attendees of a conference. */
  uint32_t (*pfnConfAttendeeList)(uint32_t ulLineId, uint32_t ulAppId, const char* pcConfId, const char* pcSubject,
                                  uint32_t ulCount, const struct SipConfAttendee* pastAttendees);

  /* 47: The call's peer is the focus of a server conference. */
  uint32_t (*pfnConfParameters)(uint32_t ulLineId, uint32_t ulAppId, uint32_t ulConnectionId,
                                const struct SipConfParam* pstParam);

  /* 48: The linked device has accepted a conference request; the result is always 0. */
  uint32_t (*pfnLinkageRequestAccepted)(uint32_t ulHandle, uint32_t ulResult);

  /* 49: The conference gains a data side. The two records are alike. */
  uint32_t (*pfnTransferToDataConf)(uint32_t ulLineId, const struct SipDataConfParam* pstReceived,
                                    const struct SipDataConfParam* pstCopy);

  /* 50: The result of SIP_OrvConfReq: 0, or 1 for a failure. */
  uint32_t (*pfnOrvRequestResult)(uint32_t ulHandle, uint32_t ulResult);

  SipUnusedFn pfnUnused51;

  /* 52: That server has answered the probe of its link with 404, so the link is up. */
  uint32_t (*pfnRequestNotFound)(uint32_t ulServerIndex);

  /* 53: The server says whether the call is being recorded. */
  uint32_t (*pfnRecordState)(uint32_t ulLineId, uint32_t ulAppId, const struct SipRecordState* pstState);

  /* 54: A command from the paired device. Return 0 and answer it with SIP_JointCmdInfoResponse. */
  uint32_t (*pfnJointCommand)(uint32_t ulLineId, const struct SipJointCmd* pstCommand);

  SipUnusedFn pfnUnused55;

  /* 56: The call's media has been negotiated: call SIP_OpenLogicChannel and return its result. */
  uint32_t (*pfnOpenChannelRequest)(uint32_t ulAppId);

  /* 57: The call's media is to stop: call SIP_CloseLogicChannel and return 0. It may come more than once. */
  uint32_t (*pfnCloseChannelRequest)(uint32_t ulAppId);

  /* 58: The result of subscribing to call-info. */
  uint32_t (*pfnCallInfoSubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 59: The result of ending that subscription. */
  uint32_t (*pfnCallInfoUnsubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 60: The result of seizing an appearance. */
  uint32_t (*pfnLineSeizeSubResult)(uint32_t ulLineId, uint32_t ulAppearanceIndex, uint32_t ulResult);

  /* 61: The result of giving it up. */
  uint32_t (*pfnLineSeizeUnsubResult)(uint32_t ulLineId, uint32_t ulAppearanceIndex, uint32_t ulResult);

  /* 62: The server confirms that the appearance is seized, or (`bTerminated`) takes it away. */
  uint32_t (*pfnLineSeizeNotify)(uint32_t ulLineId, uint32_t ulAppearanceIndex, uint32_t bTerminated);

  /* 63: The state of the line's shared appearances. `ulCount` includes the records that nothing filled. */
  uint32_t (*pfnCallInfoNotify)(uint32_t ulLineId, const struct SipScaCallInfo* pastInfo, uint32_t ulCount);

  /* 64: A number that the line may pick up begins or ceases to ring. `enService` is a SipPickupService. */
  uint32_t (*pfnGroupRinging)(uint32_t ulLineId, const char* pcCaller, const char* pcRinging, uint32_t bRinging,
                              uint32_t enService);

  /* 65: Another device has answered a call for the line (1), or has left it (0). */
  uint32_t (*pfnAnsweredElsewhere)(uint32_t ulLineId, const char* pcAnswerNum, uint32_t bAnswered);

  /* 66: The result of subscribing to message-summary. */
  uint32_t (*pfnMessageSummarySubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 67: The result of subscribing to a party's dialogs. Here and in the next three, a result that the host accepted by
   * returning 0 is not repeated. */
  uint32_t (*pfnDialogSubResult)(uint32_t ulLineId, const char* pcParty, uint32_t ulResult);

  /* 68: The result of subscribing to the presence of the line's resource list. */
  uint32_t (*pfnPresenceSubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 69: The result of subscribing to the line's own presence. */
  uint32_t (*pfnOwnPresenceSubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 70: The result of subscribing to the directory server's address. */
  uint32_t (*pfnNetAddrSubResult)(uint32_t ulLineId, uint32_t ulResult);

  /* 71: The result of asking for call completion with that party. */
  uint32_t (*pfnCallCompletionSubResult)(uint32_t ulLineId, const char* pcUser, uint32_t ulResult);

  /* 72: Our call is being forwarded; the list says through whom, and may be empty. */
  uint32_t (*pfnCallForwarded)(uint32_t ulLineId, uint32_t ulAppId, const struct SipForwardList* pstList);

  /* 73: The registrar has logged the line out. Returning 1 means that the host failed to follow. */
  uint32_t (*pfnLogOut)(uint32_t ulLineId);

  /* 74: A 183 has come, which confirms a dialled service. */
  uint32_t (*pfnServiceConfirmed)(uint32_t ulAppId);

  /* 75: A provisional response tells how a dialled service has ended, in its Reason or P-Notification header.
   * `enReason` is a SipReasonIndex. */
  uint32_t (*pfnPNotification)(uint32_t ulAppId, uint32_t bFailed, uint32_t enReason);

  /* 76: The presence server was lost, and the line should register anew. The last two arguments are 0 and 1. */
  uint32_t (*pfnReRegisterRequest)(uint32_t ulLineId, uint32_t ulUnused, uint32_t ulParam);

  /* 77: Joint operation with the paired device is to stop. */
  uint32_t (*pfnStopJoint)(uint32_t ulLineId);

  /* 78: A unified-messaging MESSAGE. Return 0. */
  uint32_t (*pfnUnifiedMessage)(uint32_t ulLineId, const char* pcSenderUri, const char* pcBody);

  /* 79: A 183 says that the callee is busy, or offers a SipCallCompletionKind. */
  uint32_t (*pfnBusy183)(uint32_t ulAppId, uint32_t enCompletion);

  /* 80: Whose call we have picked up. */
  uint32_t (*pfnPickUpRemoteInfo)(uint32_t ulAppId, const char* pcNumber, const char* pcDisplayName);

  SipUnusedFn pfnUnused81;

  /* 82: Just before pfnCallOver: the call was answered on another device, and so is no missed call. */
  uint32_t (*pfnCancelReason)(uint32_t ulAppId);

  /* 83: The peer's identity has changed. */
  uint32_t (*pfnRemoteInfoUpdate)(uint32_t ulAppId, const struct SipRemoteInfo* pstInfo);

  /* 84: The linked device has transferred a call. */
  uint32_t (*pfnLinkageReferResult)(uint32_t ulAppId, uint32_t ulCallId, uint32_t ulTransferToCallId);

  /* 85: The linked device asks for a conference with those numbers; `ulNumbersSize` is their buffer's size. */
  uint32_t (*pfnLinkageToConf)(uint32_t ulToConf, uint32_t ulCallId, const char* pcNumbers, uint32_t ulNumbersSize);

  /* 86: A call of the linked device has become a conference. */
  uint32_t (*pfnLinkageCallToConf)(uint32_t ulCallId, const struct SipConfParam* pstConference);

  /* 87: The result of creating a linked conference, 0 for success. */
  uint32_t (*pfnLinkConfCreated)(uint32_t ulLineId, const char* pcConfId, const char* pcConfCode, uint32_t ulResult,
                                 const char* pcConfType);

  /* 88: Whether the server took the call's data-conference information: 0 or 1. */
  uint32_t (*pfnVoiceToVideoConfResult)(uint32_t ulAppId, uint32_t ulResult);

  /* 89: Returns non-zero when the line may move to another server or address now, as when it has no call. An empty slot
   * says no; then only a first REGISTER that gets no answer moves on. */
  uint32_t (*pfnMaySwitchServer)(uint32_t ulLineId);

  /* 90: Required; any thread. Queues a copy of the message and its bytes (`pvData` may be NULL), to be handed back
   * through SIP_AsynRecvMsgExt. It must only copy and queue. The result is ignored. */
  uint32_t (*pfnPostMessage)(uint32_t ulMsgId, uint32_t ulParam1, uint32_t ulParam2, void* pvData, uint32_t ulDataLen);

  /* 91: Required; any thread. Queues a copy of the bytes behind an envelope, to be handed back through
   * SIPCFG_StackMsgHdlrProc, and returns 0. It must only copy and queue. */
  uint32_t (*pfnSendStackMessage)(uint32_t ulSrcAppId, uint32_t ulDstAppId, uint32_t ulMsgLen, void* pvMsg);

  /* 92: A command in an INFO outside any call, from that account. */
  uint32_t (*pfnInfoCommand)(uint32_t ulLineId, const char* pcAccount, const char* pcBody);

  /* 93: The line's PUBLISH has failed with that status, or with 408 when no answer came. */
  uint32_t (*pfnPublishFailed)(uint32_t ulLineId, uint32_t ulStatus);

  SipUnusedFn pfnUnused94;

  /* 95: Reserved for a failed read of a socket; the library never reports one. */
  uint32_t (*pfnSocketRecvFailed)(void);

  /* 96: The configured SIP port of that local server was taken, and this one is used. */
  uint32_t (*pfnPortChanged)(uint32_t ulServerIndex, uint16_t usNewPort);

  /* 97: Opens one direction of a media channel and returns 0. `ulUserId`, here and below, is the host's handle of the
   * call. */
  uint32_t (*pfnOpenChannel)(uint32_t ulUserId, const struct SipChanParam* pstParam);

  /* 98: Closes one direction (SIP_E_CHAN_DIR_) of a medium (SIP_E_MEDIA_AUDIO and its like). */
  uint32_t (*pfnCloseChannel)(uint32_t ulUserId, uint32_t enMedia, uint32_t enDir);

  /* 99: Changes one direction of the open aux channel and returns 0. */
  uint32_t (*pfnUpdateAuxChannel)(uint32_t ulUserId, const struct SipChanParam* pstParam);

  /* 100: The SRTP key of one direction, just before an encrypted channel is opened or changed. */
  uint32_t (*pfnUpdateEncryption)(uint32_t ulUserId, uint32_t enMedia, uint32_t enDir,
                                  const struct SipChanCryptoKey* pstKey);

  /* 101: Every audio codec that the peer may send, the preferred one first. */
  uint32_t (*pfnAudioReceiveParams)(uint32_t ulUserId, const struct SipChanParam* pastParam, uint32_t ulCount);

  /* 102: Fills in the local ports of a medium. It may be asked many times in a call. Without a port, a medium is off.
   */
  uint32_t (*pfnGetLocalRtpPort)(uint32_t ulUserId, uint32_t enMedia, const struct SipcIpAddr* pstLocalAddr,
                                 uint16_t* pusRtpPort, uint16_t* pusRtcpPort);

  /* 103: The capabilities of both sides were compared. The host may change the common set. */
  uint32_t (*pfnCapabilityCompared)(uint32_t ulUserId, struct SipCapCmpRecord* pstRecord);

  /* 104: The peer asks for a key frame of SIP_E_MEDIA_VIDEO, of SIP_E_MEDIA_AUX or, with 3, of both. */
  uint32_t (*pfnIdrRequest)(uint32_t ulAppId, uint32_t enStream);

  /* 105: A loss protection (SIP_E_ANTILOSS_) was agreed for an open stream (SIP_E_ANTILOSS_STREAM_). */
  uint32_t (*pfnAntiLoss)(uint32_t ulUserId, uint32_t enStream, uint32_t enDir, uint32_t enKind);

  /* 106: The peer's non-standard capabilities have come; they say whether it has conference control over BFCP. */
  uint32_t (*pfnRemoteNonStdCap)(uint32_t ulUserId, uint32_t bHasYebBfcp);

  /* 107: The peer has muted or unmuted its microphone; the medium is always SIP_E_MEDIA_AUDIO. */
  uint32_t (*pfnRemoteChannelState)(uint32_t ulAppId, uint32_t enMedium, uint32_t bActive);

  /* 108: The result (SIP_E_FLOOR_) of our request for the floor. The last two arguments are always 255. */
  uint32_t (*pfnFloorRequestResult)(uint32_t ulUserId, uint32_t ulResult, uint32_t ulUnused1, uint32_t ulUnused2);

  /* 109: The floor is taken or asked for (`bInUse`), or was released or revoked for a reason. With `bNeedResponse` the
   * peer waits for SIP_SendAuxVideoTokenRsp. */
  uint32_t (*pfnFloorState)(uint32_t ulUserId, uint32_t bInUse, uint32_t ulReason, uint32_t bNeedResponse);

  /* 110: A conference-control message has come over BFCP. It is not terminated. */
  uint32_t (*pfnBfcpConfCtrlMsg)(uint32_t ulUserId, const char* pcMessage, uint32_t ulLength);

  /* 111: The answer to SIP_SendUeCtrlReq. */
  uint32_t (*pfnClientControl)(uint32_t ulAppId, const struct SipClientControl* pstControl);

  /* 112: Computes H(A1) of RFC 2617 in hexadecimal. The algorithm is "md5"; the cnonce is empty without a quality of
   * protection. */
  uint32_t (*pfnMd5Ha1)(const char* pcAlgorithm, const char* pcUser, const char* pcRealm, const char* pcPassword,
                        const char* pcNonce, const char* pcCnonce, char aszHa1[SIP_D_MD5_HEX_SIZE]);

  /* 113: Computes the request digest of RFC 2617 in hexadecimal. Count, cnonce and qop are empty without a quality of
   * protection; the entity hash comes zeroed. */
  uint32_t (*pfnMd5Response)(const char* pcHa1, const char* pcNonce, const char* pcNonceCount, const char* pcCnonce,
                             const char* pcQop, const char* pcMethod, const char* pcDigestUri,
                             char aszEntityHash[SIP_D_MD5_HEX_SIZE], char aszResponse[SIP_D_MD5_HEX_SIZE]);

  /* 114: Fills in the line's password; `*pulSize` is the buffer's size on entry. The library wipes the buffer after
   * use. */
  uint32_t (*pfnGetPassword)(uint32_t ulLineId, char* pcPassword, uint32_t* pulSize);

  /* 115: Sets `*pulHashed` non-zero when the line's password already is H(A1). */
  uint32_t (*pfnIsPasswordHashed)(uint32_t ulLineId, uint32_t* pulHashed);

  /* 116: Fills in the media configuration, which comes zeroed. */
  uint32_t (*pfnGetMediaConfig)(struct SipMediaCfg* pstConfig);

  /* 117: The server describes the call's conference; `pcXml` is its command as received. */
  uint32_t (*pfnConfInfo)(uint32_t ulAppId, const struct SipConfInfo* pstInfo, const char* pcXml);

  /* 118: The body of an INFO in the call, whatever its type: DTMF among others. */
  uint32_t (*pfnInfoMediaNotice)(uint32_t ulAppId, const struct SipInfoContentType* pstType, const char* pcBody);

  /* 119: The id of the peer's picture. */
  uint32_t (*pfnHeadIdChanged)(uint32_t ulAppId, const char* pcHeadId);

  /* 120: The result of SIP_JointStateNotify: 0, or the SIP status of the failure. */
  uint32_t (*pfnJointStateResult)(const struct SipJointStateInfo* pstInfo, uint32_t ulResult);

  /* 121: Returns 1 when the Contact of the line's REGISTER should offer call completion. An empty slot says no. */
  uint32_t (*pfnOffersCallCompletion)(uint32_t ulLineId);

  /* 122: Sets `*pulMode` to a SipLogPrivacyMode. */
  uint32_t (*pfnGetLogPrivacyMode)(uint32_t* pulMode);

  /* 123: The linked device passes on the description of its call's conference. */
  uint32_t (*pfnLinkageConfInfo)(uint32_t ulCallId, const struct SipConfInfo* pstInfo);

  /* 124: Changes one direction of the open main-video channel and returns 0. Otherwise it is closed and opened again.
   */
  uint32_t (*pfnUpdateVideoChannel)(uint32_t ulUserId, const struct SipChanParam* pstParam);

  /* 125: A provisional response offers call completion, at that account. */
  uint32_t (*pfnProvisionalCallInfo)(uint32_t ulAppId, const char* pcAccount);

  /* 126: What the BFCP module reported when it was given the negotiated parameters. */
  uint32_t (*pfnBfcpUpdated)(uint32_t ulUserId, uint32_t ulBfcpUpdateInfo);
} SipCallFnS;

/* Copies the whole table over the previous one. Call it before SIP_Init. Returns SIP_E_ERR_PARAM for NULL. */
UCSIP_API uint32_t SIP_RegSipCallFnS(const SipCallFnS* pstCallFnS);
