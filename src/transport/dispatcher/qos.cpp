/*
 * Builds a marking in three levels, interface, flow and filter, where each level needs the one
 * before it. win32SetQos runs the steps in that order and RemoveMarking undoes them in reverse.
 * The interface and the flow are only remembered values here; sockets change only in Mark, which
 * runs when a filter is added and again, with 0, when it is deleted. All state is in plain globals
 * without a lock.
 */
#include "transport/dispatcher/qos.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/log.h"
#include "platform/os/address.h"
#include "platform/qos/interfaces.h"
#include "platform/util/number.h"
#include "platform/util/text.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/service_marks.h"

namespace {

// DSCP is a six-bit field, so 63 is its largest value.
constexpr uint32_t MAX_DSCP_VALUE = 63;
constexpr size_t MAX_IP_LENGTH = 128;
constexpr uint32_t MAX_PORT = 65535;
constexpr size_t kMaxFilters = 20;

struct Filter {
  zant::Protocol enProtocol;
  QosHostType enHostType;
  std::string strIp;
  uint32_t ulPort;
};

bool gInitialised;
std::optional<std::string> gInterface;
std::optional<uint32_t> gFlowDscp;
std::vector<Filter> g_stFilter;

// It returns kQosFailed from the function that uses it, so it fits only functions with a status
// result.
#define QOS_REQUIRE(condition, text) \
  do {                               \
    if (!(condition)) {              \
      APP_LOG_ERROR(text);           \
      return kQosFailed;             \
    }                                \
  } while (false)

// Sets the type of service on the socket that the filter names. False when there is none.
bool Mark(const Filter& filter, uint32_t dscp) {
  TptAddr address = {.enAddressType = SipHostType::Ipv4, .iPort = static_cast<int32_t>(filter.ulPort)};
  ZantSockAddr endPoint;
  if (!ZELM_Inet_Pton(OsIpFamily::V4, filter.strIp, address.aucIpAddr)) return false;
  TptDConvertTptDAddrtoZantAddr(address, endPoint);
  // A source filter gives its address in the first address slot of the lookup and null in the
  // second; a destination filter does the reverse.
  const bool isSource = filter.enHostType == QosHostType::Source;
  ZantLinkIdInfo link;
  // There is room for one link only, so one is asked for.
  uint32_t count = 1;
  const bool marked = SS_ZantGetLinkIdFromAddr(filter.enProtocol, isSource ? &endPoint : nullptr,
                                               isSource ? nullptr : &endPoint, &count, &link) == zant::kSuccess &&
                      tptd::SetTypeOfService(link.ulSocketId, dscp << tptd::kDscpShift) == zant::kSuccess;
  tptd::ForgetServiceMarks();  // The dispatcher sets its own value again at the socket's next send.
  return marked;
}

// The protocol is not compared, so a filter with the same host type, address and port counts as
// the same one even when its protocol differs.
auto qos_findFilter(QosHostType hostType, std::string_view ip, uint32_t port) {
  return std::ranges::find_if(g_stFilter, [&](const Filter& filter) {
    return filter.enHostType == hostType && filter.strIp == ip && filter.ulPort == port;
  });
}

// The socket may be gone by now, and its marking with it.
void qos_delFilter(std::vector<Filter>::iterator filter) {
  Mark(*filter, 0);
  // Erasing invalidates the iterator, which is why qos_delAllFilter asks for begin() again in each
  // round.
  g_stFilter.erase(filter);
  APP_LOG_DEBUG("qos_delFilter success !");
}

void qos_delAllFilter() {
  while (!g_stFilter.empty()) qos_delFilter(g_stFilter.begin());
}

// Filters go first because deleting them is what resets the sockets. Each step does nothing when
// its level is empty, so this also works on a half-built marking.
void RemoveMarking() {
  qos_delAllFilter();
  QOS_DestroyFlow();
  QOS_CloseInterface();
}

// Adding and deleting share these checks, so a delete also needs an open interface and a flow.
int32_t CheckFilter(QosHostType hostType, std::string_view ip, uint32_t port) {
  QOS_REQUIRE(gInitialised, "win32 qos not be initialized !");
  QOS_REQUIRE(gInterface && gFlowDscp, "(0 == g_clientHandle) || (0 == g_ifcHandle) || (0 == g_flowHandle)");
  QOS_REQUIRE(ip.size() <= MAX_IP_LENGTH, "(NULL == pcIP) || (strlen(pcIP) > MAX_IP_LENGTH) !");
  QOS_REQUIRE(hostType != QosHostType::Error, "hostType == QOS_HOST_TYPE_ERR !");
  QOS_REQUIRE(port <= MAX_PORT, "(port < MIN_PORT) || (port > MAX_PORT ) !");
  return kQosOk;
}

}  // namespace

int32_t win32SetQos(zant::Protocol protocol, QosHostType hostType, std::string_view ip, uint32_t port, uint32_t dscp) {
  QOS_Win32_Init();
  APP_LOG_DEBUG("win32SetQos %.*s:%u", TEXT_ARGS(ip), port);
  QOS_REQUIRE(hostType != QosHostType::Error, "host type not right !");
  // Up to here nothing of an earlier marking has changed, so a failure leaves it in place. From
  // the flow on, a failure removes the whole marking, the interface included.
  QOS_REQUIRE(QOS_OpenInterface(hostType, ip) == kQosOk, "QOS_OpenInterface fail");
  if (QOS_CreateFlow(dscp) != kQosOk) {
    APP_LOG_ERROR("qos_CreateFlow fail");
  } else if (QOS_AddFilter(protocol, hostType, ip, port) != kQosOk) {
    APP_LOG_ERROR("qos_AddFilter fail");
  } else {
    APP_LOG_DEBUG("win32SetQos success, protocol=%u, dscp=%u", Number(protocol), dscp);
    return kQosOk;
  }
  RemoveMarking();
  return kQosFailed;
}

int32_t QOS_Win32_Init() {
  if (gInitialised) {
    APP_LOG_DEBUG("win32 qos has been initialized !");
    return kQosOk;
  }
  gInitialised = true;
  APP_LOG_DEBUG("qos_registerClient success !");
  return kQosOk;
}

int32_t QOS_Win32_Uninit() {
  QOS_REQUIRE(gInitialised, "win32 qos not be initialized !");
  RemoveMarking();
  gInitialised = false;
  APP_LOG_DEBUG("qos_dereigstClient success !");
  return kQosOk;
}

int32_t QOS_OpenInterface(QosHostType hostType, std::string_view ip) {
  QOS_REQUIRE(gInitialised, "win32 qos not be initialized !");
  // A destination address belongs to no local interface, so it relies on the one that an earlier
  // source address opened.
  if (hostType == QosHostType::Destination) {
    QOS_REQUIRE(gInterface, "source host ip not specified, can't open interface !");
    APP_LOG_DEBUG("dest host ip, not need to open interface !");
    return kQosOk;
  }
  QOS_REQUIRE(ip.size() <= MAX_IP_LENGTH, "(NULL == pcIP) || (strlen(pcIP) > MAX_IP_LENGTH) !");
  const auto interfaces = QosEnumerateInterfaces();
  QOS_REQUIRE(interfaces, "TcEnumerateInterfaces fail, result");
  const auto match = std::ranges::find(*interfaces, ip, &QosInterfaceAddress::strAddress);
  QOS_REQUIRE(match != interfaces->end(), "Did not find the correct interface !");
  APP_LOG_DEBUG("get the correct interface !");
  APP_LOG_DEBUG("qos_CheckIsCorrectInterface success ! ");
  // The old marking is removed only once the new interface is found, so an unknown address does
  // not cost the caller the marking that works.
  if (gInterface) {
    APP_LOG_DEBUG("the interface has been opened, close it first !");
    RemoveMarking();
  }
  gInterface = match->strInterface;
  APP_LOG_DEBUG("qos_OpenInterface success !");
  return kQosOk;
}

void QOS_CloseInterface() {
  if (!gInterface) return;
  gInterface.reset();
  APP_LOG_DEBUG("qos_CloseInterface success !");
}

int32_t QOS_CreateFlow(uint32_t dscp) {
  QOS_REQUIRE(gInitialised, "win32 qos not be initialized !");
  QOS_REQUIRE(gInterface, "(0 == g_clientHandle) || (0 == g_ifcHandle)");
  QOS_REQUIRE(dscp <= MAX_DSCP_VALUE, "(qos < MIN_DSCP_VALUE) || (qos > MAX_DSCP_VALUE)");
  // The sockets of the old flow's filters still carry its value, so they are reset and the filters
  // deleted, even if the new value is the same. The caller must add its filters again.
  if (gFlowDscp) {
    APP_LOG_DEBUG("flow exists, destroy it first !");
    qos_delAllFilter();
    QOS_DestroyFlow();
  }
  gFlowDscp = dscp;
  APP_LOG_DEBUG("qos_CreateFlow success !");
  return kQosOk;
}

void QOS_DestroyFlow() {
  if (!gFlowDscp) return;
  gFlowDscp.reset();
  APP_LOG_DEBUG("qos_CloseFlow success !");
}

int32_t QOS_AddFilter(zant::Protocol protocol, QosHostType hostType, std::string_view ip, uint32_t port) {
  if (CheckFilter(hostType, ip, port) != kQosOk) return kQosFailed;
  // Replacing frees the old slot before the limit is checked. With 20 filters, adding one of them
  // again goes down to 19 and passes. If the marking then fails, the old filter is gone too.
  if (const auto same = qos_findFilter(hostType, ip, port); same != g_stFilter.end()) {
    APP_LOG_DEBUG("qos filter exist !");
    qos_delFilter(same);
  }
  if (g_stFilter.size() >= kMaxFilters) {
    APP_LOG_ERROR("filter handle beyond max content !");
    APP_LOG_ERROR("qos_saveFilter fail");
    return kQosFailed;
  }
  const Filter filter = {protocol, hostType, std::string(ip), port};
  // The filter is saved only after its socket took the value, so a failed one uses no slot.
  QOS_REQUIRE(Mark(filter, *gFlowDscp), "TcAddFilter fail, result");
  g_stFilter.push_back(filter);
  APP_LOG_DEBUG("qos_AddFilter success !");
  return kQosOk;
}

int32_t QOS_DelFilter(QosHostType hostType, std::string_view ip, uint32_t port) {
  if (CheckFilter(hostType, ip, port) != kQosOk) return kQosFailed;
  const auto filter = qos_findFilter(hostType, ip, port);
  // Erasing the end iterator would be undefined, so an unknown filter must stop here.
  QOS_REQUIRE(filter != g_stFilter.end(), "qos_findFilter fail !");
  qos_delFilter(filter);
  return kQosOk;
}
