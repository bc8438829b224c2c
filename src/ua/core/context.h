// The record of one user-agent context. The layer runs on the host's thread only. Its entries from the application
// and from the transaction layer take a context id; inside, the record is passed.
#pragma once

#include <cstdint>
#include <span>

#include "ua/core/config.h"

struct SipUaSsmCxt;
struct SipUaSumCxt;
struct SipUaDlmCxt;
struct SipUaDimCxt;
struct SipUaUtilCxt;

// The bits of `ulOptFlags`.
enum class SipUaOption : uint32_t {
  InsServer = 0x01,
  InsUserAgent = 0x02,
  InsOrganization = 0x04,
  InsAllow = 0x08,
  InsSupported = 0x10,
  CheckRequire = 0x20,
  EntityBasedSessionTimer = 0x40,
};

constexpr uint32_t kSipUaCounterCount = 48;

struct SipUaObj {
  uint16_t usUaCxtId;

  // Each component makes its own in its mandatory configuration, and frees it in the last phase of shut-down.
  SipUaSsmCxt* pstSsmCxt;
  SipUaSumCxt* pstSumCxt;
  SipUaDlmCxt* pstDlmCxt;
  SipUaDimCxt* pstDimCxt;
  SipUaUtilCxt* pstUtilCxt;

  bool bIsConfigured;
  uint32_t ulMaxForwards;
  uint32_t ulMinSE;  // In milliseconds, like every time here.
  uint32_t ulOptFlags;

  // Each may be null, and may be replaced during a call: copy them into a message, keep no pointer.
  SipMethodList* pstAllowCfg;
  SipOptionTagList* pstSupportedCfg;
  SipServerValList* pstServerCfg;
  SipServerValList* pstUserAgentCfg;
  SipTextValue* pstOrganizationCfg;
  SipAcceptList* pstAcceptCfg;
  SipEncodingList* pstAcceptEncodingCfg;
  SipLanguageList* pstAcceptLanguageCfg;
  SipEventTypeList* pstAllowEventsCfg;
  SipRouteList stRoute;  // Pre-loaded; empty when there is none.

  uint32_t ulT1;
  uint32_t ulT2;
  uint32_t ulSsnProgressTimer;
  uint32_t ulSsnRelProgressTimer;
  SipUaCxtAdvCfg stAdvCfg;
  SipUaDlmMandCfg stDlmMandCfg;                  // With the defaults applied.
  std::span<SipUaSsmExtraCfgEntry> astExtraCfg;  // The session manager's table, if it has one.

  uint32_t aulCounters[kSipUaCounterCount];  // Only the console reads them.

  bool Has(SipUaOption option) const { return (ulOptFlags & static_cast<uint32_t>(option)) != 0; }
};

extern uint16_t SIP_UA_CONTEXT_NUMBER;
extern SipUaObj* SIP_UA_OBJ_LIST;

// Null for an id that names no context; the second also for one that is not configured.
inline SipUaObj* SipUaFindObj(uint32_t context) {
  return SIP_UA_OBJ_LIST != nullptr && context < SIP_UA_CONTEXT_NUMBER ? &SIP_UA_OBJ_LIST[context] : nullptr;
}
inline SipUaObj* SipUaFindConfiguredObj(uint32_t context) {
  SipUaObj* ua = SipUaFindObj(context);
  return ua != nullptr && ua->bIsConfigured ? ua : nullptr;
}

// Adds one to a counter of the context's array, and to a statistic of the layer manager's hook.
inline void SipUaCount(SipUaObj& ua, uint32_t counter) { ++ua.aulCounters[counter]; }
void SipUaStat(const SipUaObj& ua, uint32_t statistic);

// A timer's parameter carries the context and the timer's name.
constexpr uint32_t kSipUaTimerContextShift = 16;
constexpr uint32_t SipUaTimerParameter(uint16_t context, uint32_t name) {
  return uint32_t{context} << kSipUaTimerContextShift | name;
}
constexpr uint16_t SipUaTimerContext(uint32_t parameter) {
  return static_cast<uint16_t>(parameter >> kSipUaTimerContextShift);
}
constexpr uint32_t SipUaTimerName(uint32_t parameter) { return static_cast<uint16_t>(parameter); }
// The interface trace of an expiry.
void SipUaTraceTimer(const SipUaObj& ua, uint32_t name, uint32_t index);
