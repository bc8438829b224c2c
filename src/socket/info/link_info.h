// What a user can ask about links. Each answer holds for the moment of the call only.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

namespace zant {

enum class LinkInfo : uint32_t {
  BlockFlag = 1,               // uint8_t
  ListenFlag = 2,              // uint8_t
  ConnectType = 3,             // ConnectType
  UserAssignAppConnectId = 4,  // uint8_t
  ErrorCode = 5,               // Error: the component's error word, not the link's
  SigCompState = 6,            // uint8_t
  State = 7,                   // LinkState
  LocalAddr = 8,               // ZantSockAddr
  Protocol = 9,                // Protocol
  SendBufferFill = 10,         // uint8_t percent
  TlsState = 17,               // TlsState; refused on a link without TLS
  TlsFlag = 18,                // uint8_t
  TlsVersion = 19,             // TlsVersion; refused on TLS 1.2, which has no code
  RemoteAddr = 20,             // ZantSockAddr
  SendFlags = 21,              // uint32_t
  VrfId = 22,                  // uint32_t
};

// ZantGetLinkInfoFromState has found more links than the array holds.
inline constexpr uint32_t kMoreLinksThanRoom = 2;

}  // namespace zant

// Succeeds when the three words name a live link.
uint32_t ZantJudgeLinkValid(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime);

uint32_t ZantGetConnectInfo(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                            zant::LinkInfo ulParaType, void* pucValue, void* pvPara = nullptr);

// Finds the links between a local and a remote end point. Either may be null, and the local port zant::kNoPort.
// `*pulLinkIdNum` is the array's capacity, at least 1, and then the number found, which may be larger. Finding none is
// a failure. `pvPara` is null or points to a VRF id.
uint32_t ZantGetLinkIdFromAddr(zant::Protocol ulTlProtocolType, const ZantSockAddr* pSrcAddr,
                               const ZantSockAddr* pDestAddr, uint32_t* pulLinkIdNum, ZantLinkIdInfo* psLinkIdInfo,
                               const void* pvPara = nullptr);

// The links of one user, or with all-ones of every user. `*pulCount` is the capacity, and then the number found.
uint32_t ZantGetLinkInfoFromState(uint32_t ulSuAppId, zant::LinkState ulState, uint32_t* pulCount,
                                  ZantLinkIdInfo* pulLinkInfoArr);

// The link's operating-system socket, or all-ones.
uint32_t ZantApiGetSocketIdFromZantLinkID(uint32_t ulLinkId, void* pvPara = nullptr);
