// When end points are well formed, the same, or overlapping.
#pragma once

#include <cstdint>
#include <span>

#include "socket/core/types.h"

namespace zant {

enum class Overlap : uint32_t { Identical = 0, Disjoint = 1, Partial = 2 };

// Stands for the missing end of a listener or a connectionless socket.
inline constexpr ZantSockAddr kUnassignedEndPoint = {kNoPort, 1, {}};

// The addresses in use, never more than an end point has room for.
std::span<const ZantIpAddr> AddressesOf(const ZantSockAddr& endPoint);

}  // namespace zant

bool ZantDbIpAddressIsSame(const ZantIpAddr& sAddr1, const ZantIpAddr& sAddr2);

// The order of the addresses does not matter.
bool ZantDbEndPointIsSame(const ZantSockAddr& sEndPoint1, const ZantSockAddr& sEndPoint2);

// One to four addresses, each IPv4 or IPv6, none of them twice.
bool ZantDbEndPointIsValid(bool bCheckPort, const ZantSockAddr& sEndPoint);

zant::Overlap ZantDbCompareEndPoint(const ZantSockAddr& sEndPoint1, const ZantSockAddr& sEndPoint2,
                                    uint8_t& ucSameIpNum);

// Makes the port and the addresses in use all-ones. Their count and types stay.
uint32_t ZantDbInitEndPointAddr(ZantSockAddr& sEndPointAddr);

// Either end point may be null. What is wrong is logged.
bool ZantDbCheckProtoTypeSrcDstIpIsValid(zant::Protocol ulTlProtocolType, const ZantSockAddr* psSrcAddr,
                                         const ZantSockAddr* psDstAddr);
