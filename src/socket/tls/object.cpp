#include "socket/tls/object.h"

#include "socket/core/log.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantTls";

// Makes one of the adapter's calls that leave a raw result, and asks what that means.
template <typename Call>
TlsResult Run(TlsObject* ssl, uint32_t& byteCount, Call call) {
  byteCount = 0;
  int32_t rawResult = 0;
  if (call(rawResult) != kSuccess) return TlsResult::Refused;
  TlsResult result{};
  if (ZantTliSslGetError(ssl, rawResult, result) != kSuccess) return TlsResult::QueryFailed;
  if (result == TlsResult::Done) byteCount = static_cast<uint32_t>(rawResult);
  return result;
}

// Whether the platform's TLS has answered something other than success and the two given results.
bool IsUnexpected(TlsResult result, TlsResult first, TlsResult second) {
  return result != TlsResult::Done && result != first && result != second && result < TlsResult::Refused;
}

TlsResult Step(const LogSite& site, const char* side, uint32_t (*step)(TlsObject*, int32_t&), TlsObject* ssl) {
  uint32_t ignored = 0;
  const TlsResult result = Run(ssl, ignored, [&](int32_t& raw) { return step(ssl, raw); });
  if (IsUnexpected(result, TlsResult::WantRead, TlsResult::WantWrite)) {
    ZANT_ERROR_AT(site, Error::CallFailed, "%s Error!iVerifyErr %d!", side, ZantTliSslGetVerifyResult(*ssl));
  }
  return result;
}

}  // namespace

void ZantTlsTcbInit(uint32_t ulLinkId, ZantTlsTcb& stTlsTcb) {
  ZANT_TRACE(Socket, "Entry ZantTlsTcbInit!ulLinkId %u,pstTlsTcb %p", ulLinkId, &stTlsTcb);
  stTlsTcb = {};
}

uint32_t ZantTlsNew(uint32_t ulLinkId, TlsContext* pucCtx, TlsObject*& pstSsl) {
  ZANT_TRACE(Socket, "Entry ZantTlsNew!ulLinkId %u,pucCtx %p,ppstSsl %p", ulLinkId, pucCtx, &pstSsl);
  return ZantTliSslNew(pucCtx, pstSsl);
}

uint32_t ZantTlsBind(uint32_t ulLinkId, TlsObject* pstSsl, uint32_t ulAssocId) {
  ZANT_TRACE(Socket, "Entry ZantTlsBind!ulLinkId %u,pstSsl %p,ulAssocId %u", ulLinkId, pstSsl, ulAssocId);
  return ZantTliSslSetSocketId(pstSsl, ulAssocId);
}

uint32_t ZantTlsFree(uint32_t ulLinkId, TlsObject* pstSsl) {
  ZANT_TRACE(Socket, "Entry ZantTlsFree!ulLinkId %u,pstSsl %p", ulLinkId, pstSsl);
  return ZantTliSslFree(pstSsl);
}

TlsResult ZantTlsConnect(uint32_t ulLinkId, TlsObject* pstSsl) {
  ZANT_TRACE(Socket, "Entry ZantTlsConnect!ulLinkId %u,pstSsl %p", ulLinkId, pstSsl);
  return Step(ZANT_SITE, "SSL_connect", ZantTliSslConnect, pstSsl);
}

TlsResult ZantTlsAccept(uint32_t ulLinkId, TlsObject* pstSsl) {
  ZANT_TRACE(Socket, "Entry ZantTlsAccept!ulLinkId %u,pstSsl %p", ulLinkId, pstSsl);
  return Step(ZANT_SITE, "SSL_accept", ZantTliSslAccept, pstSsl);
}

TlsResult ZantTlsRead(uint32_t ulLinkId, TlsObject* pstSsl, std::span<uint8_t> buffer, uint32_t& ulRecvLen) {
  ZANT_TRACE(Socket, "Entry ZantTlsRead!ulLinkId %u,pstSsl %p,pucBuffer %p,ulBufflen %u,pulRecvLen %p", ulLinkId,
             pstSsl, buffer.data(), static_cast<uint32_t>(buffer.size()), &ulRecvLen);
  const TlsResult result = Run(pstSsl, ulRecvLen, [&](int32_t& raw) { return ZantTliSslRead(pstSsl, buffer, raw); });
  if (IsUnexpected(result, TlsResult::WantRead, TlsResult::PeerClosed)) {
    ZANT_ERROR(Error::CallFailed, "SSL_read Error!ulOpCode %d,iError %d!", result, ZantTliSslGetLastError());
  }
  return result;
}

TlsResult ZantTlsWrite(uint32_t ulLinkId, TlsObject* pstSsl, std::span<const uint8_t> data, uint32_t& ulSendLen) {
  ZANT_TRACE(Socket, "Entry ZantTlsWrite!ulLinkId %u,pstSsl %p,pucBuffer %p,ulBufflen %u,pulSendLen %p", ulLinkId,
             pstSsl, data.data(), static_cast<uint32_t>(data.size()), &ulSendLen);
  const TlsResult result = Run(pstSsl, ulSendLen, [&](int32_t& raw) { return ZantTliSslWrite(pstSsl, data, raw); });
  if (IsUnexpected(result, TlsResult::WantWrite, TlsResult::WantWrite)) {
    ZANT_ERROR(Error::CallFailed, "SSL_write Error!ulOpCode %d,iError %d!", result, ZantTliSslGetLastError());
  }
  return result;
}

TlsClose ZantTlsShutDown(uint32_t ulLinkId, TlsObject* pstSsl) {
  ZANT_TRACE(Socket, "Entry ZantTlsShutDown!ulLinkId %u,pstSsl %p", ulLinkId, pstSsl);
  bool complete = false;
  if (ZantTliSslShutDown(pstSsl, complete) != kSuccess) return TlsClose::Failed;
  return complete ? TlsClose::Complete : TlsClose::AwaitsPeer;
}

uint32_t ZantTlsGetState(TlsObject* pstSsl, Handshake& enState) { return ZantTliSslGetState(pstSsl, enState); }

uint32_t ZantTlsGetSslVersion(uint32_t ulLinkId, TlsObject* pstSsl, TlsVersion& ucVerSion) {
  ZANT_TRACE(Socket, "Entry ZantTlsGetSslVersion!ulLinkId %u,pstSsl %p,pucVerSion %p", ulLinkId, pstSsl, &ucVerSion);
  return ZantTliSslGetVersion(pstSsl, ucVerSion);
}

uint32_t ZantTlsSetSession(uint32_t ulLinkId, TlsObject* pucSsl, TlsSession* pucSess) {
  ZANT_TRACE(Socket, "Entry ZantTlsSetSession!ulLinkId %u,pucSsl %p,pucSess %p", ulLinkId, pucSsl, pucSess);
  return ZantTliSslSetSession(pucSsl, pucSess);
}

uint32_t ZantTlsSetTempDh(uint32_t ulLinkId, TlsObject* pucSsl, const void* pucSecPKeys) {
  ZANT_TRACE(Socket, "Entry ZantTlsSetTempDh!ulLinkId %u,pucSsl %p,pucSecPKeys %p", ulLinkId, pucSsl, pucSecPKeys);
  return ZantTliSslSetTempDh(pucSsl, pucSecPKeys);
}

uint32_t ZantTlsSetSockReadCb(TlsObject* pucSsl, tls::SocketReader pfSslSockRead) {
  ZANT_TRACE(Socket, "Entry ZantTlsSetSockReadCb!pucSsl %p,pfSslSockRead %p", pucSsl, pfSslSockRead);
  return ZantTliSslSetSockReadCb(pucSsl, pfSslSockRead);
}

uint32_t ZantTlsSetSockWriteCb(TlsObject* pucSsl, tls::SocketWriter pfSslSockWrite) {
  ZANT_TRACE(Socket, "Entry ZantTlsSetSockWriteCb!pucSsl %p,pfSslSockWrite %p", pucSsl, pfSslSockWrite);
  return ZantTliSslSetSockWriteCb(pucSsl, pfSslSockWrite);
}

uint32_t ZantTlsSetInfoCb(uint32_t ulLinkId, TlsObject* pstSsl, tls::InfoCallback pfInfocb) {
  ZANT_TRACE(Socket, "Entry ZantTlsSetInfoCb!ulLinkId %u,pstSsl %p,pfInfocb %p", ulLinkId, pstSsl, pfInfocb);
  return ZantTliSslSetInfoCb(pstSsl, pfInfocb);
}

uint32_t ZantTlsSetMsgCbAndArg(uint32_t ulLinkId, TlsObject* pstSsl, tls::MessageCallback pfSetMsgAndArgCb,
                               void* pArg) {
  ZANT_TRACE(Socket, "Entry ZantTlsSetMsgCbAndArg!ulLinkId %u,pstSsl %p,pfSetMsgAndArgCb %p", ulLinkId, pstSsl,
             pfSetMsgAndArgCb);
  if (ZantTliSslSetMsgCb(pstSsl, pfSetMsgAndArgCb) != kSuccess) return kFailure;
  if (pfSetMsgAndArgCb == nullptr || ZantTliSslSetMsgCallBackArgCb(pstSsl, pArg) == kSuccess) return kSuccess;
  ZantTliSslSetMsgCb(pstSsl, nullptr);
  return kFailure;
}
