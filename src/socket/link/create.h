// Making links: listeners, clients, UDP sockets, and server-connect links that wait for one given peer.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

inline constexpr uint8_t ZANT_LINK_CONFIG_CLIENT = 0;
inline constexpr uint8_t ZANT_LINK_CONFIG_SERVER = 1;

// What is made:
//   UDP, either flag        a socket that is set up on return; connectionless without a remote end point
//   client                  a connection; EstablishSucc or EstablishFailure follows from the tick
//   server, no remote end   a listener; one that exists on the end point already is returned again
//   server, a remote end    a server-connect link, and a listener for it if there is none
//
// `ulAppConnectId` is the user's own name for the link, or all-ones. All-ones is no wildcard: it matches only a link
// that has no name yet. Events may come before this call returns. `pProPara` is read, and completed, for SCTP only.
// `pvPara` is null or points to a VRF id. After a failure the id and the stamp mean nothing.
uint32_t ZantCreatConnect(uint32_t ulSuAppId, uint32_t ulAppConnectId, uint8_t ucServerClientFlag,
                          zant::Protocol ulTlProtocolType, uint8_t ucBlockFlag, const ZantSockAddr* psLocalAddr,
                          const ZantSockAddr* psRemoteAddr, ZantSctpPara* pProPara, uint32_t* pulSocketId,
                          uint32_t* pulLinkEstTime, const void* pvPara = nullptr);

// SCTP only: set an accepted or a server-connect association up again from this side.
uint32_t ZantAcceptedSocketRestart(uint32_t ulSuAppId, uint32_t ulAppConnectId, zant::Protocol ulTlProtocolType,
                                   uint8_t ucBlockFlag, const ZantSockAddr* psLocalAddr,
                                   const ZantSockAddr* psRemoteAddr, ZantSctpPara* pProPara, uint32_t* pulSocketId,
                                   uint32_t* pulLinkEstTime);
uint32_t ZantServerConnectRestart(uint32_t ulSuAppId, uint32_t ulAppConnectId, zant::Protocol ulTlProtocolType,
                                  uint8_t ucBlockFlag, const ZantSockAddr* psLocalAddr,
                                  const ZantSockAddr* psRemoteAddr, ZantSctpPara* pProPara, uint32_t* pulSocketId,
                                  uint32_t* pulLinkEstTime);
