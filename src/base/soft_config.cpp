/*
 * Holds the parameters in one process-wide array indexed by id, which starts as a copy of the
 * defaults. The public setter applies a rule per id, then stores; the layers read through
 * SipSoftConfigValue. Each access is a relaxed atomic, so a value is never torn, but two
 * parameters changed together may be seen in either order. The method rules combine a fixed table
 * with the mask stored under SIP_SOFT_CONFIG_DIM_METHODS.
 */
#include "base/soft_config.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "base/log.h"

namespace {

constexpr uint32_t kLogFileId = 213;
// Numbers that the enum skips. They have slots in the array, but the setter and getter refuse
// them.
constexpr uint32_t kMissingIds[] = {13, 17};
constexpr uint32_t kMinDialogMemory = 1024;
constexpr uint32_t kMinSpareLimit = 5;
constexpr uint32_t kMaxSpareLimit = 255;
constexpr uint32_t kMaxCSeq = 0x7FFFFFFF;

using Values = std::array<uint32_t, kSipSoftConfigCount>;

// Ids not listed here stay 0. The same table serves SipSoftConfigRestoreDefault, so a default is
// changed in one place.
constexpr Values kDefaults = [] {
  Values values{};
  values[SIP_SOFT_CONFIG_SSN_OPTION_FLAG] = 1;
  values[SIP_SOFT_CONFIG_DLG_MEM_THRESHOLD] = 8192;
  values[SIP_SOFT_CONFIG_SPARE_LIMIT] = kMinSpareLimit;
  values[SIP_SOFT_CONFIG_EARLY_DLG_BACKUP] = kSipNullU32;
  values[SIP_SOFT_CONFIG_NON_INVITE_100_TRYING] = 1;
  values[SIP_SOFT_CONFIG_EARLY_DLG_TXN_BACKUP] = kSipNullU32;
  values[SIP_SOFT_CONFIG_SSNTIMER_EVENTS] = 1;
  values[SIP_SOFT_CONFIG_MAX_EXT_HDR_LENGTH] = 1000;
  values[SIP_SOFT_CONFIG_SSNTIMER_REFRESH_OFFSET] = kSipNullU32;
  values[SIP_SOFT_CONFIG_STRICT_CHECK_CSEQ] = 1;
  values[SIP_SOFT_CONFIG_AUTO_100_TRYING] = 1;
  values[SIP_SOFT_CONFIG_SPARE_4] = kSipNullU32;
  values[SIP_SOFT_CONFIG_DIM_COUNT_RETRIES] = 1;
  return values;
}();

// Initialized at compile time, so constructors of other static objects already read the defaults.
constinit Values gValues = kDefaults;

// Checks nothing: the caller has already made sure that `id` is below kSipSoftConfigCount.
uint32_t Store(uint32_t id, uint32_t value) {
  std::atomic_ref(gValues[id]).store(value, std::memory_order_relaxed);
  return kSipOk;
}

bool Exists(uint32_t id) { return std::ranges::find(kMissingIds, id) == std::end(kMissingIds); }

// Logs under the setter's name instead of its own, and returns the failure so that a case can
// refuse in one expression.
uint32_t Refuse(const char* reason) {
  SIP_STACK_LOG_AS(kLogFileId, "SipLmSetSoftConfigPara", SipComponent::Base, kSipNoContext, Info, kSipLogBadArgument,
                   "%s", reason);
  return kSipFailure;
}

using enum SipMethodHandling;

// In the order of the method numbers, from 1.
constexpr SipMethodRule kDefaultRules[] = {
    {InOrOutOfDialog, true},   // An extension method
    {CreatesDialog, false},    // INVITE
    {InDialog, false},         // ACK
    {InOrOutOfDialog, true},   // OPTIONS
    {InDialog, true},          // BYE
    {InDialog, false},         // CANCEL
    {InOrOutOfDialog, true},   // REGISTER
    {InOrOutOfDialog, true},   // INFO
    {InDialog, false},         // PRACK
    {CreatesDialog, false},    // SUBSCRIBE
    {InOrOutOfDialog, true},   // NOTIFY
    {InDialog, false},         // UPDATE
    {InOrOutOfDialog, true},   // MESSAGE
    {InOrOutOfDialog, false},  // UNSUBSCRIBE
    {CreatesDialog, false},    // REFER
    {InOrOutOfDialog, true},   // PUBLISH
};

// One bit for each row above: 16 rows give 0xFFFF.
constexpr uint32_t kAllMethodBits = (1U << std::size(kDefaultRules)) - 1;
// Bit (number - 1) for INVITE (2), ACK (3) and CANCEL (6), hence bits 1, 2 and 5.
constexpr uint32_t kInviteAckCancelBits = 0b100110;

}  // namespace

uint32_t SipLmSetSoftConfigPara(uint32_t id, uint32_t value) {
  if (id >= kSipSoftConfigCount) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "enSoftConfig = %u, pstPara = %p", id, static_cast<void*>(&value));
    return kSipBadArgument;
  }
  switch (id) {
    case SIP_SOFT_CONFIG_IPV6IPV4_FORMAT:
    case SIP_SOFT_CONFIG_RETURN_CALLEE_OBSOLETE_REQ:
    case SIP_SOFT_CONFIG_REPLACE_DLG_MATCH_REQ:
    case SIP_SOFT_CONFIG_NO_TIMER_OPTION_TAG: return value <= 1 ? Store(id, value) : kSipBadArgument;
    // Out-of-range values are adjusted here, not refused: a threshold of 100 is stored as 1024,
    // and a spare limit of 300 as 255. The caller still gets kSipOk.
    case SIP_SOFT_CONFIG_DLG_MEM_THRESHOLD: return Store(id, std::max(value, kMinDialogMemory));
    case SIP_SOFT_CONFIG_SPARE_LIMIT: return Store(id, std::clamp(value, kMinSpareLimit, kMaxSpareLimit));
    case SIP_SOFT_CONFIG_EARLY_DLG_BACKUP:
    case SIP_SOFT_CONFIG_EARLY_DLG_TXN_BACKUP:
      // kSipNullU32 marks the slot as unset, so storing that value leaves it open for a later set.
      return SipSoftConfigValue(SipSoftConfig{id}) == kSipNullU32 ? Store(id, value) : kSipFailure;
    case SIP_SOFT_CONFIG_DIM_METHODS: return SipUaConfDimReq(value);
    case SIP_SOFT_CONFIG_MAX_EXT_HDR_LENGTH:
      return value != 0 ? Store(id, value) : Refuse("Extension header length should be greater than zero");
    case SIP_SOFT_CONFIG_SSNTIMER_REFRESH_OFFSET:
    case SIP_SOFT_CONFIG_SPARE_4:
      // kSipNullU32 is reserved for "not set"; only restoring the default brings it back. As
      // signed seconds it is -1, so that offset cannot be set.
      return value != kSipNullU32 ? Store(id, value) : Refuse("Value should not be 0XFFFFFFFF");
    case SIP_SOFT_CONFIG_BYE_CSEQ_STEP:
      return value <= kMaxCSeq ? Store(id, value) : Refuse("Value greater than max cseq");
    // The remaining ids take any value. A switch set to 2 is stored as 2 but reads as off, because
    // SipSoftConfigIsOn wants exactly 1.
    default: return Exists(id) ? Store(id, value) : kSipFailure;
  }
}

uint32_t SipLmGetSoftConfigPara(uint32_t id, uint32_t& value) {
  if (id >= kSipSoftConfigCount) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "enSoftConfig = %u, pstPara = %p", id, static_cast<void*>(&value));
    return kSipBadArgument;
  }
  if (!Exists(id)) return kSipFailure;
  value = SipSoftConfigValue(SipSoftConfig{id});
  return kSipOk;
}

uint32_t SipSoftConfigValue(SipSoftConfig id) { return std::atomic_ref(gValues[id]).load(std::memory_order_relaxed); }

void SipSoftConfigRestoreDefault(SipSoftConfig id) { Store(id, kDefaults[id]); }

SipMethodRule SipSoftConfigMethodRule(uint32_t method) {
  // Method 0 wraps to 0xFFFFFFFF in the subtraction, so one comparison sends both 0 and numbers
  // above 16 to row 0, the extension method.
  const uint32_t position = method - 1 < std::size(kDefaultRules) ? method - 1 : 0;
  // BYE is method 5, position 4: with a mask of 0x10 it is given away and its table row is
  // ignored.
  const bool isGivenAway = (SipSoftConfigValue(SIP_SOFT_CONFIG_DIM_METHODS) >> position & 1) != 0;
  return isGivenAway ? SipMethodRule{DialogIndependent, true} : kDefaultRules[position];
}

// One forbidden bit refuses the whole mask, and the previous one stays in force. Bits beyond the
// known methods are dropped silently: 0x10010 is stored as 0x10.
uint32_t SipUaConfDimReq(uint32_t mask) {
  if ((mask & kInviteAckCancelBits) != 0) {
    SIP_BASE_LOG(Info, kSipLogBadArgument, "DIM processing for INVITE , ACK , CANCEL is not supported");
    return kSipFailure;
  }
  return Store(SIP_SOFT_CONFIG_DIM_METHODS, mask & kAllMethodBits);
}
