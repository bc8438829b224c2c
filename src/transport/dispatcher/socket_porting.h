// The names under which the dispatcher and the link manager reach the socket component and the platform's sockets.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/socket.h"
#include "socket/info/link_info.h"
#include "socket/tls/connect.h"
#include "socket/tls/context.h"
#include "socket/zant.h"

#define SS_FORWARD(name, target) inline constexpr auto name = [](auto&&... arguments) { return target(arguments...); }

SS_FORWARD(SS_ZantRegisterAppUser, ZantRegisterAppUser);
SS_FORWARD(SS_ZantUnRegisterAppUser, ZantUnRegisterAppUser);
SS_FORWARD(SS_ZantSetAppUserPara, ZantSetAppUserPara);
SS_FORWARD(SS_ZantCreatConnect, ZantCreatConnect);
SS_FORWARD(SS_ZantDeleteConnect, ZantDeleteConnect);
SS_FORWARD(SS_ZantJudgeLinkValid, ZantJudgeLinkValid);
SS_FORWARD(SS_ZantGetConnectInfo, ZantGetConnectInfo);
SS_FORWARD(SS_ZantGetLinkIdFromAddr, ZantGetLinkIdFromAddr);
SS_FORWARD(SS_ZantSetConnectControl, ZantSetConnectControl);
SS_FORWARD(SS_ZantUDPSendto, ZantUDPSendto);
SS_FORWARD(SS_ZantSendData, ZantSendData);
SS_FORWARD(SS_ZantRecvData, ZantRecvData);
SS_FORWARD(SS_ZantSetSockOpt, ZantApiSetSockOpt);
SS_FORWARD(SS_ZantTlsAllocCtxObject, ZantTlsAllocCtxObject);
SS_FORWARD(SS_ZantTlsCtxObjectAddNewRootCert, ZantTlsCtxObjectAddNewRootCert);
SS_FORWARD(SS_ZantTlsFreeCtxObject, ZantTlsFreeCtxObject);
SS_FORWARD(SS_ZantCreatTlsConnect, ZantCreatTlsConnect);
SS_FORWARD(SS_ZantTlsGetFailure, ZantTlsGetFailure);

SS_FORWARD(SS_Socket, net::Open);
SS_FORWARD(SS_Bind, net::Bind);
SS_FORWARD(SS_CloseSocket, net::Close);
SS_FORWARD(SS_Select, net::Select);
SS_FORWARD(SS_RecvFrom, net::ReceiveFrom);
SS_FORWARD(SS_SendTo, net::SendTo);
SS_FORWARD(SS_IoctlSocket, net::Control);
SS_FORWARD(SS_GetSockName, net::GetLocalAddress);

#undef SS_FORWARD

// The packets that the socket component queues for the stack are SipRefStrings, shared by reference.
constexpr uint32_t kSipRefStrPacketLength = 4;  // Only handed back; the bytes come from SS_GetRefStrDataAndLen.

uint32_t SS_GetRefStrDataAndLen(uint32_t packetLength, void* packet, uint32_t* length, const uint8_t** data, void* vrf);
uint32_t SS_CopyRefStr(uint32_t packetLength, void* packet, void** copy, void* vrf);
uint32_t SS_ReleaseRefStr(void* packet, void* vrf);

// A path that ends in a separator counts as a folder without a look at the file system.
bool SS_IsDir(const std::string& path);
