#include "socket/tls/adapter.h"

#include <utility>

#include "socket/core/log.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantTliTls";

constexpr std::pair<int32_t, TlsVersion> kVersionCodes[] = {
    {tls::kSsl20, TlsVersion::Ssl20},
    {tls::kSsl30, TlsVersion::Ssl30},
    {tls::kTls10, TlsVersion::Tls10},
    {tls::kTls11, TlsVersion::Tls11},
};

constexpr std::pair<int32_t, TlsResult> kResults[] = {
    {tls::kDone, TlsResult::Done},
    {tls::kFailed, TlsResult::Failed},
    {tls::kWantRead, TlsResult::WantRead},
    {tls::kWantWrite, TlsResult::WantWrite},
    {tls::kPeerClosed, TlsResult::PeerClosed},
};

// Stores the value that belongs to a number of the platform layer, if one does.
template <typename Value, size_t kCount>
bool Translate(const std::pair<int32_t, Value> (&table)[kCount], int32_t number, Value& value) {
  for (const auto& [candidate, meaning] : table) {
    if (candidate != number) continue;
    value = meaning;
    return true;
  }
  return false;
}

// The outcome of a call that sets or loads something. The log shows what it answered.
uint32_t Answered(const LogSite& site, const char* call, bool succeeded) {
  if (succeeded) return kSuccess;
  return ZANT_FAIL_AT(site, Error::CallFailed, "Call %s failure!iRet %d,ulError %d", call, succeeded, tls::LastError());
}

// The outcome of a call that gives a handle or has nothing more to say.
uint32_t Gave(const LogSite& site, const char* call, bool succeeded) {
  if (succeeded) return kSuccess;
  return ZANT_FAIL_AT(site, Error::CallFailed, "Call %s failure!ulError %d", call, tls::LastError());
}

uint32_t FindMethod(const LogSite& site, const char* call, int32_t version, const TlsMethod*& method) {
  method = tls::FindMethod(version);
  return Gave(site, call, method != nullptr);
}

using Loader = bool (*)(TlsContext&, const tls::Material&);

// How a loader names itself, and the arguments that it refuses: the context, the bytes, their length, the type.
struct BufferTexts {
  const char* call;
  const char* missing;
  const char* empty;
};

constexpr BufferTexts kRootBuffer = {"SSL_ctxLoadCACertificateBuffer", "pucCtx %p, pcFile %p", "ulLen %u"};
constexpr BufferTexts kChainBuffer = {"SSL_ctxUseCertificateChainBuffer", "pucCtx %p, pucFile %p", "ulLen %u"};
constexpr BufferTexts kCertificateBuffer = {"SSL_ctxUseCertificateBuffer", "pucCtx %p, pucFile %p, ulLen %d, iType %d",
                                            "ulLen %u is invalid"};
constexpr BufferTexts kKeyBuffer = {"SSL_ctxUsePrivateKeyBuffer", "pucCtx %p, pucFile %p", "ulLen %u"};

uint32_t LoadBuffer(const LogSite& site, const BufferTexts& texts, Loader load, TlsContext& ctx,
                    const ZantTlsBuffer& buffer, int32_t type) {
  if (buffer.pucData == nullptr) {
    return FailWithText(site, Error::NullPointer, texts.missing, &ctx, buffer.pucData, buffer.ulDataLen, type);
  }
  if (buffer.ulDataLen == 0) return FailWithText(site, Error::NullPointer, texts.empty, buffer.ulDataLen);
  return Answered(site, texts.call, load(ctx, {nullptr, {buffer.pucData, buffer.ulDataLen}, type}));
}

// Runs an action that cannot fail on an object, or logs that there is none. The text shows the object first.
template <typename Action, typename... Shown>
uint32_t OnObject(const LogSite& site, TlsObject* ssl, Action action, const char* nullText, const Shown&... shown) {
  if (ssl == nullptr) return FailWithText(site, Error::NullPointer, nullText, ssl, shown...);
  action(*ssl);
  return kSuccess;
}

Handshake HandshakeOf(int32_t state) {
  if (state == tls::kStateEstablished) return Handshake::Established;
  if ((state & (tls::kStateConnecting | tls::kStateAccepting)) != 0) return Handshake::InProgress;
  return (state & tls::kStateNotStarted) != 0 ? Handshake::NotStarted : Handshake::Unknown;
}

}  // namespace

uint32_t ZantTliSslMethod(const TlsMethod*& pucMethod) {
  return FindMethod(ZANT_SITE, "SSL_method", tls::kAnyVersion, pucMethod);
}

uint32_t ZantTliSslV2Method(const TlsMethod*& pucMethod) {
  return FindMethod(ZANT_SITE, "SSLv2_method", tls::kSsl20, pucMethod);
}

uint32_t ZantTliSslV3Method(const TlsMethod*& pucMethod) {
  return FindMethod(ZANT_SITE, "SSLv3_method", tls::kSsl30, pucMethod);
}

uint32_t ZantTliTlsV1Method(const TlsMethod*& pucMethod) {
  return FindMethod(ZANT_SITE, "TLSv1_method", tls::kTls10, pucMethod);
}

uint32_t ZantTliTlsV11Method(const TlsMethod*& pucMethod) {
  return FindMethod(ZANT_SITE, "TLSv11_method", tls::kTls11, pucMethod);
}

uint32_t ZantTliSslCtxNew(const TlsMethod* pucMethod, TlsContext*& pucCtx) {
  if (pucMethod == nullptr) return ZANT_FAIL(Error::NullPointer, "ppucMethod is NULl!");
  pucCtx = tls::NewContext(*pucMethod);
  return Gave(ZANT_SITE, "SSL_ctxNew", pucCtx != nullptr);
}

void ZantTliSslCtxFree(TlsContext& ctx) { tls::FreeContext(&ctx); }

uint32_t ZantTliSslCtxSetVerify(TlsContext& ctx, int32_t iMode, tls::VerifyCallback pfVerify) {
  return Answered(ZANT_SITE, "SSL_ctxSetVerify", tls::SetVerify(ctx, iMode, pfVerify));
}

uint32_t ZantTliSslCtxSetVerifyDepth(TlsContext& ctx, int32_t iDepth) {
  if (iDepth < 0) return ZANT_FAIL(Error::NullPointer, "pucCtx %p iDepth %d", &ctx, iDepth);
  return Answered(ZANT_SITE, "SSL_ctxSetVerifyDepth", tls::SetVerifyDepth(ctx, iDepth));
}

uint32_t ZantTliSslCtxGetVerifyDepth(const TlsContext& ctx, int32_t& iDepth) {
  iDepth = tls::VerifyDepth(ctx);
  return Answered(ZANT_SITE, "SSL_ctxGetVerifyDepth", iDepth >= 0);
}

uint32_t ZantTliSslCtxGetTlsVersion(const TlsContext& ctx, TlsVersion& enVersion) {
  if (Translate(kVersionCodes, tls::MethodVersion(ctx), enVersion)) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Get version used by ctx failue! iVersion %d\r\n", tls::MethodVersion(ctx));
}

uint32_t ZantTliSslCtxSetCipherList(TlsContext& ctx, std::span<const uint32_t> ciphers) {
  return Answered(ZANT_SITE, "SSL_ctxSetCipherList", tls::SetCiphers(ctx, ciphers));
}

uint32_t ZantTliSslCtxSetTempDh(TlsContext& ctx) {
  return Answered(ZANT_SITE, "SSL_CTX_SET_TEMPDH", tls::UseBuiltInDhGroups(ctx));
}

uint32_t ZantTliSslCtxCheckAnonymousSuite(const TlsContext& ctx) {
  if (tls::OffersAnonymousSuite(ctx)) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "No anonymous cipher suite is available");
}

uint32_t ZantTliSslCtxSetDefaultPasswd(TlsContext& ctx, std::string_view password) {
  return Answered(ZANT_SITE, "SSL_ctxSetDefaultPasswd_cb", tls::SetPassword(ctx, password));
}

uint32_t ZantTliSslCtxUserRootCertificateFile(TlsContext& ctx, const char* pcFile, int32_t iType) {
  if (pcFile == nullptr) return ZANT_FAIL(Error::NullPointer, "pucCtx %p, pcFile %p", &ctx, pcFile);
  return Answered(ZANT_SITE, "SSL_ctxUseRootCertificateFile", tls::LoadRoots(ctx, {pcFile, {}, iType}));
}

uint32_t ZantTliSslCtxUserRootCertificateBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer, int32_t iType) {
  return LoadBuffer(ZANT_SITE, kRootBuffer, tls::LoadRoots, ctx, buffer, iType);
}

uint32_t ZantTliSslCtxUseCertChainFile(TlsContext& ctx, const char* pcFile) {
  if (pcFile == nullptr) return ZANT_FAIL(Error::NullPointer, "pucCtx %p, pucFile %p", &ctx, pcFile);
  return Answered(ZANT_SITE, "SSL_ctxUseCertificateChainFile", tls::LoadCertificateChain(ctx, {pcFile}));
}

uint32_t ZantTliSslCtxUseCertChainBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer) {
  return LoadBuffer(ZANT_SITE, kChainBuffer, tls::LoadCertificateChain, ctx, buffer, tls::kPem);
}

uint32_t ZantTliSslCtxUseCertificateFile(TlsContext& ctx, const char* pcFile, int32_t iType) {
  if (pcFile == nullptr) return ZANT_FAIL(Error::NullPointer, "pucCtx %p, pucFile %p, iType %d", &ctx, pcFile, iType);
  return Answered(ZANT_SITE, "SSL_ctxUseCertificateFile", tls::LoadCertificateChain(ctx, {pcFile, {}, iType}));
}

uint32_t ZantTliSslCtxUseCertificateBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer, int32_t iType) {
  return LoadBuffer(ZANT_SITE, kCertificateBuffer, tls::LoadCertificateChain, ctx, buffer, iType);
}

uint32_t ZantTliSslCtxUsePrivateKeyFile(TlsContext& ctx, const char* pcFile, int32_t iType) {
  if (pcFile == nullptr) return ZANT_FAIL(Error::NullPointer, "iType %d,pucCtx %p, pucFile %p", iType, &ctx, pcFile);
  return Answered(ZANT_SITE, "SSL_ctxUsePrivateKeyFile", tls::LoadPrivateKey(ctx, {pcFile, {}, iType}));
}

uint32_t ZantTliSslCtxUsePrivateKeyBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer, int32_t iType) {
  return LoadBuffer(ZANT_SITE, kKeyBuffer, tls::LoadPrivateKey, ctx, buffer, iType);
}

uint32_t ZantTliSslCtxCheckPrivateKey(TlsContext& ctx) {
  return Answered(ZANT_SITE, "SSL_ctxCheckPrivateKey", tls::KeyMatchesCertificate(ctx));
}

uint32_t ZantTliSslNew(TlsContext* pucCtx, TlsObject*& pucSsl) {
  if (pucCtx == nullptr) return ZANT_FAIL(Error::NullPointer, "pucCtx %p, ppucSsl %p", pucCtx, &pucSsl);
  pucSsl = tls::NewObject(*pucCtx);
  return Gave(ZANT_SITE, "SSL_new", pucSsl != nullptr);
}

uint32_t ZantTliSslFree(TlsObject* pucSsl) {
  return OnObject(
      ZANT_SITE, pucSsl, [](TlsObject& ssl) { tls::FreeObject(&ssl); }, "pucSsl %p!");
}

uint32_t ZantTliSslSetSocketId(TlsObject* pucSsl, uint32_t ulAssocId) {
  if (pucSsl == nullptr) return ZANT_FAIL(Error::NullPointer, "pucSsl %p", pucSsl);
  return Answered(ZANT_SITE, "SSL_setSockId", tls::SetSocket(*pucSsl, ulAssocId));
}

uint32_t ZantTliSslSetTempDh(TlsObject* pucSsl, const void* pucSecPkeys) {
  if (pucSsl == nullptr || pucSecPkeys == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "pucSsl %p,pucSecPkeys %p!", pucSsl, pucSecPkeys);
  }
  if (tls::UseBuiltInDhGroups(*pucSsl)) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "pucSsl %p,pucSecPkeys %p!iRet %d,Error %d", pucSsl, pucSecPkeys, 0,
                   tls::LastError());
}

uint32_t ZantTliSslConnect(TlsObject* pucSsl, int32_t& iRawResult) {
  const auto step = [&](TlsObject& ssl) { iRawResult = tls::Connect(ssl); };
  return OnObject(ZANT_SITE, pucSsl, step, "pucSsl %p,piError %p", &iRawResult);
}

uint32_t ZantTliSslAccept(TlsObject* pucSsl, int32_t& iRawResult) {
  const auto step = [&](TlsObject& ssl) { iRawResult = tls::Accept(ssl); };
  return OnObject(ZANT_SITE, pucSsl, step, "pucSsl %p,piError %p", &iRawResult);
}

uint32_t ZantTliSslRead(TlsObject* pucSsl, std::span<uint8_t> buffer, int32_t& iRawResult) {
  const auto read = [&](TlsObject& ssl) { iRawResult = tls::Read(ssl, buffer); };
  return OnObject(ZANT_SITE, pucSsl, read, "pucSsl %p,pucBuff %p,piError %p", buffer.data(), &iRawResult);
}

uint32_t ZantTliSslWrite(TlsObject* pucSsl, std::span<const uint8_t> data, int32_t& iRawResult) {
  const auto write = [&](TlsObject& ssl) { iRawResult = tls::Write(ssl, data); };
  return OnObject(ZANT_SITE, pucSsl, write, "pucSsl %p,pucBuff %p,piError %p", data.data(), &iRawResult);
}

uint32_t ZantTliSslGetError(TlsObject* pucSsl, int32_t iRawResult, TlsResult& enResult) {
  if (pucSsl == nullptr) return ZANT_FAIL(Error::NullPointer, "pucSsl %p,pulError %p!", pucSsl, &enResult);
  const int32_t outcome = tls::Outcome(*pucSsl, iRawResult);
  if (!Translate(kResults, outcome, enResult)) {
    ZANT_ERROR(Error::NullPointer, "pucSsl %p,iRetCode %d,iRet %d!", pucSsl, iRawResult, outcome);
    enResult = TlsResult::Other;
  }
  return kSuccess;
}

uint32_t ZantTliSslPending(TlsObject* pucSsl, uint32_t& ulReadBytes) {
  ulReadBytes = 0;
  const auto ask = [&](TlsObject& ssl) { ulReadBytes = static_cast<uint32_t>(tls::Pending(ssl)); };
  return OnObject(ZANT_SITE, pucSsl, ask, "pucSsl %p,piReadBytes %p", &ulReadBytes);
}

uint32_t ZantTliSslShutDown(TlsObject* pucSsl, bool& bComplete) {
  if (pucSsl == nullptr) return ZANT_FAIL(Error::NullPointer, "pucSsl %p,piError %p!", pucSsl, &bComplete);
  const int32_t result = tls::Shutdown(*pucSsl);
  bComplete = result == tls::kCloseComplete;
  return Gave(ZANT_SITE, "SSL_shutdown", result != tls::kCloseFailed);
}

uint32_t ZantTliSslState(TlsObject* pucSsl, int32_t& iState) {
  return OnObject(
      ZANT_SITE, pucSsl, [&](TlsObject& ssl) { iState = tls::State(ssl); }, "pucSsl %p,piState %p!", &iState);
}

uint32_t ZantTliSslGetState(TlsObject* pucSsl, Handshake& enState) {
  const auto ask = [&](TlsObject& ssl) { enState = HandshakeOf(tls::State(ssl)); };
  return OnObject(ZANT_SITE, pucSsl, ask, "pucSsl %p, pucTlsState %p", &enState);
}

uint32_t ZantTliSslGetVersion(TlsObject* pucSsl, TlsVersion& enVersion) {
  if (pucSsl == nullptr) return ZANT_FAIL(Error::NullPointer, "pucSsl %p,pucVersion %p!", pucSsl, &enVersion);
  if (Translate(kVersionCodes, tls::Version(*pucSsl), enVersion)) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Get version used by ssl failue! iVersion %d\r\n", tls::Version(*pucSsl));
}

const char* ZantTliSslStateString(TlsObject& ssl) { return tls::StateText(ssl); }

int32_t ZantTliSslGetVerifyResult(TlsObject& ssl) { return tls::VerifyResult(ssl); }

int32_t ZantTliSslGetLastError() { return tls::LastError(); }

uint32_t ZantTliTlsExportKeyingMaterial(TlsObject& ssl, std::string_view label, std::span<const uint8_t> context,
                                        bool bUseContext, std::span<uint8_t> out) {
  if (tls::ExportKeyingMaterial(ssl, label, context, bUseContext, out)) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call to MORA_SSL_export_keying_material failed!iRet %d,ulError %d", 0,
                   tls::LastError());
}

uint32_t ZantTliSslGetSession(TlsObject* pucSsl, uint8_t ucGetType, TlsSession** ppucSession) {
  if (pucSsl == nullptr || ppucSession == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "ucGetType %c,pucSsl %p,ppucSession %p", ucGetType, pucSsl, ppucSession);
  }
  *ppucSession = tls::GetSession(*pucSsl);
  return Gave(ZANT_SITE, "SSL_getSessionEx", *ppucSession != nullptr);
}

uint32_t ZantTliSslSetSession(TlsObject* pucSsl, TlsSession* pucSess) {
  if (pucSsl == nullptr || pucSess == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "pucSsl %p,pucSess %p!", pucSsl, pucSess);
  }
  return Gave(ZANT_SITE, "SSL_setSession", tls::SetSession(*pucSsl, *pucSess));
}

uint32_t ZantTliSslFreeSession(TlsSession* pucSession) {
  if (pucSession == nullptr) return ZANT_FAIL(Error::NullPointer, "pucSession %p", pucSession);
  tls::FreeSession(pucSession);
  return kSuccess;
}

uint32_t ZantTliSslSetInfoCb(TlsObject* pucSsl, tls::InfoCallback pfInfo) {
  return OnObject(
      ZANT_SITE, pucSsl, [&](TlsObject& ssl) { tls::SetInfoCallback(ssl, pfInfo); }, "pucSsl %p!");
}

uint32_t ZantTliSslSetMsgCb(TlsObject* pucSsl, tls::MessageCallback pfMessage) {
  return OnObject(
      ZANT_SITE, pucSsl, [&](TlsObject& ssl) { tls::SetMessageCallback(ssl, pfMessage); }, "pucSsl %p!");
}

uint32_t ZantTliSslSetMsgCallBackArgCb(TlsObject* pucSsl, void* pArg) {
  if (pucSsl == nullptr || pArg == nullptr) return ZANT_FAIL(Error::NullPointer, "pucSsl %p,pArg %p!", pucSsl, pArg);
  tls::SetMessageArgument(*pucSsl, pArg);
  return kSuccess;
}

uint32_t ZantTliSslSetSockReadCb(TlsObject* pucSsl, tls::SocketReader pfSslSockRead) {
  const auto set = [&](TlsObject& ssl) { tls::SetSocketReader(ssl, pfSslSockRead); };
  return OnObject(ZANT_SITE, pucSsl, set, "pucSsl %p,pfSslSockRead %p!", pfSslSockRead);
}

uint32_t ZantTliSslSetSockWriteCb(TlsObject* pucSsl, tls::SocketWriter pfSslSockWrite) {
  const auto set = [&](TlsObject& ssl) { tls::SetSocketWriter(ssl, pfSslSockWrite); };
  return OnObject(ZANT_SITE, pucSsl, set, "pucSsl %p,pfSslSockWrite %p!", pfSslSockWrite);
}
