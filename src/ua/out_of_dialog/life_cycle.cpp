// Bring-up and shut-down of the module for requests outside dialogs, and what the console may ask of it.
#include "base/console.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/core/static_record.h"
#include "ua/out_of_dialog/entries.h"
#include "ua/out_of_dialog/machine.h"

namespace {

using namespace ua::dim;

constexpr uint32_t kLogFileId = kFileId;

uint32_t SipUaDimCxtMandConfig(SipUaObj& ua, const SipUaCxtMandCfg& config) {
  const uint32_t count = config.ulDimNumOfUaDimCb;
  UA_REFUSE_IF(ua, count == 0 || count > kSipUaMaxBlocks, kBadArgument, "ulDimNumOfUaDimCb = %u", count);
  if (ua.pstDimCxt == nullptr) ua.pstDimCxt = ua::NewStaticRecord<SipUaDimCxt>();
  UA_REFUSE_IF(ua, ua.pstDimCxt == nullptr, kSipNoMemory);
  ua.pstDimCxt->ulMaxNumOfDimCb = count;
  return kOk;
}

uint32_t SipUaDimGetCxtMandConfig(const SipUaObj& ua, SipUaCxtMandCfg& out) {
  UA_REFUSE_IF(ua, ua.pstDimCxt == nullptr, kBadArgument);
  out.ulDimNumOfUaDimCb = ua.pstDimCxt->ulMaxNumOfDimCb;
  return kOk;
}

uint32_t SipUaDimCxtInit(SipUaObj& ua, SipUaInitPhase phase) {
  UA_REFUSE_IF(ua, ua.pstDimCxt == nullptr, kBadArgument, "ulMaxNumOfDimCb = SS_NULL_LONG");
  SipUaDimCxt& dim = *ua.pstDimCxt;
  if (phase == SipUaInitPhase::Allocate) UA_TRY_AS(ua, kSipNoMemory, dim.stBlocks.Create(dim.ulMaxNumOfDimCb));
  if (phase == SipUaInitPhase::Timers) {
    UA_TRY_AS(ua, ua::kTimerGroupFailed,
              SS_InitReltimerGrp(SipComponent::UserAgent, dim.hdlDimTimerGrp, dim.ulMaxNumOfDimCb,
                                 SipUaDimStateTransitionTimeout));
  }
  return kOk;
}

void SipUaDimCxtDeInit(SipUaObj& ua, SipUaDeInitPhase phase) {
  SipUaDimCxt& dim = *ua.pstDimCxt;
  if (phase == SipUaDeInitPhase::LiveObjects) {
    dim.stBlocks.ForEachUsed([](uint32_t, SipUaDimCb& block) { SipUaDimFreeDimObject(block); });
  } else if (phase == SipUaDeInitPhase::Timers) {
    SS_FreeReltimerGrp(SipComponent::UserAgent, dim.hdlDimTimerGrp);
  } else if (phase == SipUaDeInitPhase::Memory) {
    dim.stBlocks.Destroy();
    ua::DeleteStaticRecord(ua.pstDimCxt);
  }
}

std::optional<SipUaCbSummary> Describe(const SipUaObj& ua, uint32_t index) {
  const SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  if (block == nullptr) return std::nullopt;
  return SipUaCbSummary{
      .ulSpConId = block->ulSpConnId, .ulState = Number(block->enState), .hdlAsd = block->hdlAsd.get()};
}

void Print(const SipUaObj& ua, uint32_t index) {
  const SipUaDimCb& block = *SipUaDimFindDimObject(ua, index);
  SIP_CONSOLE_PRINT("enState: %u\r\nulSpConnId: %u\r\nulSuConnId: %u\r\n", Number(block.enState),
                    Number(block.ulSpConnId), Number(block.ulSuConnId));
  SIP_CONSOLE_PRINT("usTxnCtxId: %u\r\nulTxnObjId: %u\r\n", block.stTxnId.usTxnCtxId, block.stTxnId.ulTxnObjId);
  SipDsmDumpMsg(*block.pSipMsg);
}

}  // namespace

void SipUaInstallDimFeature() {
  gSipUaFeatureFns.stDim = {
      .bEnabled = true,
      .pfnCxtMandConfig = SipUaDimCxtMandConfig,
      .pfnGetCxtMandConfig = SipUaDimGetCxtMandConfig,
      .pfnCxtInit = SipUaDimCxtInit,
      .pfnCxtDeInit = SipUaDimCxtDeInit,
      .pfnPool = [](const SipUaObj& ua) -> const SipLstmListCp* { return ua.pstDimCxt->stBlocks.List(); },
      .pfnDescribeCb = Describe,
      .pfnReleaseCb = [](SipUaObj& ua, uint32_t index) { SipUaApmDimDelete(ua, index); },
      .pfnPrintCb = Print,
  };
}
