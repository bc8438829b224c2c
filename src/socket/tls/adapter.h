// The component's only road to the platform's TLS. Each call checks its handles, logs a failure together with the
// platform's last error, and answers kSuccess or kFailure.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/tls/tls.h"
#include "socket/tls/config.h"

namespace zant {

// How a handshake step, a read or a write ended.
enum class TlsResult : uint32_t {
  Done = 0,
  Failed = 1,
  // WantRead and WantWrite are not failures. The handshake is still under way, and NoteFirstStep
  // in connect.cpp keeps the link for both, while it drops TLS for Failed, PeerClosed and the
  // rest.
  WantRead = 2,
  WantWrite = 3,
  PeerClosed = 4,
  Other = 5,
  Refused = 6,  // There is no TLS object.
  QueryFailed = 7,
};

enum class Handshake : uint8_t { Established = 0, InProgress = 1, NotStarted = 2, Unknown = 3 };

}  // namespace zant

uint32_t ZantTliSslMethod(const TlsMethod*& pucMethod);
uint32_t ZantTliSslV2Method(const TlsMethod*& pucMethod);
uint32_t ZantTliSslV3Method(const TlsMethod*& pucMethod);
uint32_t ZantTliTlsV1Method(const TlsMethod*& pucMethod);
uint32_t ZantTliTlsV11Method(const TlsMethod*& pucMethod);

// Takes a method that one of the getters above has written. The new context belongs to the caller,
// who must give it back through ZantTliSslCtxFree.
uint32_t ZantTliSslCtxNew(const TlsMethod* pucMethod, TlsContext*& pucCtx);
void ZantTliSslCtxFree(TlsContext& ctx);
uint32_t ZantTliSslCtxSetVerify(TlsContext& ctx, int32_t iMode, tls::VerifyCallback pfVerify);
uint32_t ZantTliSslCtxSetVerifyDepth(TlsContext& ctx, int32_t iDepth);
uint32_t ZantTliSslCtxGetVerifyDepth(const TlsContext& ctx, int32_t& iDepth);
uint32_t ZantTliSslCtxGetTlsVersion(const TlsContext& ctx, zant::TlsVersion& enVersion);
// The order of the ids is the order of preference, so a caller must not sort them.
uint32_t ZantTliSslCtxSetCipherList(TlsContext& ctx, std::span<const uint32_t> ciphers);
uint32_t ZantTliSslCtxSetTempDh(TlsContext& ctx);
// Fails unless the context's ciphers hold a suite that needs no certificate.
uint32_t ZantTliSslCtxCheckAnonymousSuite(const TlsContext& ctx);
// A string_view must not be built from a null pointer. Passwords in config.h may be null, so a
// caller has to turn such a one into an empty view first.
uint32_t ZantTliSslCtxSetDefaultPasswd(TlsContext& ctx, std::string_view password);
uint32_t ZantTliSslCtxUserRootCertificateFile(TlsContext& ctx, const char* pcFile, int32_t iType);
uint32_t ZantTliSslCtxUserRootCertificateBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer, int32_t iType);
uint32_t ZantTliSslCtxUseCertChainFile(TlsContext& ctx, const char* pcFile);
uint32_t ZantTliSslCtxUseCertChainBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer);
uint32_t ZantTliSslCtxUseCertificateFile(TlsContext& ctx, const char* pcFile, int32_t iType);
uint32_t ZantTliSslCtxUseCertificateBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer, int32_t iType);
uint32_t ZantTliSslCtxUsePrivateKeyFile(TlsContext& ctx, const char* pcFile, int32_t iType);
uint32_t ZantTliSslCtxUsePrivateKeyBuffer(TlsContext& ctx, const ZantTlsBuffer& buffer, int32_t iType);
// Compares the private key with the certificate, so both must have been loaded into the context
// before.
uint32_t ZantTliSslCtxCheckPrivateKey(TlsContext& ctx);

uint32_t ZantTliSslNew(TlsContext* pucCtx, TlsObject*& pucSsl);
uint32_t ZantTliSslFree(TlsObject* pucSsl);
uint32_t ZantTliSslSetSocketId(TlsObject* pucSsl, uint32_t ulAssocId);
uint32_t ZantTliSslSetTempDh(TlsObject* pucSsl, const void* pucSecPkeys);

// These four succeed whenever there is an object. ZantTliSslGetError tells what their raw result means.
uint32_t ZantTliSslConnect(TlsObject* pucSsl, int32_t& iRawResult);
uint32_t ZantTliSslAccept(TlsObject* pucSsl, int32_t& iRawResult);
uint32_t ZantTliSslRead(TlsObject* pucSsl, std::span<uint8_t> buffer, int32_t& iRawResult);
uint32_t ZantTliSslWrite(TlsObject* pucSsl, std::span<const uint8_t> data, int32_t& iRawResult);
// Gives two answers: the return value says whether the question could be asked, and enResult says
// how the step ended. A success with WantRead in enResult is therefore quite normal.
uint32_t ZantTliSslGetError(TlsObject* pucSsl, int32_t iRawResult, zant::TlsResult& enResult);

// Decrypted bytes that can be read although the socket may be empty.
uint32_t ZantTliSslPending(TlsObject* pucSsl, uint32_t& ulReadBytes);
// Success alone does not mean that the closing is over, which is what bComplete is for.
// ZantDeleteTlsConnect tells its caller the same difference with kTlsCloseUnderWay and
// kTlsCloseRemoved.
uint32_t ZantTliSslShutDown(TlsObject* pucSsl, bool& bComplete);

uint32_t ZantTliSslState(TlsObject* pucSsl, int32_t& iState);
uint32_t ZantTliSslGetState(TlsObject* pucSsl, zant::Handshake& enState);
uint32_t ZantTliSslGetVersion(TlsObject* pucSsl, zant::TlsVersion& enVersion);
const char* ZantTliSslStateString(TlsObject& ssl);
int32_t ZantTliSslGetVerifyResult(TlsObject& ssl);
int32_t ZantTliSslGetLastError();
// An empty context with bUseContext true gives other key material than no context at all, so the
// flag cannot be worked out from the span's length. The size of `out` sets how many bytes are
// made.
uint32_t ZantTliTlsExportKeyingMaterial(TlsObject& ssl, std::string_view label, std::span<const uint8_t> context,
                                        bool bUseContext, std::span<uint8_t> out);

uint32_t ZantTliSslGetSession(TlsObject* pucSsl, uint8_t ucGetType, TlsSession** ppucSession);
// Has to come before the first handshake step, since the session is offered in the client's
// opening message. MakeObject in connect.cpp keeps to that order.
uint32_t ZantTliSslSetSession(TlsObject* pucSsl, TlsSession* pucSess);
uint32_t ZantTliSslFreeSession(TlsSession* pucSession);

uint32_t ZantTliSslSetInfoCb(TlsObject* pucSsl, tls::InfoCallback pfInfo);
uint32_t ZantTliSslSetMsgCb(TlsObject* pucSsl, tls::MessageCallback pfMessage);
uint32_t ZantTliSslSetMsgCallBackArgCb(TlsObject* pucSsl, void* pArg);
uint32_t ZantTliSslSetSockReadCb(TlsObject* pucSsl, tls::SocketReader pfSslSockRead);
uint32_t ZantTliSslSetSockWriteCb(TlsObject* pucSsl, tls::SocketWriter pfSslSockWrite);
