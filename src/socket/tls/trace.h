// The two traces of a TLS link. They run inside the TLS calls of the link, with its lock held.
#pragma once

#include <cstdint>
#include <span>

struct TlsObject;

// The steps and alerts of the handshake.
void ZantTliSslInfoTraceCb(TlsObject* pucSsl, int32_t iWhere, int32_t iRet);

// Each protocol message, named and dumped. `pvPrint` is the ZantDebugSendFunc to print through.
void ZantTliSslMsgTraceCb(int32_t iWrite, int32_t iVersion, int32_t iContentType, std::span<const uint8_t> record,
                          TlsObject* pucSsl, void* pvPrint);

namespace zant {

// Install or remove one of the traces.
uint32_t SetHandshakeTrace(uint32_t linkId, TlsObject* ssl, bool on);
uint32_t SetMessageTrace(uint32_t linkId, TlsObject* ssl, bool on);

}  // namespace zant
