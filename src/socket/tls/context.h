// TLS contexts, for users that have switched TLS support on. The user owns each context, uses it from one thread at a
// time, and may free it while links made from it live on.
//
// Where `pvPara` is read, it is null for PEM or points to the 32-bit encoding of certificates and keys (platform/tls).
#pragma once

#include <cstdint>

#include "socket/tls/config.h"

struct TlsContext;
struct TlsSession;

uint32_t ZantTlsAllocCtxObject(uint32_t ulSuAppId, const ZantTlsCfg* pucVal, TlsContext** ppucCtx,
                               const void* pvPara = nullptr);

// Trusts the certificates of one more PEM file or buffer.
uint32_t ZantTlsCtxObjectAddNewRootCert(uint32_t ulSuAppId, zant::TlsLoadMode ucLoadMode,
                                        const ZantTlsRootBlock* pucVal, TlsContext* pucCtx, void* pvPara = nullptr);

uint32_t ZantTlsFreeCtxObject(uint32_t ulSuAppId, TlsContext* pucCtx, void* pvPara = nullptr);

namespace zant {

// The eight in the middle run the set-up of a verify mode, and take that mode's record and its size.
enum class TlsModify : uint32_t {
  VerifyDepth = 1,  // int32_t
  AnonymousClient,
  AnonymousServer,
  ClientAuthClient,
  ClientAuthServer,
  ServerAuthClient,
  ServerAuthServer,
  MutualClient,
  MutualServer,
  Ciphers,  // uint32_t ids; the size is their number
};

// Both give 32 bits.
enum class TlsQuery : uint32_t { Version = 0, VerifyDepth = 1 };

}  // namespace zant

// What a failing change has loaded stays in the context.
uint32_t ZantTlsModifyCtxPara(uint32_t ulSuAppId, TlsContext* pucCtx, zant::TlsLoadMode ucLoadMode,
                              zant::TlsModify ulCmd, const void* pucVal, uint32_t ulOptSize,
                              const void* pvPara = nullptr);

// A wrong size is refused, and replaced by the right one.
uint32_t ZantTlsGetCtxPara(uint32_t ulSuAppId, TlsContext* pucCtx, zant::TlsQuery ulCmd, void* pucVal,
                           uint32_t* pulOptSize, void* pvPara = nullptr);

uint32_t ZantTlsFreeSession(TlsSession* pucSession);
