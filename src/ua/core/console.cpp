/*
 * Runs the numbered debug commands of the user agent and prints their results on the console.
 * SipUaDbgCmdProc finds the number in kCommands, turns the context number into its object and
 * passes both object and parameters to the handler. The handlers for control blocks are templates
 * over a Blocks constant, whose function table supplies the pool, the summary, the release and the
 * printout, so one body serves several kinds. The meaning of ulSubject depends on the command: a
 * block's index, a state or the index of an extra configuration.
 */
#include "ua/core/console.h"

#include <algorithm>

#include "base/console.h"
#include "base/pool.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/dialog/console.h"

// The label is the field's own name, made by the preprocessor, so renaming a field changes the
// output too. The format is %u, so use it for 32-bit unsigned fields only. The parentheses around
// the record let callers pass an expression such as *config.pstDlmMandCfg.
#define PRINT_FIELD(record, field) SIP_CONSOLE_PRINT("%s: %u\r\n", #field, (record).field)
// Prints the address and not the value behind it, which is enough to tell whether something is
// set.
#define PRINT_POINTER(record, field) SIP_CONSOLE_PRINT("%s: %p\r\n", #field, ua::Ptr((record).field))

namespace {

using Params = SipUaDbgParams;

// Counters are shown by index alone, so a reader of the output needs the order of aulCounters to
// make sense of them.
uint32_t ShowStatistics(SipUaObj& ua, const Params&) {
  SIP_CONSOLE_PRINT("\r\n------------ UA Statistics --------\r\n");
  for (uint32_t counter = 0; counter < kSipUaCounterCount; ++counter) {
    SIP_CONSOLE_PRINT(" the value of the %u item  is %u \r\n ", counter, ua.aulCounters[counter]);
  }
  return kOk;
}

uint32_t ResetStatistics(SipUaObj&, const Params&) {
  // Clears the counters of every context, not just the one named in the command. The handler's own
  // object is left unnamed, which frees the name for the loop. The dispatcher still insists on a
  // valid context, though its value plays no part here.
  for (SipUaObj& ua : std::span(SIP_UA_OBJ_LIST, SIP_UA_CONTEXT_NUMBER)) std::ranges::fill(ua.aulCounters, 0);
  SIP_CONSOLE_PRINT("Reset UA Statistics Succeed.\r\n");
  return kOk;
}

uint32_t ShowContextCount(SipUaObj&, const Params&) {
  SIP_CONSOLE_PRINT("\r\nNumber of UA CTX: %d\r\n", SIP_UA_CONTEXT_NUMBER);
  return kOk;
}

uint32_t ShowRole(SipUaObj& ua, const Params&) {
  SIP_CONSOLE_PRINT("\r\nrole of ctx:%u is UA.\r\n", ua.usUaCxtId);
  return kOk;
}

uint32_t ShowMandatoryConfig(SipUaObj& ua, const Params&) {
  SipUaCxtMandCfg config{};
  // If the getter fails, the handler leaves before it prints anything, so pstDlmMandCfg is
  // followed only after a success.
  SIP_TRY(SipUaCxtGetMandConfig(ua.usUaCxtId, config));
  SIP_CONSOLE_PRINT("\r\n -= UA Mandatory Configuration =-\r\n");
  PRINT_FIELD(config, ulNumOfUaSsnCb);
  PRINT_FIELD(config, ulNumOfUaSubCb);
  PRINT_FIELD(config, ulDimNumOfUaDimCb);
  PRINT_FIELD(*config.pstDlmMandCfg, ulDlmNumOfUaDlgCb);
  PRINT_FIELD(*config.pstDlmMandCfg, ulDlmNumOfUaDlgTxnInfoCb);
  PRINT_FIELD(*config.pstDlmMandCfg, ulDlmNumOfUaSubPerDlg);
  return kOk;
}

uint32_t ShowOptions(SipUaObj& ua, const Params&) {
  SipUaCxtOptCfg config{};
  SIP_TRY(SipUaCxtGetOptConfig(ua.usUaCxtId, config));
  SIP_CONSOLE_PRINT("\r\n -= UA Option Configuration =-\r\n");
  PRINT_FIELD(config, ulMaxForwards);
  PRINT_FIELD(config, ulMinSE);
  PRINT_FIELD(config, bInsServer);
  PRINT_FIELD(config, bInsUserAgent);
  PRINT_FIELD(config, bInsOrganization);
  PRINT_FIELD(config, bInsAllow);
  PRINT_FIELD(config, bInsSupported);
  PRINT_FIELD(config, bCheckRequire);
  PRINT_FIELD(config, bEntityBasedSessionTimer);
  PRINT_POINTER(config, pstAllowCfg);
  PRINT_POINTER(config, pstSupportedCfg);
  PRINT_POINTER(config, pstServerCfg);
  PRINT_POINTER(config, pstUserAgentCfg);
  PRINT_POINTER(config, pstOrganizationCfg);
  PRINT_POINTER(config, pstAcceptCfg);
  PRINT_POINTER(config, pstAcceptEncodingCfg);
  PRINT_POINTER(config, pstAcceptLanguageCfg);
  PRINT_POINTER(config, pstAllowEventsCfg);
  PRINT_POINTER(config, pstRouteCfg);
  PRINT_FIELD(config, ulT1);
  PRINT_FIELD(config, ulT2);
  PRINT_FIELD(config, ulSsnProgressTimer);
  PRINT_FIELD(config, ulSsnRelProgressTimer);
  return kOk;
}

uint32_t ShowAdvancedConfig(SipUaObj& ua, const Params&) {
  SIP_CONSOLE_PRINT("\r\n -= UA Advance Configuration =-\r\n");
  // Reads the context's own record without a getter, so unlike the two commands before it this one
  // has no failure to pass on.
  PRINT_FIELD(ua.stAdvCfg, ulDimInitSizeOfDimCbBuffer);
  PRINT_FIELD(ua.stAdvCfg, ulDimGrowSizeOfDimCbBufer);
  PRINT_FIELD(ua.stAdvCfg, ulDlmInitSizeOfBufSame);
  PRINT_FIELD(ua.stAdvCfg, ulDlmGrowSizeOfBufSame);
  PRINT_FIELD(ua.stAdvCfg, ulDlmInitSizeOfBufClone);
  PRINT_FIELD(ua.stAdvCfg, ulDlmGrowSizeOfBufClone);
  PRINT_FIELD(ua.stAdvCfg, ulDlmCloneTimerValue);
  PRINT_FIELD(ua.stAdvCfg, ulStateTransitionTimer);
  PRINT_FIELD(ua.stAdvCfg, ulSsnInterCheckTimer);
  PRINT_FIELD(ua.stAdvCfg, ulSubInterCheckTimer);
  return kOk;
}

uint32_t ShowExtraConfig(SipUaObj& ua, const Params& params) {
  SipUaCxtExtraCfg config{};
  // Here ulSubject is the index of the extra configuration. When the query fails, its result goes
  // back to the caller and nothing is printed.
  SIP_TRY(SipUaCxtExtraCfgQuery(ua.usUaCxtId, params.ulSubject, config));
  SIP_CONSOLE_PRINT("\r\nconfiguration ID: %u\r\n", params.ulSubject);
  PRINT_FIELD(config, ulT1);
  PRINT_FIELD(config, ulT2);
  return kOk;
}

// A kind of control block.
struct Blocks {
  const char* pcName;
  // Only the table's address is fixed at compile time. Its functions and bEnabled are read each
  // time a command runs.
  const SipUaComponentFns* pstFns;
  // When set, CountInState compares ulType as well as the state.
  bool bHasTypes = false;
};

// These constants serve as template arguments by reference, so they need static storage and must
// stay at namespace scope.
constexpr Blocks kSsm{"SSM", &gSipUaFeatureFns.stSsm};
constexpr Blocks kSum{"SUM", &gSipUaFeatureFns.stSum, true};
constexpr Blocks kDlm{"DLM", &kSipUaDlmDialogBlocks};
constexpr Blocks kDim{"DIM", &gSipUaFeatureFns.stDim};
constexpr Blocks kTxn{"DLG TXN INFO", &kSipUaDlmTransactionBlocks};

// Null means that the feature is switched off. The flag is tested first, so no function of a
// disabled feature is called.
const SipLstmListCp* PoolOf(const SipUaObj& ua, const Blocks& blocks) {
  return blocks.pstFns->bEnabled ? blocks.pstFns->pfnPool(ua) : nullptr;
}

bool Exists(const SipUaObj& ua, const Blocks& blocks, uint32_t index) {
  // A block exists if the feature can describe it; an empty summary counts as absent. The message
  // is printed here, so callers only have to return their error.
  if (blocks.pstFns->bEnabled && blocks.pstFns->pfnDescribeCb(ua, index)) return true;
  SIP_CONSOLE_PRINT("\r\n%s CB %u is not exist.\r\n", blocks.pcName, index);
  return false;
}

template <const Blocks& Kind>
uint32_t ShowUsage(SipUaObj& ua, const Params&) {
  const SipLstmListCp* pool = PoolOf(ua, Kind);
  SIP_CONSOLE_PRINT("\r\n%s CB usage:\r\nused: %u\r\nfree: %u\r\ntotal: %u\r\n", Kind.pcName, SipLstmGetUsedCount(pool),
                    SipLstmGetFreeCount(pool), SipLstmGetTotalCount(pool));
  return kOk;
}

template <const Blocks& Kind>
uint32_t CountInState(SipUaObj& ua, const Params& params) {
  uint32_t count = 0;
  // Runs over the whole pool, free slots included, which the empty summary filters out. The body
  // calls pfnDescribeCb without a look at bEnabled, so it must not be entered for a disabled kind,
  // whose pool is null.
  for (uint32_t index = 0; index < SipLstmGetTotalCount(PoolOf(ua, Kind)); ++index) {
    const std::optional<SipUaCbSummary> block = Kind.pstFns->pfnDescribeCb(ua, index);
    // The condition adds 0 or 1. Asked for state 3 and type 1, a SUM block in state 3 with type 2
    // adds 0, while an SSM block in state 3 adds 1 whatever the type parameter says.
    count += block && block->ulState == params.ulSubject && (!Kind.bHasTypes || block->ulType == params.ulType);
  }
  SIP_CONSOLE_PRINT("\r\nQuery %s CB count result:\r\nstate: %u, count: %u\r\n", Kind.pcName, params.ulSubject, count);
  return kOk;
}

template <const Blocks& Kind>
uint32_t ReleaseBlock(SipUaObj& ua, const Params& params) {
  // The index comes straight from the command, so it is checked before the release function gets
  // it. This command changes the running context and does not just report on it.
  if (!Exists(ua, Kind, params.ulSubject)) return kSipBadArgument;
  Kind.pstFns->pfnReleaseCb(ua, params.ulSubject);
  SIP_CONSOLE_PRINT("\r\nRelease %s CB %u successfully.\r\n", Kind.pcName, params.ulSubject);
  return kOk;
}

template <const Blocks& Kind>
uint32_t ShowBlock(SipUaObj& ua, const Params& params) {
  if (!Exists(ua, Kind, params.ulSubject)) return kSipBadArgument;
  SIP_CONSOLE_PRINT("\r\n -= %s CB %u Infomation =-\r\n", Kind.pcName, params.ulSubject);
  Kind.pstFns->pfnPrintCb(ua, params.ulSubject);
  return kOk;
}

// The table is scanned from the top and the first match wins, so a number must appear only once;
// the order is otherwise free. Numbers 57 and 58 run the same handler. The transaction blocks have
// no count command, so from 75 on the pattern of four breaks: 76 releases and 77 shows.
constexpr struct {
  uint32_t ulNumber;
  uint32_t (*pfnRun)(SipUaObj& ua, const Params& params);
} kCommands[] = {
    {50, ShowStatistics},      {51, ResetStatistics},    {52, ShowContextCount},   {53, ShowRole},
    {54, ShowMandatoryConfig}, {55, ShowOptions},        {56, ShowAdvancedConfig}, {57, ShowExtraConfig},
    {58, ShowExtraConfig},

    {59, ShowUsage<kSsm>},     {60, CountInState<kSsm>}, {61, ReleaseBlock<kSsm>}, {62, ShowBlock<kSsm>},
    {63, ShowUsage<kSum>},     {64, CountInState<kSum>}, {65, ReleaseBlock<kSum>}, {66, ShowBlock<kSum>},
    {67, ShowUsage<kDlm>},     {68, CountInState<kDlm>}, {69, ReleaseBlock<kDlm>}, {70, ShowBlock<kDlm>},
    {71, ShowUsage<kDim>},     {72, CountInState<kDim>}, {73, ReleaseBlock<kDim>}, {74, ShowBlock<kDim>},
    {75, ShowUsage<kTxn>},     {76, ReleaseBlock<kTxn>}, {77, ShowBlock<kTxn>},
};

}  // namespace

uint32_t SipUaDbgCmdProc(uint32_t command, const SipUaDbgParams* params) {
  if (params == nullptr) {
    SIP_CONSOLE_PRINT("\r\nInvalid parameter.\r\n");
    return kSipBadArgument;
  }
  for (const auto& [number, run] : kCommands) {
    if (number != command) continue;
    // The context is looked up only once the number is known, and for every command, so handlers
    // can use the object without a test of their own.
    if (SipUaObj* ua = SipUaFindConfiguredObj(params->usUaCxtId)) return run(*ua, *params);
    // The figure printed is the number of contexts. They are numbered from 0, so with 4 of them
    // the highest valid number is 3.
    SIP_CONSOLE_PRINT("\r\nInvalid parameter. MaxCxtNumber:%u\r\n", SIP_UA_CONTEXT_NUMBER);
    return kSipBadArgument;
  }
  // Reached only when no entry has the number. The help text counts as a success, so the return
  // value does not tell the caller that the command was unknown.
  SipDbgShowHelp();
  return kOk;
}
