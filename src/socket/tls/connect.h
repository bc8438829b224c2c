// Starting and closing TLS on a set-up TCP link. Nothing here waits: the TLS tick (tls/tick.h) does the rest, and
// reports TlsEstablish, TlsFailure, TlsFault and TlsUnestablish. The two failure events repeat in every pass until the
// user deletes the link.
#pragma once

#include <cstdint>

struct TlsContext;
struct TlsSession;

// A client link takes the client's role, and drops its queued messages as Emptied; any other link takes the server's.
// With `ucRessumeFlag` 1 a client tries to resume the session. A failure leaves a plain TCP link, except on a link
// marked ucTlsAtOnceFlag, which goes into fault.
uint32_t ZantCreatTlsConnect(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, TlsContext* pucCtx,
                             uint8_t ucRessumeFlag = 0, TlsSession* pucSession = nullptr);

namespace zant {

// The results of ZantDeleteTlsConnect. Mind that 0 is not success.
inline constexpr uint32_t kTlsCloseRefused = 0;
inline constexpr uint32_t kTlsCloseUnderWay = 1;  // TlsUnestablish follows.
inline constexpr uint32_t kTlsCloseRemoved = 2;
inline constexpr uint32_t kTlsCloseInFault = 3;  // The link must be deleted instead.

}  // namespace zant

// Once TLS is removed the link is plain TCP: whatever is sent on it then travels in the clear.
uint32_t ZantDeleteTlsConnect(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                              void* pvPara = nullptr);

// The caller frees the session with ZantTlsFreeSession.
uint32_t ZantTlsGetSession(uint32_t ulLinkId, uint8_t ucGetType, TlsSession** ppucSession);

// These two name the link by `ulLinkId` alone. The export is that of RFC 5705; `pucCtx` is its context value.
uint32_t ZantTlsExportKeyingMaterial(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                     const char* pucLabel, int32_t iLabelLen, const uint8_t* pucCtx, int32_t ictxLen,
                                     uint32_t uiUseCtx, int32_t iOutLen, uint32_t uiAppFlag, uint8_t* pucOut,
                                     void* pvPara = nullptr);
// 0 when there is none.
uint32_t ZantTlsGetCipherID(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, void* pvPara = nullptr);
// What broke the link's TLS for good, as tls::LastError() gave it on the thread that saw it; tls::kNoError while
// nothing has, and on a link without TLS.
int32_t ZantTlsGetFailure(uint32_t ulLinkId);
