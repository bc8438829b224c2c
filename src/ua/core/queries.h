// What the application can ask about a connection's dialog. What is handed out points into the dialog, and is valid
// until the next call into the stack.
#pragma once

#include "message/model/header_values.h"
#include "ua/core/interfaces.h"

// Where these two get SipSpConId::None, they find the connection by the application's id.

// The tags as they were in the request that created the dialog; empty while one is not known.
uint32_t SipUaGetDialogInfoByConId(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipString& callId,
                                   SipString& fromTag, SipString& toTag, bool& isEarlyDialog);

struct SipUaDlgInfo {
  const SipString* pstCallId;
  const SipNameAddr* pstRemote;
  const SipNameAddr* pstLocal;
  const SipRouteList* pstRouteSet;
  const SipContact* pstLocalTarget;
  const SipContact* pstRemoteTarget;
};
uint32_t SipUaQueryDlgByConId(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipUaDlgInfo& out);

enum class SipUaTarget : uint32_t { Local, Remote };
uint32_t SipUaGetTargetByConId(uint16_t context, SipSpConId spConId, SipUaTarget target, const SipContact*& out);
SipUaAppDlgState SipUaQueryDlgFsm(uint16_t context, SipSpConId spConId, SipSuConId suConId);

bool SipUaIsSsmCbUsed(uint16_t context, uint32_t index);
bool SipUaIsSumCbUsed(uint16_t context, uint32_t index);
bool SipUaIsDlgCbUsed(uint16_t context, uint32_t index);

// Changes that the application can make.

enum class SipUaDlgUpdate : uint32_t { None, RouteSet };
// `routes` may be null, which empties the route set.
uint32_t SipUaUpdateDlgCbIE(uint16_t context, SipSpConId spConId, SipUaDlgUpdate update, const SipRouteList* routes);
// A second session for a received INVITE, which answers it under a tag of its own.
uint32_t SipUaApiCloneSession(uint16_t context, SipSpConId oldSpConId, uint32_t oldSpTxnId, SipSuConId newSuConId,
                              SipSpConId& newSpConId, uint32_t& newSpTxnId);
void SipUaCxtReleaseAllCbs(uint16_t context);
