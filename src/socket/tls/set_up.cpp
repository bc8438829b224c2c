#include "socket/tls/set_up.h"

#include <utility>

#include "platform/util/number.h"
#include "platform/util/result.h"
#include "socket/core/log.h"
#include "socket/tls/adapter.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantTls";

constexpr std::pair<TlsVersion, uint32_t (*)(const TlsMethod*&)> kMethods[] = {
    {TlsVersion::Any, ZantTliSslMethod},      {TlsVersion::Ssl20, ZantTliSslV2Method},
    {TlsVersion::Ssl30, ZantTliSslV3Method},  {TlsVersion::Tls10, ZantTliTlsV1Method},
    {TlsVersion::Tls11, ZantTliTlsV11Method},
};

const char* AsFile(const void* source) { return static_cast<const char*>(source); }
const ZantTlsBuffer& AsBuffer(const void* source) { return *static_cast<const ZantTlsBuffer*>(source); }

// Without a password, the one given last still holds.
uint32_t OfferPassword(const TlsLoad& load, const char* password) {
  return password != nullptr ? ZantTliSslCtxSetDefaultPasswd(load.ctx, password) : kSuccess;
}

uint32_t LoadRoots(const TlsLoad& load, const ZantTlsRootBlock& roots) {
  SIP_TRY(OfferPassword(load, roots.pucRootCertFilePsw));
  return load.mode == TlsLoadMode::File
             ? ZantTliSslCtxUserRootCertificateFile(load.ctx, AsFile(roots.pucRootCertPath), load.certType)
             : ZantTliSslCtxUserRootCertificateBuffer(load.ctx, AsBuffer(roots.pucRootCertPath), load.certType);
}

uint32_t LoadCertificate(const TlsLoad& load, const void* source) {
  if (load.certType == tls::kPem) {
    return load.mode == TlsLoadMode::File ? ZantTliSslCtxUseCertChainFile(load.ctx, AsFile(source))
                                          : ZantTliSslCtxUseCertChainBuffer(load.ctx, AsBuffer(source));
  }
  return load.mode == TlsLoadMode::File ? ZantTliSslCtxUseCertificateFile(load.ctx, AsFile(source), load.certType)
                                        : ZantTliSslCtxUseCertificateBuffer(load.ctx, AsBuffer(source), load.certType);
}

uint32_t LoadKey(const TlsLoad& load, const void* source) {
  return load.mode == TlsLoadMode::File ? ZantTliSslCtxUsePrivateKeyFile(load.ctx, AsFile(source), load.certType)
                                        : ZantTliSslCtxUsePrivateKeyBuffer(load.ctx, AsBuffer(source), load.certType);
}

uint32_t LoadIdentity(const TlsLoad& load, const ZantTlsCertBlock& own) {
  SIP_TRY(OfferPassword(load, own.pucCertFilePsw));
  SIP_TRY(LoadCertificate(load, own.pucCertChainPath));
  SIP_TRY(OfferPassword(load, own.pucPrivateKeyFilePsw));
  SIP_TRY(LoadKey(load, own.pucPrivateKeyPath));
  return ZantTliSslCtxCheckPrivateKey(load.ctx);
}

// What a set-up loads, in its order. This also says which record it takes.
enum class Loads { Nothing, DhGroups, Roots, Identity, RootsThenIdentity, IdentityThenRoots };

struct SetUp {
  const char* name;
  Loads loads;
  int32_t peerVerification;
  const char* entryText;    // The context, the load mode, the record, the encoding; or only the first and third.
  const char* missingText;  // The certificate, the key, the roots. Null: the roots alone are shown.
};

// By TlsVerifyMode.
constexpr SetUp kSetUps[] = {
    {"ZantTlsAnonymousAuthClient", Loads::Nothing, tls::kVerifyNone,
     "Entry ZantTlsAnonymousAuthClient!pucCtx %p,pstAnonyAuthClt %p"},
    {"ZantTlsAnonymousAuthServer", Loads::DhGroups, tls::kVerifyNone,
     "Entry ZantTlsAnonymousAuthServer!pucCtx %p,pstAnonyAuthSvr %p"},
    {"ZantTlsClientAuthClient", Loads::Identity, tls::kVerifyNone,
     "Entry ZantTlsClientAuthClient!pucCtx %p,ucLoadMode %d,pstClientAuthClt %p,iCertType %d",
     "pucCertChainPath %p,pucPrivateKeyPath %p"},
    {"ZantTlsClientAuthServer", Loads::RootsThenIdentity, tls::kVerifyPeerRequired,
     "Entry ZantTlsClientAuthServer!pucCtx %p,ucLoadMode %d,pstClientAuthSvr %p,iCertType %d"},
    {"ZantTlsServerAuthClient", Loads::Roots, tls::kVerifyPeer,
     "Entry ZantTlsServerAuthClient!pucCtx %p,ucLoadMode %d,pstServerAuthClt %p,iCertType %d"},
    {"ZantTlsServerAuthServer", Loads::Identity, tls::kVerifyNone,
     "Entry ZantTlsServerAuthServer!pucCtx %p,ucLoadMode %d,pstServerAuthSvr %p,iCertType %d",
     "pucCertChainPath %p,pucPrivateKeyPath %p"},
    {"ZantTlsCltSvrAuthClient", Loads::RootsThenIdentity, tls::kVerifyPeer,
     "Entry ZantTlsCltSvrAuthClient!pucCtx %p,ucLoadMode %d,pstCltSvrAuthClt %p,iCertType %d",
     "pucCertChainPath %p,pucPrivateKeyPath %p pucRootCertPath %p"},
    {"ZantTlsCltSvrAuthServer", Loads::IdentityThenRoots, tls::kVerifyPeerRequired,
     "Entry ZantTlsCltSvrAuthServer! pucCtx %p,ucLoadMode %d,pstCltSvrAuthSvr %p,iCertType %d",
     "pucCertChainPath %p,pucPrivateKeyPath %p,pucRootCertPath %p"},
};

const SetUp& SetUpOf(TlsVerifyMode mode) { return kSetUps[Number(mode) - Number(TlsVerifyMode::AnonymousClient)]; }
bool HasRoots(const SetUp& setUp) { return setUp.loads == Loads::Roots || setUp.loads > Loads::Identity; }
bool HasIdentity(const SetUp& setUp) { return setUp.loads >= Loads::Identity; }

uint32_t LoadAnonymous(const LogSite& site, const SetUp& setUp, TlsContext& ctx, const void* record) {
  if (BeginTrace(site, Switch::Socket)) PrintText(LogLevel::Trace, setUp.entryText, &ctx, record);
  if (setUp.loads == Loads::Nothing) {
    const void* reserved = static_cast<const ZantTlsAnonyAuthClt*>(record)->pucReserved;
    return reserved == nullptr ? kSuccess : ZANT_FAIL_AT(site, Error::BadParameter, "pucReserved %p", reserved);
  }
  const void* groups = static_cast<const ZantTlsAnonyAuthSvr*>(record)->pucTempDh;
  if (groups == nullptr) return ZANT_FAIL_AT(site, Error::BadParameter, "pstAnonyAuthSvr->pucTempDh %p", groups);
  // A server without a certificate could finish no handshake: its ciphers, or this OpenSSL, must offer such a suite.
  SIP_TRY(ZantTliSslCtxCheckAnonymousSuite(ctx));
  return ZantTliSslCtxSetTempDh(ctx);
}

// The record with the block that it lacks left empty.
ZantTlsRootAndCertBlock Widen(const SetUp& setUp, const void* record) {
  if (!HasIdentity(setUp)) return {.stRoot = *static_cast<const ZantTlsRootBlock*>(record)};
  if (!HasRoots(setUp)) return {.stCert = *static_cast<const ZantTlsCertBlock*>(record)};
  return *static_cast<const ZantTlsRootAndCertBlock*>(record);
}

uint32_t LoadCertificates(const LogSite& site, const SetUp& setUp, const TlsLoad& load, const void* record) {
  if (BeginTrace(site, Switch::Socket)) {
    PrintText(LogLevel::Trace, setUp.entryText, &load.ctx, load.mode, record, load.certType);
  }
  const auto [roots, own] = Widen(setUp, record);
  if ((HasRoots(setUp) && roots.pucRootCertPath == nullptr) ||
      (HasIdentity(setUp) && (own.pucCertChainPath == nullptr || own.pucPrivateKeyPath == nullptr))) {
    if (setUp.missingText == nullptr) {
      return ZANT_FAIL_AT(site, Error::BadParameter, "pucRootCertPath %p", roots.pucRootCertPath);
    }
    return FailWithText(site, Error::BadParameter, setUp.missingText, own.pucCertChainPath, own.pucPrivateKeyPath,
                        roots.pucRootCertPath);
  }
  const bool rootsLast = setUp.loads == Loads::IdentityThenRoots;
  if (HasRoots(setUp) && !rootsLast) SIP_TRY(LoadRoots(load, roots));
  if (HasIdentity(setUp)) SIP_TRY(LoadIdentity(load, own));
  return rootsLast ? LoadRoots(load, roots) : kSuccess;
}

}  // namespace

uint32_t ZantTlsGetMethod(TlsVersion ucZantTlsVer, const TlsMethod*& pucMethod) {
  ZANT_TRACE(Socket, "Entry ZantTlsGetMethod!ucZantTlsVer %d,ppucMethod %p", ucZantTlsVer, &pucMethod);
  for (const auto& [version, construct] : kMethods) {
    if (version == ucZantTlsVer) return construct(pucMethod);
  }
  pucMethod = nullptr;
  return ZANT_FAIL(Error::BadParameter, "ppucMethod %p", &pucMethod);
}

uint32_t ZantTlsCtxNew(const TlsMethod* pucMethod, TlsContext*& pucCtx) {
  ZANT_TRACE(Socket, "Entry ZantTlsCtxNew!pucMethos %p,ppucCtx %p", pucMethod, &pucCtx);
  return ZantTliSslCtxNew(pucMethod, pucCtx);
}

void ZantTlsCtxFree(TlsContext& ctx) {
  ZANT_TRACE(Socket, "Entry ZantTlsCtxFree!pucCtx %p", &ctx);
  ZantTliSslCtxFree(ctx);
}

uint32_t ZantTLsCtxSetDepth(TlsContext& ctx, int32_t iDepth) {
  ZANT_TRACE(Socket, "Entry ZantTLsCtxSetDepth!pucCtx %p,iDepth %d", &ctx, iDepth);
  return ZantTliSslCtxSetVerifyDepth(ctx, iDepth);
}

uint32_t ZantTlsCtxSetCipher(TlsContext& ctx, std::span<const uint32_t> ciphers) {
  ZANT_TRACE(Socket, "Entry ZantTlsCtxSetCipher!pucCtx %p,pCiphers %p,iCipherNum %d", &ctx, ciphers.data(),
             static_cast<int32_t>(ciphers.size()));
  return ZantTliSslCtxSetCipherList(ctx, ciphers);
}

uint32_t ZantTlsCtxSetVerify(TlsContext& ctx, int32_t iMode, tls::VerifyCallback pfSslCtxSetVerifyCb) {
  ZANT_TRACE(Socket, "Entry ZantTlsCtxSetVerify!pucCtx %p,iMode %d,pfSslCtxSetVerifyCb %p", &ctx, iMode,
             pfSslCtxSetVerifyCb);
  return ZantTliSslCtxSetVerify(ctx, iMode, pfSslCtxSetVerifyCb);
}

uint32_t ZantTlsAddNewRootCertToCtx(TlsContext& ctx, TlsLoadMode ucLoadMode, const ZantTlsRootBlock& stRoot) {
  if (stRoot.pucRootCertPath == nullptr) {
    return ZANT_FAIL(Error::BadParameter, "pucRootCertPath %p", stRoot.pucRootCertPath);
  }
  return LoadRoots({ctx, ucLoadMode, tls::kPem}, stRoot);
}

uint32_t zant::AuthRecordSize(TlsVerifyMode mode) {
  const SetUp& setUp = SetUpOf(mode);
  const size_t blocks =
      (HasRoots(setUp) ? sizeof(ZantTlsRootBlock) : 0) + (HasIdentity(setUp) ? sizeof(ZantTlsCertBlock) : 0);
  return static_cast<uint32_t>(blocks != 0 ? blocks : sizeof(ZantTlsAnonyAuthClt));
}

uint32_t zant::SetUpAuthentication(TlsVerifyMode mode, const TlsLoad& load, const void* record) {
  const SetUp& setUp = SetUpOf(mode);
  const LogSite site{kLogSource, setUp.name, __LINE__};
  const bool anonymous = !HasRoots(setUp) && !HasIdentity(setUp);
  SIP_TRY(anonymous ? LoadAnonymous(site, setUp, load.ctx, record) : LoadCertificates(site, setUp, load, record));
  return ZantTlsCtxSetVerify(load.ctx, setUp.peerVerification, nullptr);
}
