// The records of calls and transfers keep their layout, since hosts are built against it.

#include <ucsip/transfer.h>

#include <cstddef>

#include "app/core/uri_info.h"
#include "platform/util/number.h"

static_assert(sizeof(SipCallParam) == 1304 && offsetof(SipCallParam, enAim) == 12 &&
              offsetof(SipCallParam, ulIpCallFlag) == 276 && offsetof(SipCallParam, aszPickupNum) == 1048);

static_assert(sizeof(SipDstInfo) == 1312 && offsetof(SipDstInfo, ulConsultConnId) == 1308);

static_assert(sizeof(SipConnectionInfo) == 3792);
static_assert(offsetof(SipConnectionInfo, stScaInfo) == 20 && offsetof(SipConnectionInfo, bReplaces) == 808);
static_assert(offsetof(SipConnectionInfo, aszRemoteNum) == 820 && offsetof(SipConnectionInfo, aszRingName) == 1332);
static_assert(offsetof(SipConnectionInfo, aszAssertedNum) == 1400 && offsetof(SipConnectionInfo, stConfParam) == 2172);
static_assert(offsetof(SipConnectionInfo, ulAlertType) == 3400 && offsetof(SipConnectionInfo, stRemoteAddr) == 3408);
static_assert(offsetof(SipConnectionInfo, bForwarded) == 3428 && offsetof(SipConnectionInfo, bForWardForbiden) == 3752);
static_assert(offsetof(SipConnectionInfo, bVideoCall) == 3768 && offsetof(SipConnectionInfo, ulTransport) == 3788);

static_assert(sizeof(SipRingInfo) == 20 && sizeof(SipForwardList) == 644 && sizeof(SipRemoteInfo) == 1024);
static_assert(sizeof(SipRecordState) == 8 && offsetof(SipInfoContent, pcBody) == 128);

static_assert(Number(SipUriType::Intercom) == SIP_E_CALLED_INTERCOM &&
              Number(SipUriType::Paging) == SIP_E_CALLED_PAGING && Number(SipUriType::Ipcc) == SIP_E_CALLED_IPCC);
