/*
 * Makes, changes, queries and frees the TLS contexts from which links later get their TLS objects.
 * The entry points that take a user id first check that this user may use TLS and that the
 * arguments fit, and then hand over to Build, Change, Query or the set-up routines. Making and
 * changing share the same routines for depth, ciphers and authentication, so a context can be
 * altered later by the rules it was built with. No context is remembered here: the caller holds
 * the pointer and must give it back through ZantTlsFreeCtxObject.
 */
#include "socket/tls/context.h"

#include <cstring>

#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "socket/core/log.h"
#include "socket/tls/adapter.h"
#include "socket/tls/set_up.h"
#include "socket/tls/user_check.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantSui";

// The optional last argument of two entry points ends up here. Null means PEM; any other pointer
// is read as an int32_t and must point to one.
int32_t CertTypeOf(const void* para) { return para != nullptr ? *static_cast<const int32_t*>(para) : tls::kPem; }

// The version comes from the user's structure, where an enum can hold any byte. A value such as
// 0x33 is stopped here.
bool IsKnownVersion(TlsVersion version) {
  return version == TlsVersion::Any || version == TlsVersion::Ssl20 || version == TlsVersion::Ssl30 ||
         version == TlsVersion::Tls10 || version == TlsVersion::Tls11;
}

bool IsKnownLoadMode(TlsLoadMode mode) { return mode == TlsLoadMode::File || mode == TlsLoadMode::Buffer; }
// Accepts 1 to 5, so 0 and 6 are refused. The parameter is signed because ZantTlsModifyCtxPara
// reads an int32_t from the user, and a negative depth must fail too.
bool IsGoodDepth(int32_t depth) { return depth >= 1 && depth <= kMaxTlsVerifyDepth; }
bool IsGoodCipherCount(uint32_t count) { return count >= 1 && count <= tls::KnownCipherCount(); }

// Stops at the first bad field. The authentication records are left to SetUpAuthentication,
// because the verify mode decides which member of the union counts.
uint32_t CheckConfig(const ZantTlsCfg& config) {
  if (config.ucTlsCfgType != kTlsCfgType) {
    return ZANT_FAIL(Error::BadInput, "Upper User Input Error! Wrong TlsCfgType %d", config.ucTlsCfgType);
  }
  if (!IsKnownVersion(config.ucTlsSupportVer)) {
    return ZANT_FAIL(Error::BadInput, "Upper User Input Error! Wrong ucTlsSupportVer %d", config.ucTlsSupportVer);
  }
  if (!IsKnown(config.ucVerifyMode)) {
    return ZANT_FAIL(Error::BadInput, "Upper User Input Error! Wrong ucVerifyMode %d", config.ucVerifyMode);
  }
  if (!IsGoodDepth(config.ucVerifyDepth)) {
    return ZANT_FAIL(Error::BadInput, "Upper User Input Error! Wrong ucVerifyDepth %d", config.ucVerifyDepth);
  }
  if (!IsKnownLoadMode(config.ucLoadMode)) {
    return ZANT_FAIL(Error::BadLoadMode, "Upper User Input Error! Wrong ucLoadMode %d", config.ucLoadMode);
  }
  // Tests the pointer and the number of ids, not the ids themselves.
  if (config.pucCiphers == nullptr || !IsGoodCipherCount(config.ulCipherSize)) {
    return ZANT_FAIL(Error::BadInput, "Cipher error!pucCiphers %p,ulCipherSize %u", config.pucCiphers,
                     config.ulCipherSize);
  }
  return kSuccess;
}

uint32_t Build(const ZantTlsCfg& config, int32_t certType, TlsContext*& built) {
  const TlsMethod* method = nullptr;
  TlsContext* ctx = nullptr;
  SIP_TRY(ZantTlsGetMethod(config.ucTlsSupportVer, method));
  SIP_TRY(ZantTlsCtxNew(method, ctx));
  // Frees a half-built context when one of the three steps below fails. `built` is written only at
  // the end, so the caller never sees such a context.
  ScopeGuard discard([&] { ZantTlsCtxFree(*ctx); });
  SIP_TRY(ZantTLsCtxSetDepth(*ctx, config.ucVerifyDepth));
  SIP_TRY(ZantTlsCtxSetCipher(*ctx, {config.pucCiphers, config.ulCipherSize}));
  SIP_TRY(SetUpAuthentication(config.ucVerifyMode, {*ctx, config.ucLoadMode, certType}, &config.stAuthPara));
  discard.Dismiss();
  built = ctx;
  return kSuccess;
}

// The set-up commands must follow VerifyDepth in the order of TlsVerifyMode. The command 4 above
// VerifyDepth gives mode 4, ClientAuthServer. The result has meaning only where IsSetUp holds.
TlsVerifyMode ModeOf(TlsModify command) {
  return static_cast<TlsVerifyMode>(Number(command) - Number(TlsModify::VerifyDepth));
}

bool IsSetUp(TlsModify command) { return command > TlsModify::VerifyDepth && command < TlsModify::Ciphers; }

// The meaning of `size` depends on the command: a number of ids for Ciphers, a number of bytes for
// the depth and the authentication records.
uint32_t CheckChange(TlsModify command, const void* value, uint32_t size) {
  if (command == TlsModify::Ciphers && !IsGoodCipherCount(size)) {
    return ZANT_FAIL(Error::BadInput, "Input Error! ulCmd %d,ulOptSize %u", command, size);
  }
  // Ciphers are fully checked by now. An unknown command also passes, and is refused by the last
  // line of Change.
  if (command != TlsModify::VerifyDepth && !IsSetUp(command)) return kSuccess;

  const uint32_t rightSize = IsSetUp(command) ? AuthRecordSize(ModeOf(command)) : sizeof(int32_t);
  if (size != rightSize) {
    return ZANT_FAIL(Error::BadInput, "Input Error! ulCmd %d,ulOptSize %u,ulSize %u", command, size, rightSize);
  }
  const auto* depth = static_cast<const int32_t*>(value);
  // The order keeps the read in bounds: the depth is read only for VerifyDepth, and only after the
  // size has been found to be that of an int32_t. For a set-up command `depth` points to a record
  // and is not read.
  if (IsSetUp(command) || IsGoodDepth(*depth)) return kSuccess;
  return ZANT_FAIL(Error::BadInput, "Input Error! ulCmd %d,iVerifyDepth %d", command, *depth);
}

// Relies on CheckChange having passed, since it reads the value without looking at size or range
// again.
uint32_t Change(const TlsLoad& load, TlsModify command, const void* value, uint32_t size) {
  if (IsSetUp(command)) return SetUpAuthentication(ModeOf(command), load, value);
  if (command == TlsModify::VerifyDepth) return ZantTLsCtxSetDepth(load.ctx, *static_cast<const int32_t*>(value));
  if (command == TlsModify::Ciphers) return ZantTlsCtxSetCipher(load.ctx, {static_cast<const uint32_t*>(value), size});
  return ZANT_FAIL(Error::BadInput, "Input Error! ulCmd %d", command);
}

// Every command but VerifyDepth is answered with the version, so the caller must let no third one
// through.
uint32_t Query(const TlsContext& ctx, TlsQuery command, void* out) {
  int32_t value = 0;
  if (command == TlsQuery::VerifyDepth) {
    SIP_TRY(ZantTliSslCtxGetVerifyDepth(ctx, value));
  } else {
    TlsVersion version{};
    SIP_TRY(ZantTliSslCtxGetTlsVersion(ctx, version));
    // The user gets the enum's number: Tls11 comes out as 0x91, which is 145.
    value = Number(version);
  }
  // Copies bytes, so `out` need not be aligned for an int32_t, but it must have room for four
  // bytes.
  std::memcpy(out, &value, sizeof value);
  return kSuccess;
}

}  // namespace

uint32_t ZantTlsAllocCtxObject(uint32_t ulSuAppId, const ZantTlsCfg* pucVal, TlsContext** ppucCtx, const void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantTlsAllocCtxObject!ulSuAppId %u,pucVal %p,ppucCtx %p,pvPara %p", ulSuAppId, pucVal, ppucCtx,
             pvPara);
  SIP_TRY(CheckUserId(ZANT_SITE, ulSuAppId));
  if (pucVal == nullptr || ppucCtx == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "Upper User Input Error! pucVal(%p),ppucCtx(%p)", pucVal, ppucCtx);
  }
  SIP_TRY(CheckTlsUser(ZANT_SITE, ulSuAppId));
  *ppucCtx = nullptr;
  SIP_TRY(CheckConfig(*pucVal));
  // *ppucCtx was set to null before these last steps, so after a failure in them the user holds
  // null and not an old pointer.
  return Build(*pucVal, CertTypeOf(pvPara), *ppucCtx);
}

uint32_t ZantTlsCtxObjectAddNewRootCert(uint32_t ulSuAppId, TlsLoadMode ucLoadMode, const ZantTlsRootBlock* pucVal,
                                        TlsContext* pucCtx, void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantTlsCtxObjectAddNewRootCert!ulSuAppId %u,ucLoadMode %d,pucVal %p,pucCtx %p,pvPara %p",
             ulSuAppId, ucLoadMode, pucVal, pucCtx, pvPara);
  if (ulSuAppId >= MaxUserNum()) {
    return ZANT_FAIL(Error::BadUserId, "ulSuAppId(%u), ZANT_MAX_APP_USER_NUM(%u)", ulSuAppId, MaxUserNum());
  }
  if (pucVal == nullptr || pucCtx == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "Upper User Input Error! pucVal(%p), pucCtx(%p)", pucVal, pucCtx);
  }
  SIP_TRY(CheckTlsUser(ZANT_SITE, ulSuAppId));
  if (!IsKnownLoadMode(ucLoadMode)) {
    return ZANT_FAIL(Error::BadLoadMode, "Upper User Input Error! Wrong ucLoadMode %d", ucLoadMode);
  }
  // Whatever went wrong inside, the error added here is BadInput.
  if (ZantTlsAddNewRootCertToCtx(*pucCtx, ucLoadMode, *pucVal) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::BadInput, "call ZantTlsAddNewRootCertToCtx fail!!!");
}

uint32_t ZantTlsFreeCtxObject(uint32_t ulSuAppId, TlsContext* pucCtx, void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantTlsFreeCtxObject!ulSuAppId %u,pucCtx %p,pvPara %p", ulSuAppId, pucCtx, pvPara);
  SIP_TRY(CheckUserId(ZANT_SITE, ulSuAppId));
  if (pucCtx == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "Input Null Ptr!ulSuAppId %u, pucCtx %p", ulSuAppId, pucCtx);
  }
  SIP_TRY(CheckTlsUser(ZANT_SITE, ulSuAppId, "User hasn't support TLS! ulSuAppId(%u),ucSupportTls(%d)"));
  // The pointer came by value, so the caller's own copy keeps the old address and must not be used
  // again.
  ZantTlsCtxFree(*pucCtx);
  return kSuccess;
}

uint32_t ZantTlsModifyCtxPara(uint32_t ulSuAppId, TlsContext* pucCtx, TlsLoadMode ucLoadMode, TlsModify ulCmd,
                              const void* pucVal, uint32_t ulOptSize, const void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(
      Sui, "Entry ZantTlsModifyCtxPara!ulSuAppId %u,pucCtx %p,ucLoadMode %d,ulCmd %u,pucVal %p,ulOptSize %u,pvPara %p",
      ulSuAppId, pucCtx, ucLoadMode, ulCmd, pucVal, ulOptSize, pvPara);
  if (pucCtx == nullptr || pucVal == nullptr) {
    return ZANT_FAIL(Error::BadInput, "Input Error!pucCtx(%p),pucVal(%p).", pucCtx, pucVal);
  }
  SIP_TRY(CheckTlsUser(ZANT_SITE, ulSuAppId));
  // The load mode must be a known one even for VerifyDepth and Ciphers, which make no use of it.
  if (!IsKnownLoadMode(ucLoadMode)) {
    return ZANT_FAIL(Error::BadLoadMode, "Input Error!ulSuAppId(%u),ucLoadMode(%d).", ulSuAppId, ucLoadMode);
  }
  SIP_TRY(CheckChange(ulCmd, pucVal, ulOptSize));
  if (Change({*pucCtx, ucLoadMode, CertTypeOf(pvPara)}, ulCmd, pucVal, ulOptSize) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call OtherFunc Error! ulCmd %d", ulCmd);
}

uint32_t ZantTlsGetCtxPara(uint32_t ulSuAppId, TlsContext* pucCtx, TlsQuery ulCmd, void* pucVal, uint32_t* pulOptSize,
                           void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantTlsGetCtxPara!ulSuAppId %u,pucCtx %p,ulCmd %u,pucVal %p,pulOptSize %p,pvPara %p",
             ulSuAppId, pucCtx, ulCmd, pucVal, pulOptSize, pvPara);
  SIP_TRY(CheckTlsUser(ZANT_SITE, ulSuAppId, kNotTlsLinkText));
  if (pucCtx == nullptr || pucVal == nullptr || pulOptSize == nullptr) {
    return ZANT_FAIL(Error::BadInput, "Input Error!pucCtx %p pucVal %p,pulOptSize %p", pucCtx, pucVal, pulOptSize);
  }
  constexpr uint32_t kValueSize = sizeof(int32_t);
  // Saved first, because *pulOptSize is overwritten with the right size before the comparison.
  const uint32_t givenSize = *pulOptSize;
  if (ulCmd == TlsQuery::Version || ulCmd == TlsQuery::VerifyDepth) {
    *pulOptSize = kValueSize;
    // A caller who gave 8 gets a failure, but finds 4 in *pulOptSize and can call again with that.
    // An unknown command leaves the size untouched.
    if (givenSize == kValueSize && Query(*pucCtx, ulCmd, pucVal) == kSuccess) return kSuccess;
  }
  return ZANT_FAIL(Error::CallFailed, "Error! ulCmd %u,ulOptSize %u,ulCorrectOptSize %u", ulCmd, givenSize, kValueSize);
}

// Takes no user id, so there is no check of the user's right to TLS as in the calls above.
uint32_t ZantTlsFreeSession(TlsSession* pucSession) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantTlsFreeSession!pucSession %p", pucSession);
  return ZantTliSslFreeSession(pucSession);
}
