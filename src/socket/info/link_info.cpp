#include "socket/info/link_info.h"

#include <cstring>
#include <utility>

#include "platform/util/number.h"
#include "socket/core/link_access.h"
#include "socket/io/link_buffers.h"
#include "socket/table/address_hash.h"
#include "socket/table/end_point.h"
#include "socket/table/socket_table.h"
#include "socket/tls/object.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantSui";

// Two numbers beyond the last state are accepted, and match no link.
constexpr uint32_t kLastAskableState = 7;

constexpr IdentityRules kJudgeRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .enInUseCode = Error::InvalidRecord,
    .stAppConnectId = {"ulAppConnectId:%u != psSock->ulAppConnectId:%u", {Shown::Given, Shown::Stored}},
};

constexpr IdentityRules kInfoRules = {
    .stEstTime = {"ulLinkEstTime:%u != psSock->ulLinkEstTime:%u.ulLinkId:%u.",
                  {Shown::Given, Shown::Stored, Shown::Id}},
};

constexpr IdentityRules kSocketRules = {
    .stRange = {"ulLinkId %u >= %u is Too large!", {Shown::Id, Shown::TableSize}},
    .stInUse = {"ulLinkId %u is invalid, ucIsValid %d, ulSocketId %u", {Shown::Id, Shown::IsValid, Shown::RecordId}},
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
};

// The user's room need not be aligned.
template <typename T>
uint32_t Put(void* out, const T& value) {
  std::memcpy(out, &value, sizeof value);
  return kSuccess;
}

template <typename T>
uint32_t Put(void* out, const Atomic<T>& value) {
  return Put(out, value.load());
}

uint8_t Percent(uint64_t part, uint32_t whole) {
  return whole != 0 ? static_cast<uint8_t>(part * ZANT_MAX_PERCENT / whole) : 0;
}

uint32_t PutSendBufferFill(void* out, const ZantSocketInfo& link) {
  if (link.ucDynOrStaBufMode == BufferMode::Static) {
    const ZantSendBuffHead* ring = link.psSendBuff;
    if (ring == nullptr) return ZANT_FAIL(Error::NoSendBuffer, "Static Mode:psSendBuff pointer is NULL!");
    return Put(out, Percent(RingBytesInUse(*ring), ring->ulAreaLen));
  }
  const ZantDynSendBuffHead* queue = link.psZantDynSendBuffNode;
  if (queue == nullptr) return ZANT_FAIL(Error::NoSendBuffer, "Dyn Mode:psSendBuff pointer is NULL!");
  return Put(out, Percent(queue->ulMsgNum, UserOf(link).ulDynSndNodeNumPerSock));
}

uint32_t PutTlsVersion(void* out, const ZantSocketInfo& link) {
  if (link.sTlsTcb.ucTlsFlag != 1) return ZANT_FAIL(Error::NotTls, "TLS_VERSION:ucTlsFlag isn't ZANT_TRUE!");
  TlsVersion version{};
  return ZantTlsGetSslVersion(IdOf(link), link.sTlsTcb.pstSsl, version) == kSuccess ? Put(out, version) : kFailure;
}

uint32_t PutInfo(void* out, const ZantSocketInfo& link, LinkInfo type) {
  switch (type) {
    case LinkInfo::BlockFlag: return Put(out, link.ucBlockFlag);
    case LinkInfo::ListenFlag: return Put(out, link.ucListenFlag);
    case LinkInfo::ConnectType: return Put(out, link.ucConnectType);
    case LinkInfo::UserAssignAppConnectId: return Put(out, link.ucUserAssignAppConnectId);
    case LinkInfo::ErrorCode: return Put(out, gsZantDbSocketGlobal.ulErrorCode);
    case LinkInfo::SigCompState: return Put(out, link.ucSigCompState);
    case LinkInfo::State: return Put(out, link.ulState);
    case LinkInfo::LocalAddr: return Put(out, link.sLocalAddr);
    case LinkInfo::Protocol: return Put(out, link.ulTlProtocolType);
    case LinkInfo::SendBufferFill: return PutSendBufferFill(out, link);
    case LinkInfo::TlsState:
      if (link.sTlsTcb.ucTlsFlag != 1) return ZANT_FAIL(Error::NotTls, "TLS_STATE:ucTlsFlag isn't ZANT_TRUE!");
      return Put(out, link.sTlsTcb.ucTlsState);
    case LinkInfo::TlsFlag: return Put(out, link.sTlsTcb.ucTlsFlag);
    case LinkInfo::TlsVersion: return PutTlsVersion(out, link);
    case LinkInfo::RemoteAddr:
      if (link.ucRemoteAddrIsValid == 1) return Put(out, link.sRemoteAddr);
      return ZANT_FAIL(Error::NoRemoteAddress, "Remote Address is either invalid or FALSE");
    case LinkInfo::SendFlags: return Put(out, link.ulSetSndFlag);
    case LinkInfo::VrfId: return Put(out, link.ulVrfID);
  }
  return ZANT_FAIL(Error::BadInfoType, "Invalid get para command type!ulParaType:%u.", type);
}

}  // namespace

uint32_t ZantJudgeLinkValid(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime) {
  if (!IsInitialised()) return kFailure;
  return CheckedLink(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kJudgeRules) ? kSuccess : kFailure;
}

uint32_t ZantGetConnectInfo(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, LinkInfo ulParaType,
                            void* pucValue, void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(SendRecv,
             "Entry ZantGetConnectInfo.ulAppConnectId=%u, ulLinkId=%u, ulLinkEstTime=%u, ulParaType=%u, pucValue=%p, "
             "pvPara=%p.",
             ulAppConnectId, ulLinkId, ulLinkEstTime, ulParaType, pucValue, pvPara);
  if (pucValue == nullptr) return ZANT_FAIL(Error::BadSocket, "Input parameter pucValue is a null pointer.");
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kInfoRules);
  return link ? PutInfo(pucValue, *link, ulParaType) : kFailure;
}

uint32_t ZantGetLinkIdFromAddr(Protocol ulTlProtocolType, const ZantSockAddr* pSrcAddr, const ZantSockAddr* pDestAddr,
                               uint32_t* pulLinkIdNum, ZantLinkIdInfo* psLinkIdInfo, const void* pvPara) {
  ZANT_TRACE(Sui, "Entry ZantGetLinkIdFromAddr.ulTlProtocolType=%u, pSrcAddr=%p, pDestAddr=%p, pvPara=%p.",
             ulTlProtocolType, pSrcAddr, pDestAddr, pvPara);
  if (pulLinkIdNum == nullptr || psLinkIdInfo == nullptr) {
    return ZANT_FAIL(Error::MissingPointer, "Pointer is Null! pulLinkIdNum:%p, pulLinkInfo:%p ", pulLinkIdNum,
                     psLinkIdInfo);
  }
  if (!ZantDbCheckProtoTypeSrcDstIpIsValid(ulTlProtocolType, pSrcAddr, pDestAddr)) {
    return ZANT_FAIL(Error::CallFailed, "Check Protocol or SrcIp or DestIp Failure!");
  }
  const uint32_t vrfId = Options().ucSupportVrf && pvPara != nullptr ? *static_cast<const uint32_t*>(pvPara) : kNone;
  const uint32_t result =
      ZantDbHashFindSocketId(ulTlProtocolType, pSrcAddr, pDestAddr, vrfId, *pulLinkIdNum, psLinkIdInfo);
  if (result != kSuccess) ZANT_WARNING(Error::CallFailed, "Failed to get Links for the specified inputs!");
  return result;
}

uint32_t ZantGetLinkInfoFromState(uint32_t ulSuAppId, LinkState ulState, uint32_t* pulCount,
                                  ZantLinkIdInfo* pulLinkInfoArr) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(SendRecv, "Entry ZantGetLinkInfoFromState.ulSuAppId=%u, ulState=%u.", ulSuAppId, ulState);
  if (pulLinkInfoArr == nullptr || pulCount == nullptr) {
    return ZANT_FAIL(Error::BadSocket, "Input parameter pulLinkInfoArr(%p) or pulCount(%p) is a null pointer.",
                     pulLinkInfoArr, pulCount);
  }
  uint32_t& count = *pulCount;
  const uint32_t capacity = std::exchange(count, 0);
  if (capacity == 0) return ZANT_FAIL(Error::BadSocket, "Invalid Buffer Size passed(%u)!", capacity);
  if (ulSuAppId != kNone && ZantDbGetAppUserInfo(ulSuAppId) == nullptr) {
    return ZANT_FAIL(Error::BadUserId, "ulSuAppId(%u) should be < ZANT_MAX_APP_USER_NUM(%u)", ulSuAppId, MaxUserNum());
  }
  if (ulState == LinkState::Free || Number(ulState) > kLastAskableState) {
    return ZANT_FAIL(Error::BadSocket, "User passed invalid state, ulState(%u)", ulState);
  }

  for (const ZantSocketInfo& link : AllLinks()) {
    // A released record keeps its last state.
    if (!IsInUse(link) || link.ulState != ulState) continue;
    if (ulSuAppId != kNone && link.ulSuApplicationId != ulSuAppId) continue;
    if (count < capacity) ZantDbGetLinkInfo(IdOf(link), pulLinkInfoArr[count]);
    ++count;
  }
  if (count <= capacity) return kSuccess;
  ZANT_WARNING(Error::BadSocket,
               "Number of links with state:ulState(%u) >= pulCount(%u):Insufficient array size passed!", ulState,
               capacity);
  return kMoreLinksThanRoom;
}

uint32_t ZantApiGetSocketIdFromZantLinkID(uint32_t ulLinkId, void* pvPara) {
  if (!IsInitialised()) return kNone;
  ZANT_TRACE(Sui, "Entry ZantApiGetSocketIdFromZantLinkID.ulLinkId=%u, pvPara=%p.", ulLinkId, pvPara);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kSocketRules);
  return link ? link->ulAssocId : kNone;
}
