#include "transport/trace/soft_defaults.h"

#include "base/soft_config.h"
#include "host/log.h"

namespace {

constexpr uint32_t kOn = 1;

}  // namespace

uint32_t SipLmSetSoftConfigParaAdaptor() {
  uint32_t result = SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_UA_PRACK_RETRY, kOn);
  if (result != kSipOk) ADPT_LOG_ERROR("SetSoftConfig[SIP_SOFT_CONFIG_UA_PRACK_RETRY] error[%u]", result);
  result = SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_BYE_AUTHENTICATION, kOn);
  if (result != kSipOk) ADPT_LOG_ERROR("SetSoftConfig[SIP_SOFT_CONFIG_BYE_AUTHENTICATION] error[%u]", result);
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_IPV6_SHORT_FORMAT, kOn);
  return result;
}

uint32_t SipLmSetSessionTimerLenient(uint32_t value) {
  const uint32_t result = SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_SSNTIMER_LENIENT, value);
  if (result != kSipOk) ADPT_LOG_ERROR("SetSoftConfig[SIP_SOFT_CONFIG_SSNTIMER_LENIENT] error[%u]", result);
  return result;
}

uint32_t SipLmSetStrictCheckCSEQ(uint32_t value) {
  const uint32_t result = SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_STRICT_CHECK_CSEQ, value);
  if (result != kSipOk) ADPT_LOG_ERROR("SetSoftConfig[SIP_SOFT_CONFIG_STRICT_CHECK_CSEQ] error[%u]", result);
  return result;
}
