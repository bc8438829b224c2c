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
struct SipConfParam;
struct SipMediaCfg;
struct SipMsgSummary;
struct SipPresenceNotify;
struct SipScaCallInfo;
struct SipYebOnlineResult;

/* 32 hexadecimal digits and the terminator. */
#define SIP_D_MD5_HEX_SIZE 33

/* A slot that the library never calls. */
typedef void (*SipUnusedFn)(void);

typedef struct SipCallFnS {
  /* 0: The result of a registration. */
  SipUnusedFn pfnRegisterResult;

  /* 1: The result of an unregistration. */
  SipUnusedFn pfnUnregisterResult;

  /* 2: The registration moved to another server. */
  SipUnusedFn pfnRegServerChanged;

  /* 3: The registrar supports convening. */
  SipUnusedFn pfnRegSupportConvene;

  /* 4: A call has come in. */
  SipUnusedFn pfnIncomingCall;

  /* 5: The callee is ringing. */
  SipUnusedFn pfnRemoteRing;

  /* 6: The call was redirected. */
  SipUnusedFn pfnRemoteRedirect;

  /* 7: The call is connected. */
  SipUnusedFn pfnCallConnected;

  /* 8: The call is over. */
  SipUnusedFn pfnCallOver;

  /* 9: The result of our re-INVITE. */
  SipUnusedFn pfnModifyResult;

  /* 10: The peer cancelled its re-INVITE. */
  SipUnusedFn pfnModifyCancel;

  /* 11: The result of a transfer. */
  SipUnusedFn pfnTransferResult;

  /* 12: Our REFER was accepted. */
  SipUnusedFn pfnReferAccepted;

  SipUnusedFn pfnUnused13;

  /* 14: One call replaced another. */
  SipUnusedFn pfnConnectionReplaced;

  /* 15: The peer asks for a transfer. */
  SipUnusedFn pfnRemoteTransferRequest;

  /* 16: The peer sent a re-INVITE. */
  SipUnusedFn pfnRemoteModifyRequest;

  /* 17: The connection accepts remote control. */
  SipUnusedFn pfnRemoteControlAccepted;

  /* 18: The peer asks for a PIN code. */
  SipUnusedFn pfnPinCodeRequest;

  /* 19: The result of a PIN code. */
  SipUnusedFn pfnPinCodeResult;

  SipUnusedFn pfnUnused20;

  /* 21: The result of a recording request. */
  SipUnusedFn pfnRecordResult;

  /* 22: An automatic-callback request. */
  SipUnusedFn pfnAutoCallbackRequest;

  /* 23: An XML command event. */
  SipUnusedFn pfnCommand23;

  /* 24: An XML command event. */
  SipUnusedFn pfnCommand24;

  /* 25: The state of contacts, from a presence or dialog subscription. */
  uint32_t (*pfnPresenceNotify)(uint32_t ulLineId, const struct SipPresenceNotify* pstNotify);

  /* 26: Who is online, from a Yeb presence server. */
  uint32_t (*pfnYebOnlineNotify)(uint32_t ulLineId, const struct SipYebOnlineResult* pstResult);

  /* 27: Directory addresses. */
  SipUnusedFn pfnNetAddrNotify;

  /* 28: The line's access numbers. */
  uint32_t (*pfnAccessNumberNotify)(uint32_t ulLineId, const struct SipAccessNumber* pstNumbers);

  /* 29: A directory notification has been handled; the host may end that subscription now. */
  uint32_t (*pfnEndDirectorySubscription)(uint32_t ulLineId);

  /* 30: The last directory address has been given. */
  SipUnusedFn pfnNetAddrNotifyEnd;

  /* 31: The server unregistered the line. */
  SipUnusedFn pfnForceUnregister;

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

  /* 38: The text of an INFO command. */
  SipUnusedFn pfnInfoText;

  /* 39: The server asks the host to fetch its configuration, and perhaps to restart. */
  uint32_t (*pfnCheckSyncNotify)(uint32_t ulLineId, uint32_t bReboot);

  /* 40: The SipCallCompletionState of the request for that party, and whether the request is kept when the new call
   * finds the party busy again. `bTerminated`: the subscription has ended. */
  uint32_t (*pfnCallCompletion)(uint32_t ulLineId, const char* pcUser, uint32_t bTerminated, uint32_t enState,
                                uint32_t bRetention);

  /* 41: The contact list on the server changed at that time. */
  uint32_t (*pfnContactIncrement)(uint32_t ulLineId, const char* pcTimeStamp);

  /* 42: The server asks for a new login. */
  SipUnusedFn pfnReLogin;

  /* 43: A conference event. */
  SipUnusedFn pfnConfCommand43;

  /* 44: A conference event. */
  SipUnusedFn pfnConfCommand44;

  /* 45: A conference event. */
  SipUnusedFn pfnConfCommand45;

  /* 46: A conference event. */
  SipUnusedFn pfnConfCommand46;

  /* 47: The call's peer is the focus of a server conference. */
  uint32_t (*pfnConfParameters)(uint32_t ulLineId, uint32_t ulAppId, uint32_t ulConnectionId,
                                const struct SipConfParam* pstParam);

  /* 48: A request outside a dialog succeeded. */
  SipUnusedFn pfnRequestSuccess;

  /* 49: The call moves to a data conference. */
  SipUnusedFn pfnTransferToDataConf;

  /* 50: The result of a request outside a dialog. */
  SipUnusedFn pfnRequestResult;

  SipUnusedFn pfnUnused51;

  /* 52: A request outside a dialog got 404. */
  SipUnusedFn pfnRequestNotFound;

  /* 53: The recording state from an INFO. */
  SipUnusedFn pfnRecordState;

  /* 54: A joint command. */
  SipUnusedFn pfnJointCommand;

  SipUnusedFn pfnUnused55;

  /* 56: The call's channels should be opened. */
  SipUnusedFn pfnOpenChannelRequest;

  /* 57: The call's channels should be closed. */
  SipUnusedFn pfnCloseChannelRequest;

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

  /* 64: Group ringing, or its end. */
  SipUnusedFn pfnGroupRinging;

  /* 65: An XML command event. */
  SipUnusedFn pfnCommand65;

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

  /* 72: The call is being forwarded. */
  SipUnusedFn pfnCallForwarded;

  /* 73: A registration notification. */
  SipUnusedFn pfnRegistrationNotify;

  /* 74: A provisional response confirmed a service. */
  SipUnusedFn pfnServiceConfirmed;

  /* 75: A provisional response tells how a dialled service has ended, in its Reason or P-Notification header.
   * `enReason` is a SipReasonIndex. */
  uint32_t (*pfnPNotification)(uint32_t ulAppId, uint32_t bFailed, uint32_t enReason);

  /* 76: The line should register anew. */
  SipUnusedFn pfnReRegisterRequest;

  /* 77: Joint operation has stopped. */
  SipUnusedFn pfnStopJoint;

  /* 78: A unified-messaging MESSAGE. */
  SipUnusedFn pfnUnifiedMessage;

  /* 79: A 183 says that the callee is busy. */
  SipUnusedFn pfnBusy183;

  /* 80: The remote identity of a picked-up call. */
  SipUnusedFn pfnPickUpRemoteInfo;

  SipUnusedFn pfnUnused81;

  /* 82: The reason of a CANCEL. */
  SipUnusedFn pfnCancelReason;

  /* 83: The remote identity has changed. */
  SipUnusedFn pfnRemoteInfoUpdate;

  /* 84: An XML command event. */
  SipUnusedFn pfnCommand84;

  /* 85: An XML command event. */
  SipUnusedFn pfnCommand85;

  /* 86: An XML command event. */
  SipUnusedFn pfnCommand86;

  /* 87: A linked conference was created. */
  SipUnusedFn pfnLinkConfCreated;

  /* 88: The result of turning a voice conference into a video one. */
  SipUnusedFn pfnVoiceToVideoConfResult;

  /* 89: Asks whether the line may switch servers. */
  SipUnusedFn pfnMaySwitchServer;

  /* 90: Required; any thread. Queues a copy of the message and its bytes (`pvData` may be NULL), to be handed back
   * through SIP_AsynRecvMsgExt. It must only copy and queue. The result is ignored. */
  uint32_t (*pfnPostMessage)(uint32_t ulMsgId, uint32_t ulParam1, uint32_t ulParam2, void* pvData, uint32_t ulDataLen);

  /* 91: Required; any thread. Queues a copy of the bytes behind an envelope, to be handed back through
   * SIPCFG_StackMsgHdlrProc, and returns 0. It must only copy and queue. */
  uint32_t (*pfnSendStackMessage)(uint32_t ulSrcAppId, uint32_t ulDstAppId, uint32_t ulMsgLen, void* pvMsg);

  /* 92: An INFO command with its sender's account. */
  SipUnusedFn pfnInfoCommand;

  SipUnusedFn pfnUnused93;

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

  /* 104: The peer asks for a key frame. */
  SipUnusedFn pfnIdrRequest;

  /* 105: A loss protection (SIP_E_ANTILOSS_) was agreed for an open stream (SIP_E_ANTILOSS_STREAM_). */
  uint32_t (*pfnAntiLoss)(uint32_t ulUserId, uint32_t enStream, uint32_t enDir, uint32_t enKind);

  /* 106: The peer's non-standard capabilities have come; they say whether it has conference control over BFCP. */
  uint32_t (*pfnRemoteNonStdCap)(uint32_t ulUserId, uint32_t bHasYebBfcp);

  /* 107: An XML command event. */
  SipUnusedFn pfnCommand107;

  /* 108: The result (SIP_E_FLOOR_) of our request for the floor. The last two arguments are always 255. */
  uint32_t (*pfnFloorRequestResult)(uint32_t ulUserId, uint32_t ulResult, uint32_t ulUnused1, uint32_t ulUnused2);

  /* 109: The floor is taken or asked for (`bInUse`), or was released or revoked for a reason. With `bNeedResponse` the
   * peer waits for SIP_SendAuxVideoTokenRsp. */
  uint32_t (*pfnFloorState)(uint32_t ulUserId, uint32_t bInUse, uint32_t ulReason, uint32_t bNeedResponse);

  /* 110: A conference-control message has come over BFCP. It is not terminated. */
  uint32_t (*pfnBfcpConfCtrlMsg)(uint32_t ulUserId, const char* pcMessage, uint32_t ulLength);

  /* 111: An XML command event. */
  SipUnusedFn pfnCommand111;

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

  /* 117: An XML command event. */
  SipUnusedFn pfnCommand117;

  /* 118: A media notice from an INFO. */
  SipUnusedFn pfnInfoMediaNotice;

  /* 119: An XML command event. */
  SipUnusedFn pfnCommand119;

  /* 120: The result of a request outside a dialog. */
  SipUnusedFn pfnRequestResult120;

  /* 121: Asks for a value that REGISTER carries. */
  SipUnusedFn pfnGetRegisterValue;

  /* 122: Sets `*pulMode` to a SipLogPrivacyMode. */
  uint32_t (*pfnGetLogPrivacyMode)(uint32_t* pulMode);

  /* 123: An XML command event. */
  SipUnusedFn pfnCommand123;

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
