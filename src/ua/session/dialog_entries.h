// The session manager's entries for the dialog layer, which reaches them through gSipUaFeatureFns. core/features.h
// describes each.
#pragma once

#include "ua/core/features.h"

// new_sessions.cpp
uint32_t SipUaDlmSsmNewDlgInd(SipUaObj& ua, const SipUaDlgInd& ind, const TptNwInfo& network);
uint32_t SipUaDlmSsmSpiralInd(SipUaObj& ua, uint32_t olderSession, bool furtherInvite, const SipUaDlgInd& ind);
uint32_t SipUaDlmSsmCloneInd(SipUaObj& ua, uint32_t sourceSession, uint32_t sourceDialog, const SipUaDlgInd& ind);
uint32_t SipUaSsmCloneForApplication(SipUaObj& ua, uint32_t sourceSession, uint32_t dialog, uint32_t spTxnId,
                                     SipSpConId& spConId);

// received_messages.cpp
uint32_t SipUaDlmSsmReq(SipUaObj& ua, std::span<const uint32_t> sessions, const SipUaDlgInd& ind);
uint32_t SipUaDlmSsmRsp(SipUaObj& ua, uint32_t index, uint32_t suTxnId, const SipUaDlgInd& ind);

// transaction_reports.cpp
void SipUaDlmSsmServerTimeout(SipUaObj& ua, uint32_t index, const SipUaDlgInd& ind);
void SipUaDlmSsmRecvEnc200OkMsg(SipUaObj& ua, uint32_t index, SipRefString* text, const TptNwInfo& network);
void SipUaDlmSsmRecvEncAckMsg(SipUaObj& ua, uint32_t index, SipRefString* text, const TptNwInfo& network);
uint32_t SipUaDlmSsmRetransFailure(SipUaObj& ua, uint32_t index, uint32_t failureKind, SipRefString* asd);
uint32_t SipUaDlmSsmAckSendErr(SipUaObj& ua, uint32_t index, uint32_t failureKind, SipRefString* asd);
void SipUaDlmSsmTxnDropped(SipUaObj& ua, uint32_t index, const SipUaDlgTxnInfo& txn);

struct SipUaSsmData;
// The session, if it is in use and belongs to the dialog; otherwise null, after a log.
SipUaSsmData* SipUaSsmFindSessionOfDialog(const SipUaObj& ua, uint32_t index, uint32_t dialog);
