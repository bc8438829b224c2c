#include "socket/core/parameters.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "socket/core/globals.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/core/request_value.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSui";

// One of the options, which is a flag or a limit. Values pass through the interface in that width.
struct Field {
  Atomic<uint8_t> ZantOptions::*pFlag = nullptr;
  Atomic<uint32_t> ZantOptions::*pLimit = nullptr;
  uint32_t ulMaxLimit = kNone - 1;

  uint32_t Size() const { return pLimit != nullptr ? sizeof(uint32_t) : sizeof(uint8_t); }
  bool Accepts(uint32_t value) const { return pLimit != nullptr ? value != 0 && value <= ulMaxLimit : value <= 1; }

  uint32_t Decode(const void* source) const {
    return pLimit != nullptr ? ValueAt<uint32_t>(source) : ValueAt<uint8_t>(source);
  }

  void Store(uint32_t value) const {
    if (pLimit != nullptr) {
      Options().*pLimit = value;
    } else {
      Options().*pFlag = static_cast<uint8_t>(value);
    }
  }

  void CopyTo(void* destination) const {
    if (pLimit != nullptr) {
      const uint32_t value = Options().*pLimit;
      std::memcpy(destination, &value, sizeof value);
    } else {
      *static_cast<uint8_t*>(destination) = Options().*pFlag;
    }
  }
};

constexpr uint32_t kMaxAcceptTimes = 65534;

// Indexed by ExtParameter.
constexpr Field kExtParameters[] = {
    {.pFlag = &ZantOptions::ucUseEPollFlag},
    {.pFlag = &ZantOptions::ucUseDevPollFlag},
    {.pLimit = &ZantOptions::ulConnectMaxTryTimes},
    {.pLimit = &ZantOptions::ulAcceptMaxTimes, .ulMaxLimit = kMaxAcceptTimes},
    {.pLimit = &ZantOptions::ulTlsConnectMaxTryTimes},
    {.pFlag = &ZantOptions::ucCreateConnectedSocketList},
    {.pFlag = &ZantOptions::ucSupportVrf},
};

constexpr char kWrongLimit[] = "Wrong input value ulTempVal:%d.";

struct Option {
  ComponentOption enOption;
  Field stField;
  const char* pcSizeText = "Wrong Value! ulCmdOpt %d, ulOptSize %d.";
  const char* pcValueText = "Wrong Value! ulCmdOpt %d, ucVal %d.";
};

constexpr Option kOptions[] = {
    {ComponentOption::UsePoll, {}, " Wrong Value! ulCmdOpt %d, ulOptSize %d."},
    {ComponentOption::UdpZeroPayload, {&ZantOptions::ucConfigUdpZeroPayload}},
    {ComponentOption::UdpIgnoreDuplicateCheck,
     {&ZantOptions::ucConfigUdpIgnoreDetectDuplicateConnCheck},
     "Wrong Value!  ulCmdOpt %d, ulOptSize %d."},
    {.enOption = ComponentOption::MaxRecvData,
     .stField = {.pLimit = &ZantOptions::ulConfigMaxRecvData},
     .pcValueText = kWrongLimit},
    {ComponentOption::MaxSendData,
     {.pLimit = &ZantOptions::ulConfigMaxSendData},
     "Wrong Value! ulCmdOpt %d, ulOptSize %d..",
     kWrongLimit},
    {ComponentOption::BufferWhenUnwritable,
     {&ZantOptions::ucConfigBufDataForSocketUnwrittableCase},
     "Wrong Value!! ulCmdOpt %d, ulOptSize %d."},
    {.enOption = ComponentOption::ReturnZeroPayloadError,
     .stField = {&ZantOptions::ucConfigReturnZeroLenghtPayloadErrInUDPCase},
     .pcValueText = "Wrong Value!  ulCmdOpt %d, ucVal %d."},
    {ComponentOption::HandleSynRstInSingleTick,
     {&ZantOptions::ucConfigHandleSynRstInSingleTickInEpoll},
     "Wrong Value! ulCmdOpt %d, ulOptSize %d, set config ZANT_COMP_CONFIG_HANDLE_SYN_RST_IN_SINGLE_TICK_IN_EPOLL fail",
     "Wrong Value! ulCmdOpt %d, ucVal %d, , set config ZANT_COMP_CONFIG_HANDLE_SYN_RST_IN_SINGLE_TICK_IN_EPOLL fail"},
    {ComponentOption::ReturnNonBlockError,
     {&ZantOptions::ucConfigReturnNonBlockErrorForConnectionlessUDPSendto},
     "Wrong Value!  ulCmdOpt %d, ulOptSize %d.",
     "Wrong Value!! ulCmdOpt %d, ucVal %d."},
    {ComponentOption::ReportAllInThatTick,
     {&ZantOptions::ucConfigRecvAndReportAllRecvdDataInThatTick},
     "Wrong Value! ulCmdOpt %d, ulOptSize %d.."},
    {.enOption = ComponentOption::SctpWithFlag,
     .stField = {&ZantOptions::ucZantSctpWithFlag},
     .pcValueText = "Wrong Value! ulCmdOpt %d, ucVal %d !!"},
    {ComponentOption::ReportAfterRecvIndFailure,
     {&ZantOptions::ucConfigReportRecvdBytesUponAppReturnFailInRecvIndCallback},
     "Wrong Value! ! ulCmdOpt %d, ulOptSize %d.",
     "Wrong Value! ulCmdOpt %d, ucVal %d !! "},
};

const Field* FindExtParameter(ExtParameter parameter) {
  const auto index = static_cast<uint32_t>(parameter);
  return index < std::size(kExtParameters) ? &kExtParameters[index] : nullptr;
}

bool AreFlags(std::initializer_list<uint8_t> values) { return std::max(values) <= 1; }

uint32_t ZantSocketSetInitPara(const ZantInitPara& para) {
  InstallDefaultQueueFunctions();
  InstallDefaultSocketHooks();
  if (para.ulMaxSuApplicationNum == 0 || para.ulMaxSocketNum == 0 || (!para.ucSctpIsValid && !para.ucTcpUdpIsValid) ||
      !AreFlags({para.ucSctpIsValid, para.ucTcpUdpIsValid, para.ucInitSocket, para.ucStatModeIsOut,
                 para.ucHoldHugeSndData})) {
    return kFailure;
  }
  ZantDbSocketGlobal& global = gsZantDbSocketGlobal;
  global.ulMaxSuApplicationNum = para.ulMaxSuApplicationNum;
  global.ulMaxSocketNum = para.ulMaxSocketNum;
  global.ucSctpIsValid = para.ucSctpIsValid;
  global.ucTcpUdpIsValid = para.ucTcpUdpIsValid;
  global.ucInitSocket = para.ucInitSocket;
  global.ucStatModeIsOut = para.ucStatModeIsOut;
  global.ucHoldHugeSndData = para.ucHoldHugeSndData;
  global.sOptions = {};
  return kSuccess;
}

uint32_t ZantSndRcvSetInitPara(const ZantInitPara& para) {
  if (!AreFlags({para.ucSendIsValid, para.ucRecvIsValid})) return kFailure;
  gsZantDbSndRcvGlobal.ucSendIsValid = para.ucSendIsValid;
  gsZantDbSndRcvGlobal.ucRecvIsValid = para.ucRecvIsValid;
  return kSuccess;
}

void ZantSocketGetInitPara(ZantInitPara& para) {
  const ZantDbSocketGlobal& global = gsZantDbSocketGlobal;
  para.ulMaxSuApplicationNum = global.ulMaxSuApplicationNum;
  para.ulMaxSocketNum = global.ulMaxSocketNum;
  para.ucSctpIsValid = global.ucSctpIsValid;
  para.ucTcpUdpIsValid = global.ucTcpUdpIsValid;
  para.ucInitSocket = global.ucInitSocket;
  para.ucStatModeIsOut = global.ucStatModeIsOut;
  para.ucHoldHugeSndData = global.ucHoldHugeSndData;
}

void ZantSndRcvGetInitPara(ZantInitPara& para) {
  para.ucSendIsValid = gsZantDbSndRcvGlobal.ucSendIsValid;
  para.ucRecvIsValid = gsZantDbSndRcvGlobal.ucRecvIsValid;
}

}  // namespace

uint32_t ZantInitSetParameter(const ZantInitPara* psInitCfgPara) {
  gsZantDbSocketGlobal.ucZantInitFlag = 0;
  const ZantInitPara para = psInitCfgPara != nullptr ? *psInitCfgPara : ZantInitPara{};
  if (ZantSocketSetInitPara(para) != kSuccess) return kFailure;
  return ZantSndRcvSetInitPara(para);
}

uint32_t ZantInitGetParameter(ZantInitPara* psInitCfgPara) {
  ZANT_TRACE(Sui, "Entry ZantInitGetParameter.psInitCfgPara=%p.", psInitCfgPara);
  if (psInitCfgPara == nullptr) return ZANT_FAIL(Error::NullPointer, "psInitCfgPara == ZANT_NULL");
  const GlobalLock lock;
  ZantSocketGetInitPara(*psInitCfgPara);
  ZantSndRcvGetInitPara(*psInitCfgPara);
  return kSuccess;
}

uint32_t ZantSetExtInitParameter(ExtParameter ulInitParam, const void* pvValue) {
  const Field* field = FindExtParameter(ulInitParam);
  if (pvValue == nullptr || field == nullptr || ulInitParam <= ExtParameter::DevPollSupport) return kFailure;
  if (IsInitialised() && ulInitParam == ExtParameter::SupportVrf) {
    return ZANT_FAIL(Error::BadInput,
                     "Configuration of this parameter is allowed only before Init of stack. Parameter = %u",
                     ulInitParam);
  }
  if (IsInitialised()) {
    return ZANT_FAIL(Error::BadInput, "Configuration of this parameter is allowed only before Init of stack.");
  }
  const uint32_t value = field->Decode(pvValue);
  if (!field->Accepts(value)) return kFailure;
  field->Store(value);
  return kSuccess;
}

uint32_t ZantGetExtInitParameter(ExtParameter ulInitParam, void* pvValue) {
  ZANT_TRACE(Sui, "Entry ZantGetExtInitParameter.ulInitParam = %u, pvValue=%p.", ulInitParam, pvValue);
  if (pvValue == nullptr) return ZANT_FAIL(Error::NullPointer, "pvValue is ZANT_NULL");
  const Field* field = FindExtParameter(ulInitParam);
  if (field == nullptr) return ZANT_FAIL(Error::BadInput, "ulInitParam(%u) value is invalid", ulInitParam);
  field->CopyTo(pvValue);
  return kSuccess;
}

uint32_t ZantSetComponentPara(ComponentOption ulCmdOpt, const void* pucVal, uint32_t* pulOptSize, void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantSetComponentPara.ulCmdOpt=%u, pucVal=%p, pulOptSize=%p, pvPara=%p.", ulCmdOpt, pucVal,
             pulOptSize, pvPara);
  if (pucVal == nullptr || pulOptSize == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "Input Null Ptr! pucVal %p,pulOptSize %p", pucVal, pulOptSize);
  }
  const auto command = static_cast<uint32_t>(ulCmdOpt);
  const Option* option = std::ranges::find(kOptions, ulCmdOpt, &Option::enOption);
  if (option == std::end(kOptions)) return ZANT_FAIL(Error::BadInput, "default case! ulCmdOpt %d.", command);

  const Field& field = option->stField;
  if (*pulOptSize != field.Size()) {
    FailWithText(ZANT_SITE, Error::BadInput, option->pcSizeText, command, *pulOptSize);
    *pulOptSize = field.Size();
    return kFailure;
  }
  const uint32_t value = field.Decode(pucVal);
  if (!field.Accepts(value)) {
    return FailWithText(ZANT_SITE, Error::BadInput, option->pcValueText, field.pLimit != nullptr ? value : command,
                        value);
  }
  if (ulCmdOpt == ComponentOption::UsePoll) {
    return ZANT_FAIL(Error::BadInput, "This api won't be Call in which OS isn't Linux & Unix.");
  }
  if (ulCmdOpt == ComponentOption::HandleSynRstInSingleTick && !Options().ucUseEPollFlag) {
    return ZANT_FAIL(Error::BadInput,
                     "ucUseEPollFlag is false, this config can be set only when init para "
                     "ZANT_INIT_PARA_EPOLL_SUPPORT is enabled");
  }
  if (field.pLimit != nullptr) {
    field.Store(value);
  } else {
    const GlobalLock lock;
    field.Store(value);
  }
  return kSuccess;
}
