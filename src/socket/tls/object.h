// The operations on one link's TLS object. The caller holds the link's lock, and moves the TLS block's state itself.
// A failure has been logged when the call returns.
#pragma once

#include <cstdint>
#include <span>

#include "platform/tls/tls.h"
#include "socket/core/link_record.h"
#include "socket/tls/adapter.h"

namespace zant {

enum class TlsClose : uint32_t { AwaitsPeer = 0, Complete = 1, Failed = 2 };

}  // namespace zant

void ZantTlsTcbInit(uint32_t ulLinkId, ZantTlsTcb& stTlsTcb);

uint32_t ZantTlsNew(uint32_t ulLinkId, TlsContext* pucCtx, TlsObject*& pstSsl);
uint32_t ZantTlsBind(uint32_t ulLinkId, TlsObject* pstSsl, uint32_t ulAssocId);
uint32_t ZantTlsFree(uint32_t ulLinkId, TlsObject* pstSsl);

// One step of the handshake.
zant::TlsResult ZantTlsConnect(uint32_t ulLinkId, TlsObject* pstSsl);
zant::TlsResult ZantTlsAccept(uint32_t ulLinkId, TlsObject* pstSsl);

// Each moves at most one record, and counts 0 bytes unless it is Done. After WantWrite a part of the record may have
// left (tls::IsWriteUnfinished): the same bytes must be written again, or the link taken down.
zant::TlsResult ZantTlsRead(uint32_t ulLinkId, TlsObject* pstSsl, std::span<uint8_t> buffer, uint32_t& ulRecvLen);
zant::TlsResult ZantTlsWrite(uint32_t ulLinkId, TlsObject* pstSsl, std::span<const uint8_t> data, uint32_t& ulSendLen);

zant::TlsClose ZantTlsShutDown(uint32_t ulLinkId, TlsObject* pstSsl);

uint32_t ZantTlsGetState(TlsObject* pstSsl, zant::Handshake& enState);
uint32_t ZantTlsGetSslVersion(uint32_t ulLinkId, TlsObject* pstSsl, zant::TlsVersion& ucVerSion);
uint32_t ZantTlsSetSession(uint32_t ulLinkId, TlsObject* pucSsl, TlsSession* pucSess);
uint32_t ZantTlsSetTempDh(uint32_t ulLinkId, TlsObject* pucSsl, const void* pucSecPKeys);
uint32_t ZantTlsSetSockReadCb(TlsObject* pucSsl, tls::SocketReader pfSslSockRead);
uint32_t ZantTlsSetSockWriteCb(TlsObject* pucSsl, tls::SocketWriter pfSslSockWrite);

// A null callback removes the trace. A message callback needs its argument.
uint32_t ZantTlsSetInfoCb(uint32_t ulLinkId, TlsObject* pstSsl, tls::InfoCallback pfInfocb);
uint32_t ZantTlsSetMsgCbAndArg(uint32_t ulLinkId, TlsObject* pstSsl, tls::MessageCallback pfSetMsgAndArgCb, void* pArg);
