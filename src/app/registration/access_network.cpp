#include "app/registration/access_network.h"

#include <cstring>

#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/headers/request_headers.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

std::string Parameter(std::string_view name, std::string_view value) {
  return SipQuote(std::string(name).append("=").append(value));
}

std::string AccessInfo(std::string_view domain, const SipcAddr& local) {
  return Parameter("Access-domain", domain) + ";" + Parameter("ue-ip", SipAddrText(local)) + ";" +
         Parameter("ue-port", std::to_string(local.usPort));
}

std::string ConfiguredDomain(const SipLbsCfg& location) {
  return std::string(TextOf(location.aszAccessDomain1)).append(",").append(TextOf(location.aszAccessDomain2));
}

std::string Subnet(const SipLocalAddrCfg& local) {
  const uint32_t network = local.ulIpv4Gateway & local.ulIpv4Mask;
  SipcAddr address = {.enType = SIP_E_ADDR_IPV4};
  std::memcpy(address.aucAddr, &network, sizeof network);
  return SipAddrText(address);
}

std::string AccessInfoOfCall(const SipInitCfg& config, const SipcAddr& local) {
  const std::string_view domain = TextOf(config.stLbsCfg.aszAccessDomain1);
  if (!domain.empty() && domain != "0") return AccessInfo(ConfiguredDomain(config.stLbsCfg), local);
  return local.enType == SIP_E_ADDR_IPV4 ? AccessInfo(Subnet(config.stLocalAddrCfg), local) : "";
}

}  // namespace

uint32_t SipMngMakeUpPAccessNetworkInfo(SipAppMsg& invite, const SipManager& call) {
  const SipInitCfg& config = SipMngConfig();
  const bool emergency = call.stDialogManager.bEmergency;
  APP_LOG_DEBUG("SIP_D_CALL_IS_EMERGENCY is %d, bIsTakeLBS is %u!", emergency, config.stLbsCfg.bIsTakeLBS);

  if (emergency && config.ulNetworkingEnvironment == SIP_E_NETWORK_DEFAULT) {
    const uint32_t result = SipAddPAccessNetworkInfo(
        invite, "emergency_call", std::string("access-domain=").append(TextOf(config.stLbsCfg.aszLocation)));
    if (result != kOk) APP_LOG_ERROR("Add PAccessNWInfo Error %#x", result);
    return result;
  }
  if (!emergency && config.stLbsCfg.bIsTakeLBS != 1) return kOk;
  const uint32_t result =
      SipAddPAccessNetworkInfo(invite, SipAccessType::Ieee80211, AccessInfoOfCall(config, call.stLocalAddr));
  if (result != kOk) APP_LOG_WARNING("Add PAccessNetworkInfo Error %#x", result);
  return result;
}

void SipRegAddAccessNetworkInfo(SipAppMsg& request, const SipManager& registration) {
  if (registration.stLocalAddr.enType != SIP_E_ADDR_IPV6) return;
  const SipLbsCfg& location = SipMngConfig().stLbsCfg;
  const std::string info = AccessInfo(ConfiguredDomain(location), registration.stLocalAddr) + ";" +
                           Parameter("sw-name", TextOf(location.aszSoftwareName));
  if (const uint32_t result = SipAddPAccessNetworkInfo(request, SipAccessType::Ieee80211, info); result != kOk) {
    APP_LOG_ERROR("Add PAccessNetworkInfo  IPV6 Error 0x%x", result);
  }
}
