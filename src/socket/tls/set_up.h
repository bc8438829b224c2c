// The steps that build a TLS context, among them the eight authentication set-ups. A failure has been logged when a
// step returns, and leaves what was loaded in the context.
#pragma once

#include <cstdint>
#include <span>

#include "platform/tls/tls.h"
#include "socket/tls/config.h"

uint32_t ZantTlsGetMethod(zant::TlsVersion ucZantTlsVer, const TlsMethod*& pucMethod);
uint32_t ZantTlsCtxNew(const TlsMethod* pucMethod, TlsContext*& pucCtx);
void ZantTlsCtxFree(TlsContext& ctx);
uint32_t ZantTLsCtxSetDepth(TlsContext& ctx, int32_t iDepth);
uint32_t ZantTlsCtxSetCipher(TlsContext& ctx, std::span<const uint32_t> ciphers);
uint32_t ZantTlsCtxSetVerify(TlsContext& ctx, int32_t iMode, tls::VerifyCallback pfSslCtxSetVerifyCb);
uint32_t ZantTlsAddNewRootCertToCtx(TlsContext& ctx, zant::TlsLoadMode ucLoadMode, const ZantTlsRootBlock& stRoot);

namespace zant {

// Where certificates and keys go, and how they are given.
struct TlsLoad {
  TlsContext& ctx;
  TlsLoadMode mode;
  int32_t certType;
};

constexpr bool IsKnown(TlsVerifyMode mode) {
  return mode >= TlsVerifyMode::AnonymousClient && mode <= TlsVerifyMode::MutualServer;
}

// Both take a known mode. `record` is that mode's authentication record.
uint32_t AuthRecordSize(TlsVerifyMode mode);
uint32_t SetUpAuthentication(TlsVerifyMode mode, const TlsLoad& load, const void* record);

}  // namespace zant
