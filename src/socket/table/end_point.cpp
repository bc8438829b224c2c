#include "socket/table/end_point.h"

#include <algorithm>

#include "socket/core/log.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

bool HasValidCount(const ZantSockAddr& endPoint) {
  return endPoint.ucIpAddrNum >= 1 && endPoint.ucIpAddrNum <= kMaxIpAddrNum;
}

bool IsAmong(const ZantIpAddr& address, std::span<const ZantIpAddr> others) {
  return std::ranges::any_of(others, [&](const ZantIpAddr& other) { return ZantDbIpAddressIsSame(address, other); });
}

uint8_t SharedAddressNum(const ZantSockAddr& first, const ZantSockAddr& second) {
  const auto inSecond = [&](const ZantIpAddr& address) { return IsAmong(address, AddressesOf(second)); };
  return static_cast<uint8_t>(std::ranges::count_if(AddressesOf(first), inSecond));
}

}  // namespace

std::span<const ZantIpAddr> zant::AddressesOf(const ZantSockAddr& endPoint) {
  return {endPoint.sIpAddr, std::min<size_t>(endPoint.ucIpAddrNum, kMaxIpAddrNum)};
}

bool ZantDbIpAddressIsSame(const ZantIpAddr& sAddr1, const ZantIpAddr& sAddr2) {
  if (sAddr1.ulAddrType != sAddr2.ulAddrType) return false;
  if (sAddr1.ulAddrType == kAddrTypeIpV4) return sAddr1.ulIpV6Addr[0] == sAddr2.ulIpV6Addr[0];
  return std::ranges::equal(sAddr1.ulIpV6Addr, sAddr2.ulIpV6Addr);
}

bool ZantDbEndPointIsSame(const ZantSockAddr& sEndPoint1, const ZantSockAddr& sEndPoint2) {
  return sEndPoint1.usPort == sEndPoint2.usPort && sEndPoint1.ucIpAddrNum == sEndPoint2.ucIpAddrNum &&
         SharedAddressNum(sEndPoint1, sEndPoint2) == sEndPoint1.ucIpAddrNum;
}

bool ZantDbEndPointIsValid(bool bCheckPort, const ZantSockAddr& sEndPoint) {
  if ((bCheckPort && sEndPoint.usPort == kNoPort) || !HasValidCount(sEndPoint)) return false;
  const auto addresses = AddressesOf(sEndPoint);
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (addresses[i].ulAddrType > kAddrTypeIpV6 || IsAmong(addresses[i], addresses.first(i))) return false;
  }
  return true;
}

Overlap ZantDbCompareEndPoint(const ZantSockAddr& sEndPoint1, const ZantSockAddr& sEndPoint2, uint8_t& ucSameIpNum) {
  ucSameIpNum = sEndPoint1.usPort == sEndPoint2.usPort ? SharedAddressNum(sEndPoint1, sEndPoint2) : 0;
  if (ucSameIpNum == 0) return Overlap::Disjoint;
  const bool allShared = ucSameIpNum == sEndPoint1.ucIpAddrNum && ucSameIpNum == sEndPoint2.ucIpAddrNum;
  return allShared ? Overlap::Identical : Overlap::Partial;
}

uint32_t ZantDbInitEndPointAddr(ZantSockAddr& sEndPointAddr) {
  if (!HasValidCount(sEndPointAddr)) {
    return ZANT_FAIL(Error::BadAddressCount, " SrcIp Address num(%d) is invalid!", sEndPointAddr.ucIpAddrNum);
  }
  sEndPointAddr.usPort = kNoPort;
  const uint32_t type = sEndPointAddr.sIpAddr[0].ulAddrType;
  if (type > kAddrTypeIpV6) return kFailure;
  for (ZantIpAddr& address : std::span(sEndPointAddr.sIpAddr, sEndPointAddr.ucIpAddrNum)) {
    std::fill_n(address.ulIpV6Addr, type == kAddrTypeIpV4 ? 1 : std::size(address.ulIpV6Addr), kNone);
  }
  return kSuccess;
}

bool ZantDbCheckProtoTypeSrcDstIpIsValid(Protocol ulTlProtocolType, const ZantSockAddr* psSrcAddr,
                                         const ZantSockAddr* psDstAddr) {
  const auto hasWrongCount = [&](const ZantSockAddr* endPoint) {
    return endPoint != nullptr && IsTcpOrUdp(ulTlProtocolType) && endPoint->ucIpAddrNum != 1;
  };
  if (!IsKnown(ulTlProtocolType)) {
    ZANT_ERROR(Error::BadProtocol, "Protocol type (%u) is invalid", ulTlProtocolType);
  } else if (hasWrongCount(psSrcAddr)) {
    ZANT_ERROR(Error::BadProtocol, "Ip Addr num is invalid! SrcIpAddrNum = %u", psSrcAddr->ucIpAddrNum);
  } else if (psSrcAddr != nullptr && !ZantDbEndPointIsValid(false, *psSrcAddr)) {
    ZANT_ERROR(Error::BadInput, "SrcAddr is invalid!");
  } else if (hasWrongCount(psDstAddr)) {
    ZANT_ERROR(Error::BadProtocol, "Ip Addr num is invalid! DestIpAddrNum (%u).", psDstAddr->ucIpAddrNum);
  } else if (psDstAddr != nullptr && !ZantDbEndPointIsValid(true, *psDstAddr)) {
    ZANT_ERROR(Error::BadInput, "DestAddr is invalid!");
  } else {
    return true;
  }
  return false;
}
