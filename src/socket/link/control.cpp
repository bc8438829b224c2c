#include "socket/link/control.h"

#include <algorithm>
#include <iterator>

#include "platform/util/number.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/core/request_value.h"
#include "socket/link/socket_layer.h"
#include "socket/sctp/options.h"
#include "socket/tli/sctp_adapter.h"
#include "socket/tli/tli.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSui";

constexpr uint32_t kSetAsynchronous = 0x8004667D;  // FIOASYNC, which the transport interface does not offer here.
constexpr uint32_t kOptionLength = 4;

constexpr IdentityRules kControlRules = {.stAppConnectId = {}};
constexpr IdentityRules kPassThroughRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"ulLinkId %u > %u is Too large!", {Shown::Id, Shown::TableSize}},
    .stInUse = {"ulLinkId %u invalid or error! ucIsValid %d psSock->ulSocketId %u",
                {Shown::Id, Shown::IsValid, Shown::RecordId}},
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
};

struct OptionRow {
  OptName enName;
  int32_t iPlatformName;
};

constexpr OptionRow kOptionNames[] = {
    {OptName::Linger, net::kOptLinger},
    {OptName::Broadcast, net::kOptBroadcast},
    {OptName::DontRoute, net::kOptDontRoute},
    {OptName::KeepAlive, net::kOptKeepAlive},
    {OptName::ReuseAddr, net::kOptReuseAddress},
    {OptName::SendBuffer, net::kOptSendBuffer},
    {OptName::RecvBuffer, net::kOptReceiveBuffer},
};

// One request on a locked link.
struct Control {
  ZantSocketInfo& link;
  uint32_t id;
  LinkRequest request;
  void* value;

  uint8_t Byte() const { return ValueAt<uint8_t>(value); }
  uint32_t Word() const { return ValueAt<uint32_t>(value); }
  bool IsSctp() const { return link.ulTlProtocolType == Protocol::Sctp; }

  uint32_t RefuseValue() const {
    return ZANT_FAIL(Error::BadInput, "para %d is error! ulSocketId %u ulReq %u", Byte(), id, request);
  }

  uint32_t RequireSctp() const {
    if (IsSctp()) return kSuccess;
    return ZANT_FAIL(Error::BadInput, "ProtocolType %u is NOT SCTP! ulSocketId %u ulReq %u", link.ulTlProtocolType, id,
                     request);
  }
};

uint32_t SetFlag(const Control& control, uint8_t& flag) {
  if (control.Byte() > 1) return control.RefuseValue();
  flag = control.Byte();
  return kSuccess;
}

// A link that has been in a mode without a receive buffer may have none, and so cannot go back.
uint32_t SetRecvMode(const Control& control) {
  const RecvMode mode{control.Byte()};
  if (!gsZantDbSndRcvGlobal.ucRecvIsValid && mode != RecvMode::DataIndication) {
    return ZANT_FAIL(Error::BadInput,
                     "Recv is invalid so recv mode should be ZANT_RECV_MODE_DATA_INDICATION ulSocketId (%u), "
                     "ulReq(%u), *pucVal(%d)",
                     control.id, control.request, mode);
  }
  if (mode > RecvMode::DataIndication) return control.RefuseValue();

  const auto needsBuffer = [&control](RecvMode candidate) {
    return candidate == RecvMode::Push || (candidate == RecvMode::AnnounceAndPull && !control.IsSctp());
  };
  if (needsBuffer(mode) && !needsBuffer(control.link.ucRecvRepMode)) {
    return ZANT_FAIL(Error::BadInput, "recv buff invalid! ulSocketId %u ulReq %u", control.id, control.request);
  }
  control.link.ucRecvRepMode = mode;
  return kSuccess;
}

uint32_t SetSendMode(const Control& control) {
  const SendMode mode{control.Byte()};
  if (!gsZantDbSndRcvGlobal.ucSendIsValid && mode != SendMode::AppSuControl) {
    return ZANT_FAIL(Error::BadInput,
                     "Send is invalid so send mode should be ZANT_SEND_MODE_APPSU_CONTROL ulSocketId (%u), "
                     "ulReq(%u), *pucVal(%d)",
                     control.id, control.request, mode);
  }
  if (mode != SendMode::AppSuControl && mode != control.link.ucSendMode) return control.RefuseValue();
  control.link.ucSendMode = mode;
  return kSuccess;
}

uint32_t SetBlockingMode(const Control& control) {
  const uint8_t blocking = control.Byte();
  if (blocking > 1) return control.RefuseValue();
  if (!control.IsSctp() && SetBlocking(control.id, blocking) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantIoctlSocket Fail!ulLinkId:%u;FIONBIO:%u;ulTemp:%u.", control.id,
                     net::kSetNonBlocking, !blocking);
  }
  control.link.ucBlockFlag = blocking;
  return kSuccess;
}

uint32_t RefuseOptionName(OptName name, uint32_t id) {
  if (name == OptName::SendVpnId) {
    return ZANT_FAIL(Error::BadInput, "ZANT_SO_SENDVPNID only for socket WEZ!  iOptName:%u, ulSocketId:%u ", name, id);
  }
  if (name == OptName::SendSubIndex) {
    return ZANT_FAIL(Error::BadInput, " ZANT_SO_SENDSUBINDEX only for socket WEZ!  iOptName:%u, ulSocketId:%u ", name,
                     id);
  }
  return ZANT_FAIL(Error::BadInput, "psSockOpt->iOptName %u is error! ulSocketId %u ", name, id);
}

uint32_t SetSocketOption(const Control& control) {
  if (control.IsSctp()) return kSuccess;
  ZantSockOpt& given = *static_cast<ZantSockOpt*>(control.value);
  if (given.iLevel != OptLevel::Socket && given.iLevel != OptLevel::Tcp) {
    return ZANT_FAIL(Error::BadInput, "psSockOpt->iLevel %u is error! ulSocketId %u ", given.iLevel, control.id);
  }
  const OptionRow* row = std::ranges::find(kOptionNames, given.iOptName, &OptionRow::enName);
  if (row == std::end(kOptionNames)) return RefuseOptionName(given.iOptName, control.id);
  given.iOptLen = kOptionLength;

  const bool isLinger = given.iOptName == OptName::Linger;
  const net::Linger linger = {static_cast<uint16_t>(given.sOptVal.iValue),
                              static_cast<uint16_t>(given.sOptVal.l_linger)};
  ZantSockOpt& recorded = control.link.sSockOpt[Number(given.iOptName) - 1];
  recorded = given;
  recorded.sOptVal = {isLinger ? linger.usOnOff : given.sOptVal.iValue, isLinger ? linger.usSeconds : 0u};

  const int32_t level = given.iLevel == OptLevel::Socket ? net::kLevelSocket : net::kLevelTcp;
  const void* value = isLinger ? static_cast<const void*>(&linger) : &given.sOptVal.iValue;
  if (ZantTliSetsockopt(control.link.ulAssocId, level, row->iPlatformName, value, kOptionLength) == kSuccess) {
    return kSuccess;
  }
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantTliSetsockopt Fail!psSock->ulAssocId:%u;iSockOptLevel:%u;iSockOptName:%u;pcVal:%p;"
                   "psSockOpt->iOptLen:%d psSockOpt->sOptVal:%u.",
                   control.link.ulAssocId, level, row->iPlatformName, value, given.iOptLen, given.sOptVal.iValue);
}

uint32_t SetSocketMode(const Control& control) {
  const SocketMode mode{control.Byte()};
  const uint32_t socket = control.link.ulAssocId;
  if (mode == SocketMode::Asynchronous) {
    const uint32_t taskId = gsZantDbSocketGlobal.sOsFunc.pfGetCurrentTaskId();
    if (taskId == kNone) return kFailure;
    uint32_t record[] = {UserOf(control.link).ulAsyQueId, 1, taskId};
    if (const uint32_t result = ZantTliIoctlSocket(socket, kSetAsynchronous, record); result != kSuccess) {
      return ZANT_FAIL(Error::BadInput, "ZantTliIoctlSocket return FAILURE! ulRetVal(%u).", result);
    }
  } else if (mode == SocketMode::Polled) {
    uint32_t nonBlocking = 0;
    if (const uint32_t result = ZantTliIoctlSocket(socket, net::kSetNonBlocking, &nonBlocking); result != kSuccess) {
      return ZANT_FAIL(Error::BadInput, "ZantTliIoctlSocket return FAILURE(Syn), ulRetVal(%u).", result);
    }
  } else {
    return ZANT_FAIL(Error::BadInput, "pucVal ERROR!ucTemp:%d.", mode);
  }
  control.link.ucBralSockMode = mode;
  return kSuccess;
}

uint32_t SetCongestionOnset(const Control& control) {
  const uint8_t percent = control.Byte();
  if (percent < control.link.ucCongDiscard || percent > ZANT_MAX_PERCENT) {
    return ZANT_FAIL(Error::BadInput, "Set Congestion Failed, ucVal(%d).", percent);
  }
  control.link.ucCongOnset = percent;
  return kSuccess;
}

uint32_t SetCongestionDiscard(const Control& control) {
  const uint8_t percent = control.Byte();
  if (percent == 0 || percent > control.link.ucCongOnset) {
    return ZANT_FAIL(Error::BadInput, "Set Congestion Discard Threshold Failed, ucVal(%d).", percent);
  }
  control.link.ucCongDiscard = percent;
  return kSuccess;
}

uint32_t SetTlsAtOnce(const Control& control) {
  if (control.Byte() > 1) {
    return ZANT_FAIL(Error::BadInput,
                     "pucVal[0] must be ZANT_TRUE or ZANT_FALSE! pucVal[0] = %u ulSocketId %u ulReq %u", control.Byte(),
                     control.id, control.request);
  }
  if (control.link.ulTlProtocolType != Protocol::Tcp) {
    return ZANT_FAIL(Error::BadInput, "ProtocolType %u isn't ZANT_TL_TCP! ulLinkId=%u ulReq=%u",
                     control.link.ulTlProtocolType, control.id, control.request);
  }
  control.link.ucTlsAtOnceFlag = control.Byte();
  return kSuccess;
}

uint32_t SetSctpPara(const Control& control) {
  SIP_TRY(control.RequireSctp());
  const auto para = ValueAt<ZantSctpPara>(control.value);
  if (ZantSetSctpSockPara(control.id, para) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantSetSctpSockPara failed. ulReq(%u), ulLinkId(%u), usNumInStreams(%d), usNumOutStreams(%d), "
                   "ulPayloadProtoId(%u).",
                   control.request, control.id, para.usNumInStreams, para.usNumOutStreams, para.ulPayloadProtoId);
}

uint32_t SetSctpSocketOption(const Control& control) {
  SIP_TRY(control.RequireSctp());
  const auto option = ValueAt<ZantSctpOption>(control.value);
  if (ZantSetSctpSockOpt(control.id, option.ulSctpOptName, option.pSctpOptVal) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantSetSctpSockOpt failed. ulReq(%u), ulLinkId(%u), ulSctpOptName(%d), pSctpOptVal(%p).",
                   control.request, control.id, option.ulSctpOptName, option.pSctpOptVal);
}

uint32_t SetSctpAssocOption(const Control& control) {
  SIP_TRY(control.RequireSctp());
  const auto option = ValueAt<ZantSctpOption>(control.value);
  if (ZantSetSctpAssocOpt(control.id, option.ulSctpOptName, option.pSctpOptVal) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call to ZantSetSctpAssocOpt for Setting Sctp option  failed. ulReq(%u), ulLinkId(%u), pucVal(%p).",
                   control.request, control.id, control.value);
}

uint32_t SetSctpPrimaryAddress(const Control& control) {
  const ZantSocketInfo& link = control.link;
  if (!control.IsSctp()) {
    return ZANT_FAIL(Error::BadInput, " ProtocolType %u is NOT SCTP! ulSocketId %u ulReq %u", link.ulTlProtocolType,
                     control.id, control.request);
  }
  if (link.ulState != LinkState::Connected) {
    return ZANT_FAIL(Error::AssocNotEstablished, "Association is Not yet Established! ulSocketId %u, ulReq %u",
                     control.id, control.request);
  }
  if (Sctp().ZantTliSctpSetPrimaryAddress(link.ulAssocId, control.value) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call to ZantTliSctpSetPrimaryAddress for Setting Sctp primary destination address failed. "
                   "SctpAssocId(%u), ulLinkId(%u), pucVal(%p).",
                   link.ulAssocId, control.id, control.value);
}

uint32_t Apply(const Control& control) {
  ZantSocketInfo& link = control.link;
  switch (control.request) {
    case LinkRequest::AppConnectId:
      link.ulAppConnectId = control.Word();
      link.ucUserAssignAppConnectId = control.Word() != kNone;
      return kSuccess;
    case LinkRequest::SendOverTime: link.ulSendOverTime = control.Word(); return kSuccess;
    case LinkRequest::SctpPara: return SetSctpPara(control);
    case LinkRequest::RecvReportMode: return SetRecvMode(control);
    case LinkRequest::SendMode: return SetSendMode(control);
    case LinkRequest::Blocking: return SetBlockingMode(control);
    case LinkRequest::SocketOption: return SetSocketOption(control);
    case LinkRequest::AsynchronousMode: return SetSocketMode(control);
    case LinkRequest::CongestionOnset: return SetCongestionOnset(control);
    case LinkRequest::CongestionDiscard: return SetCongestionDiscard(control);
    case LinkRequest::ListenBacklog: link.ulLsnBacklog = control.Word(); return kSuccess;
    case LinkRequest::SigCompState: link.ucSigCompState = control.Byte(); return kSuccess;
    case LinkRequest::TlsTempDh:
      link.sTlsTcb.pTlsTempDh = control.value;
      link.sTlsTcb.ucTlsTempDhFlag = control.value != nullptr;
      return kSuccess;
    case LinkRequest::SctpSocketOption: return SetSctpSocketOption(control);
    case LinkRequest::TlsHandshakeTrace: return SetFlag(control, link.sTlsTcb.ucTlsHandShakeTrace);
    case LinkRequest::TlsMessageTrace: return SetFlag(control, link.sTlsTcb.ucTlsMsgTrace);
    case LinkRequest::TlsAtOnce: return SetTlsAtOnce(control);
    case LinkRequest::SctpAssocOption: return SetSctpAssocOption(control);
    case LinkRequest::SctpPrimaryAddress: return SetSctpPrimaryAddress(control);
    case LinkRequest::SendFlags:
      if (control.IsSctp()) return kFailure;
      link.ulSetSndFlag = control.Word();
      return kSuccess;
  }
  return ZANT_FAIL(Error::BadInput, "ulReq %u is error! ulSocketId %u ", control.request, control.id);
}

uint32_t RequireSocket(const CheckedLink& link) {
  if (!link) return kFailure;
  if (link->ulTlProtocolType != Protocol::Sctp) return kSuccess;
  return ZANT_FAIL(Error::BadProtocol, "Protocol type is invalid for this API: %u, ulSocketId(%u)",
                   link->ulTlProtocolType, link->ulSocketId);
}

}  // namespace

uint32_t ZantSetConnectControl(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, LinkRequest ulReq,
                               void* pucVal, void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui,
             "Entry ZantSetConnectControl.ulAppConnectId=%u, ulLinkId=%u, ulLinkEstTime=%u, ulReq=%u, pucVal=%p, "
             "pvPara=%p.",
             ulAppConnectId, ulLinkId, ulLinkEstTime, ulReq, pucVal, pvPara);
  if (ulLinkId < MaxSocketNum() && pucVal == nullptr && ulReq != LinkRequest::TlsTempDh) {
    return ZANT_FAIL(Error::BadInput, "pucVal is NULL! ulSocketId %u ulReq %u", ulLinkId, ulReq);
  }
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kControlRules);
  return link ? Apply({*link, ulLinkId, ulReq, pucVal}) : kFailure;
}

uint32_t ZantApiSetSockOpt(uint32_t ulLinkId, int32_t iSockOptLevel, int32_t iSockOptName, const void* poptval,
                           int32_t ioptlen) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantApiSetSockOpt.ulLinkId=%u, iSockOptLevel=%d, iSockOptName=%d, poptval=%p, ioptlen=%d.",
             ulLinkId, iSockOptLevel, iSockOptName, poptval, ioptlen);
  if (poptval == nullptr || ioptlen <= 0) {
    return ZANT_FAIL(Error::BadInput, "Input Null Pointer! poptval %p or optlen %d is invalid", poptval, ioptlen);
  }
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kPassThroughRules);
  SIP_TRY(RequireSocket(link));
  if (ZantTliSetsockopt(link->ulAssocId, iSockOptLevel, iSockOptName, poptval, static_cast<uint32_t>(ioptlen)) ==
      kSuccess) {
    return kSuccess;
  }
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantTliSetsockopt Fail! psSock->ulAssocId:%u; iSockOptLevel:%d; iSockOptName:%d; poptval:%p; "
                   "ioptlen:%d.",
                   link->ulAssocId, iSockOptLevel, iSockOptName, poptval, ioptlen);
}

uint32_t ZantApiGetSockOpt(uint32_t ulLinkId, int32_t iSockOptLevel, int32_t iSockOptName, void* poptval,
                           int32_t* poptlen) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantApiGetSockOpt.ulLinkId=%u, iSockOptLevel=%d, iSockOptName=%d, poptval=%p, poptlen=%p.",
             ulLinkId, iSockOptLevel, iSockOptName, poptval, poptlen);
  if (poptval == nullptr || poptlen == nullptr) {
    return ZANT_FAIL(Error::BadInput, "Input Null Pointer! poptval %p or poptlen %p", poptval, poptlen);
  }
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kPassThroughRules);
  SIP_TRY(RequireSocket(link));
  auto length = static_cast<uint32_t>(std::max(*poptlen, 0));
  const uint32_t result = ZantTliGetsockopt(link->ulAssocId, iSockOptLevel, iSockOptName, poptval, length);
  *poptlen = static_cast<int32_t>(length);
  if (result == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantTliGetsockopt Fail! psSock->ulAssocId:%u; iSockOptLevel:%d; iSockOptName:%d; poptval:%p; "
                   "poptlen:%p.",
                   link->ulAssocId, iSockOptLevel, iSockOptName, poptval, poptlen);
}
