// The session manager as a component of the user agent: its installation, and what can be asked about its sessions.
#pragma once

#include "base/ref_string.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"

struct SipUaSsmData;

// Fills the session manager's rows of gSipUaFeatureFns, and enables its extensions.
void SipUaInstallSsmFeature();

enum class SipUaSsmExtCfgType : uint32_t { ExtraCfgCount };
// Between the mandatory configuration and the phase Allocate.
uint32_t SipUaSsmCxtExtConfig(uint16_t context, SipUaSsmExtCfgType type, const uint32_t* value);

// `asd` is borrowed. After a failure the ids are None.
uint32_t SipUaSsmGetSpSuConId(const SipUaObj& ua, uint32_t index, SipUaConnIds& ids, SipRefString*& asd);
// The first session with that application id.
uint32_t SipUaSsmGetSpConIdFrmSuConId(uint16_t context, SipSuConId suConId, SipSpConId& spConId);

// -1 for a context without sessions.
int32_t SipUaSsmGetNumOfAllocSsnCb(uint16_t context);
int32_t SipUaSsmGetNumOfFreeSsnCb(uint16_t context);
// The same numbers from the blocks themselves, against which the pool can be checked.
int32_t SipUaSsmCountUsedSsnCb(uint16_t context);
int32_t SipUaSsmCountFreeSsnCb(uint16_t context);
// Used or not; null and size 0 for an index outside the pool.
const SipUaSsmData* SipUaSsmDumpSessionCb(uint16_t context, uint32_t index, uint32_t& size);
