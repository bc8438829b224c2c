// The module for dialog-independent requests (DIM) as the API sees it. One block carries one request, sent or
// received, until its final response. `index` names a block; a unit stays the caller's.
#pragma once

#include "message/model/sdu.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"

namespace ua {

// For an id under which the user agent owns a transaction.
constexpr bool IsDimObject(uint32_t uaObjId) { return (uaObjId & kSipUaDimObjectBit) != 0; }
constexpr uint32_t DimIndexOf(uint32_t uaObjId) { return uaObjId & ~kSipUaDimObjectBit; }

}  // namespace ua

// Completes and sends a request. After 0 the application gets one final response, unless it deletes the block first.
uint32_t SipUaApmDimReq(SipUaObj& ua, SipSuConId suConId, SipSdu& sdu);
// Completes a response from the received request, and sends it.
uint32_t SipUaApmDimRsp(SipUaObj& ua, uint32_t index, SipSdu& sdu);
// A received request gets 487, except from the silent form.
uint32_t SipUaApmDimDelete(SipUaObj& ua, uint32_t index);
uint32_t SipUaApmDimDeleteSilent(SipUaObj& ua, uint32_t index);
uint32_t SipUaDimUpdateAsd(SipUaObj& ua, uint32_t index, SipRefString* asd);
uint32_t SipUaDimSetDeleteTxnFlag(SipUaObj& ua, uint32_t index, bool on);

// A received request is indicated or answered. Most are refused when they have a To tag, unless `takesToTag`.
void SipUaMpmDimReq(SipUaObj& ua, SipUaTxnId txn, SipSdu& sdu, bool takesToTag);
uint32_t SipUaMpmDimRsp(SipUaObj& ua, SipUaTxnId txn, uint32_t index, SipSdu& sdu);
void SipUaMpmDimServerTimeout(SipUaObj& ua, SipUaTxnId txn, uint32_t index, const SipSdu& sdu);
uint32_t SipUaMpmDimRequestAck(SipUaObj& ua, SipUaTxnId txn, uint32_t index);

uint32_t SipUaDimGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId suConId, SipSpConId& spConId);
// -1 for a context without the pool.
int32_t SipUaDimGetNumOfAllocDimObjects(uint16_t context);
int32_t SipUaDimGetNumOfFreeDimObjects(uint16_t context);

void SipUaInstallDimFeature();
