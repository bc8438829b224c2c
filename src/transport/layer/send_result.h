// How a send ends: by the dispatcher's report or by its timer. Host's thread only. A report that names a free block or
// quotes an old time stamp is logged and dropped.
#pragma once

#include <cstdint>

#include "base/ref_string.h"

// `asd`, if not null, goes up in place of the handle that was given with the send.
void SipTptLiSuccResultInf(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, uint32_t appConnId,
                           uint32_t linkTimeStamp, SipRefString* asd);
void SipTptLiFailResultInf(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, uint32_t failureCode,
                           SipRefString* asd);

// A stream link was lost while the requests that went on it may still wait for their answers (RFC 3261 section
// 17.1.4): the layer above fails them.
void SipTptLiLinkLostInf(uint16_t tptCxtId, uint32_t appConnId, uint32_t linkTimeStamp);

// `parameter` is (context id << 16) | timer name.
void SipTptTimeoutHdlr(uint32_t tptObjId, uint32_t parameter);
