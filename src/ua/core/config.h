// The configuration records of the user agent. Unless a field says otherwise, 0 and kSipNullU32 keep the current
// value; a flag takes 0 or 1 and is kept by anything else. Times are in milliseconds.
#pragma once

#include <cstdint>

#include "message/model/header_values.h"

constexpr uint32_t kSipUaMaxContexts = 255;
constexpr uint32_t kSipUaMaxBlocks = 0xFFFFFF;

struct SipUaComMandCfg {
  uint32_t ulNumOfUaCxt;
};

// A count that is 0 or too large gives: sessions plus subscriptions; three for each dialog; one.
struct SipUaDlmMandCfg {
  uint32_t ulDlmNumOfUaDlgCb;
  uint32_t ulDlmNumOfUaDlgTxnInfoCb;
  uint32_t ulDlmNumOfUaSubPerDlg;
};

struct SipUaCxtMandCfg {
  uint32_t ulNumOfUaSsnCb;
  uint32_t ulNumOfUaSubCb;
  uint32_t ulDimNumOfUaDimCb;
  const SipUaDlmMandCfg* pstDlmMandCfg;  // May be null.
};

// The header values are copied.
struct SipUaCxtOptCfg {
  uint32_t ulMaxForwards;  // 0 is taken.
  uint32_t ulMinSE;        // Taken from 90,000 up.
  uint32_t bInsServer;
  uint32_t bInsUserAgent;
  uint32_t bInsOrganization;
  uint32_t bInsAllow;
  uint32_t bInsSupported;
  uint32_t bCheckRequire;
  uint32_t bEntityBasedSessionTimer;
  // Null keeps the current value.
  const SipMethodList* pstAllowCfg;
  const SipOptionTagList* pstSupportedCfg;
  const SipServerValList* pstServerCfg;
  const SipServerValList* pstUserAgentCfg;
  const SipTextValue* pstOrganizationCfg;
  // Null clears it; for Allow-Events only under SIP_SOFT_CONFIG_ALLOW_EVENTS_FROM_CFG.
  const SipAcceptList* pstAcceptCfg;
  const SipEncodingList* pstAcceptEncodingCfg;
  const SipLanguageList* pstAcceptLanguageCfg;
  const SipEventTypeList* pstAllowEventsCfg;
  const SipRouteList* pstRouteCfg;
  uint32_t ulT1;
  uint32_t ulT2;
  uint32_t ulSsnProgressTimer;
  uint32_t ulSsnRelProgressTimer;
};

struct SipUaCxtAdvCfg {
  uint32_t ulDimInitSizeOfDimCbBuffer;
  uint32_t ulDimGrowSizeOfDimCbBufer;
  uint32_t ulDlmInitSizeOfBufSame;
  uint32_t ulDlmGrowSizeOfBufSame;
  uint32_t ulDlmInitSizeOfBufClone;
  uint32_t ulDlmGrowSizeOfBufClone;
  uint32_t ulDlmCloneTimerValue;
  uint32_t ulStateTransitionTimer;  // Bounds the waiting states of every kind of connection.
  uint32_t ulSsnInterCheckTimer;
  uint32_t ulSubInterCheckTimer;
  uint32_t bRoutePureDialogMsgToDim;  // A request with a To tag and no dialog is handled outside dialogs.
};

struct SipUaSsnTimerVals {
  uint32_t ul1xxRelLongTimer;
  uint32_t ulAuxTimer;
  uint32_t ulCancelTimer;
  uint32_t ul200OkProtectTimer;
};

struct SipUaSsnTimerCfg {
  uint32_t bIsValid;
  SipUaSsnTimerVals* pstTimerVals;
};

// Timer values for the sessions that the application assigns them to. Those not given are 64 x T1.
struct SipUaCxtExtraCfg {
  uint32_t ulT1;
  uint32_t ulT2;
  SipUaSsnTimerCfg* pstTimerCfg;  // May be null.
};

struct SipUaSsmExtraCfgEntry {
  bool bIsUsed;
  uint32_t ulT1;
  uint32_t ulT2;
  SipUaSsnTimerVals stTimers;
};

uint32_t SipUaComMandConfig(const SipUaComMandCfg* config);
uint32_t SipUaComGetMandConfig(uint32_t* contextCount);

uint32_t SipUaCxtMandConfig(uint16_t context, const SipUaCxtMandCfg* config);
// Both may be called again at any time. A failure leaves the old values in place.
uint32_t SipUaCxtOptConfig(uint16_t context, const SipUaCxtOptCfg* config);
uint32_t SipUaCxtAdvConfig(uint16_t context, const SipUaCxtAdvCfg* config);
// The pointers that these fill in lead into the context.
uint32_t SipUaCxtGetMandConfig(uint16_t context, SipUaCxtMandCfg& out);
uint32_t SipUaCxtGetOptConfig(uint16_t context, SipUaCxtOptCfg& out);
uint32_t SipUaCxtGetAdvConfig(uint16_t context, SipUaCxtAdvCfg& out);

uint32_t SipUaCxtExtraCfgAdd(uint16_t context, uint32_t index, const SipUaCxtExtraCfg& config);
uint32_t SipUaCxtExtraCfgMod(uint16_t context, uint32_t index, const SipUaCxtExtraCfg& config);
uint32_t SipUaCxtExtraCfgRmv(uint16_t context, uint32_t index);
uint32_t SipUaCxtExtraCfgQuery(uint16_t context, uint32_t index, SipUaCxtExtraCfg& out);

struct SipUaObj;
// Frees the context's copies of the configured header values.
void SipUaCxtFreeOptHdrs(SipUaObj& ua);
