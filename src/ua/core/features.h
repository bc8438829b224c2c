// How the core and the dialog layer reach the modules above them: sessions, subscriptions and dialog-independent
// requests (DIM). Each module's installer fills its own rows. Calls downward and sideways need no table.
#pragma once

#include <optional>
#include <span>

#include "message/model/sdu.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"
#include "ua/core/life_cycle.h"
#include "ua/dialog/types.h"

struct SipLstmListCp;
struct SipUaDlgTxnInfo;

// What the rest of the layer may know about a control block that is in use.
struct SipUaCbSummary {
  SipSpConId ulSpConId = SipSpConId::None;
  uint32_t ulDialogCbIndex = kSipNullU32;
  uint32_t ulState = 0;
  uint32_t ulType = 0;             // Of a subscription.
  bool bConnected = false;         // A session in the state Connected.
  SipRefString* hdlAsd = nullptr;  // Borrowed.
};

struct SipUaComponentFns {
  bool bEnabled;
  // Makes the component's context.
  uint32_t (*pfnCxtMandConfig)(SipUaObj& ua, const SipUaCxtMandCfg& config);
  uint32_t (*pfnGetCxtMandConfig)(const SipUaObj& ua, SipUaCxtMandCfg& out);
  // For every phase but Configure and Options.
  uint32_t (*pfnCxtInit)(SipUaObj& ua, SipUaInitPhase phase);
  void (*pfnBackupRegModule)();

  // These are called only while the component's context exists; its pool may still be missing.
  void (*pfnCxtDeInit)(SipUaObj& ua, SipUaDeInitPhase phase);
  const SipLstmListCp* (*pfnPool)(const SipUaObj& ua);
  // Nothing for a block that is not in use, or an index outside the pool.
  std::optional<SipUaCbSummary> (*pfnDescribeCb)(const SipUaObj& ua, uint32_t index);
  // For the console, and only for a block in use: destroys it, or prints its fields.
  void (*pfnReleaseCb)(SipUaObj& ua, uint32_t index);
  void (*pfnPrintCb)(const SipUaObj& ua, uint32_t index);
};

// A message that the dialog layer hands to a user.
struct SipUaDlgInd {
  uint32_t ulDlgObjId;
  // kSipNullU32 for an ACK, a CANCEL and a 2xx without a transaction. With a final response it is already free.
  uint32_t ulSpTxnId;
  ua::DialogEvent enEvent;
  SipSdu& stSdu;
};

// A user may do anything inside these, and so delete the dialog. When a request is refused with a code, the dialog
// layer answers it, unless the user has.
struct SipUaDlgUserFns {
  uint32_t (*pfnNewDlgInd)(SipUaObj& ua, const SipUaDlgInd& ind, const TptNwInfo& network);
  // `users` are the dialog's session, or a copy of the list of its subscriptions, which may be empty.
  uint32_t (*pfnReq)(SipUaObj& ua, std::span<const uint32_t> users, const SipUaDlgInd& ind);
  uint32_t (*pfnRsp)(SipUaObj& ua, uint32_t user, uint32_t suTxnId, const SipUaDlgInd& ind);
  // `ind` names the new dialog of a fork.
  uint32_t (*pfnCloneInd)(SipUaObj& ua, uint32_t parentUser, uint32_t parentDialog, const SipUaDlgInd& ind);
  // `furtherInvite` is set when the request is not ours coming back, but another INVITE from the same peer.
  uint32_t (*pfnSpiralInd)(SipUaObj& ua, uint32_t olderUser, bool furtherInvite, const SipUaDlgInd& ind);
  void (*pfnServerTimeout)(SipUaObj& ua, uint32_t user, const SipUaDlgInd& ind);
  // A request that had to wait for its target, or was retried, has left. `cseq` is kSipNullU32 unless asked for.
  void (*pfnNotifyReferId)(SipUaObj& ua, uint32_t user, uint32_t dialog, uint32_t cseq);
};

// What only sessions are told.
struct SipUaSessionFns {
  void (*pfnRecvEnc200OkMsg)(SipUaObj& ua, uint32_t session, SipRefString* text, const TptNwInfo& network);
  void (*pfnRecvEncAckMsg)(SipUaObj& ua, uint32_t session, SipRefString* text, const TptNwInfo& network);
  void (*pfnSlStrSendSucc)(SipUaObj& ua, uint32_t session);
  uint32_t (*pfnRetransFailure)(SipUaObj& ua, uint32_t session, uint32_t failureKind, SipRefString* asd);
  uint32_t (*pfnAckSendErr)(SipUaObj& ua, uint32_t session, uint32_t failureKind, SipRefString* asd);
  // The application drops one of the session's transactions, other than a BYE: undo what waits for it.
  void (*pfnTxnDropped)(SipUaObj& ua, uint32_t session, const SipUaDlgTxnInfo& txn);
  // Makes a copy of a callee's session and attaches it to the cloned dialog and its copy of the INVITE's record.
  // After a failure no new session is left.
  uint32_t (*pfnCloneForApplication)(SipUaObj& ua, uint32_t session, uint32_t dialog, uint32_t spTxnId,
                                     SipSpConId& clone);
};

struct SipUaFeatureFns {
  SipUaComponentFns stSsm;
  SipUaComponentFns stSum;
  SipUaComponentFns stDim;
  SipUaDlgUserFns stSsmUser;
  SipUaDlgUserFns stSumUser;
  SipUaSessionFns stSession;

  bool bValidation;
  bool b1xxRel;
  bool bSessionTimer;
  bool bUpdate;
  bool bBackup;
  bool bClone;  // Forks and spirals.
  bool bRetry;  // On the next target, inside and outside dialogs.
};

extern SipUaFeatureFns gSipUaFeatureFns;

// Called by SipUaComInit on a cleared table.
void SipUaInstallAllFeatures();
