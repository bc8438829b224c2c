/*
 * Turns one creation request into a listener, a client, a UDP socket or a server-connect link. The
 * public functions check the arguments, pack them into a Request and pass it to ZantClient,
 * ZantServer, ZantServerConnect or Restart. A new link is opened, wrapped in a NewLink, named, set
 * up and put into the address hash, in that order, and NewLink closes it again unless Keep is
 * reached. User callbacks run in the middle of this and may delete the link, so its life is
 * checked again after them. Server-connect links and restarted associations also hold a use of a
 * listener, taken by ClaimListener.
 */
#include "socket/link/create.h"

#include "platform/util/scope_guard.h"
#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/link/socket_layer.h"
#include "socket/link/teardown.h"
#include "socket/link/transitions.h"
#include "socket/sctp/options.h"
#include "socket/table/address_hash.h"
#include "socket/table/server_links.h"
#include "socket/table/socket_table.h"
#include "socket/tli/tli.h"

// The release of a record lowers the global counters that go with its protocol and its connect type. Each is therefore
// raised at the moment the record gets that field, which keeps them right however a creation ends.
namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSui";

// The pointers belong to the caller, and constness does not reach through them: helpers write the
// id, the stamp and the completed SCTP parameters straight into the caller's memory. A helper that
// needs other values works on its own copy.
struct Request {
  uint32_t ulSuAppId;
  uint32_t ulAppConnectId;
  Protocol enProtocol;
  uint8_t ucBlockFlag;
  const ZantSockAddr* psLocalAddr;
  const ZantSockAddr* psRemoteAddr;
  uint32_t ulVrfID;
  ZantSctpPara* pProPara;
  uint32_t* pulSocketId;
  uint32_t* pulLinkEstTime;

  // Indexes the user table without a check, so CheckUser must have passed before a request is
  // used.
  ZantAppUserInfo& User() const { return gpsZantDbAppUser[ulSuAppId]; }
  // Looks at the first local address alone and takes whatever is not IPv6 as IPv4. psLocalAddr
  // must be set by then, which is why ZantClient fills in the host's address before it opens a
  // socket.
  uint32_t Family() const {
    return psLocalAddr->sIpAddr[0].ulAddrType == kAddrTypeIpV6 ? net::kFamilyIpv6 : net::kFamilyIpv4;
  }
  uint32_t SocketType() const {
    if (enProtocol == Protocol::Sctp) return net::kSequencedPacket;
    return enProtocol == Protocol::Udp ? net::kDatagram : net::kStream;
  }
};

// Holds a new link's lock during its set-up, and closes the link unless it is kept or a callback has deleted it.
class NewLink {
 public:
  explicit NewLink(uint32_t id, const char* function = __builtin_FUNCTION())
      : id_(id), lock_(id, function), watch_(LinkAt(id)) {}
  NewLink(const NewLink&) = delete;
  NewLink& operator=(const NewLink&) = delete;

  // Runs on each early return of a creation. The body is executed before the members are
  // destroyed, so the close still happens under lock_. If a callback has deleted the link, the
  // record no longer stands for it and is left alone.
  ~NewLink() {
    if (kept_ || !watch_.IsAlive()) return;
    if (Close() != kSuccess) ZANT_ERROR(Error::CallFailed, "Call ZantSuCloseSocket Fail!ulSocketId:%u.", id_);
  }

  uint32_t Id() const { return id_; }
  ZantSocketInfo& operator*() const { return LinkAt(id_); }
  ZantSocketInfo* operator->() const { return &LinkAt(id_); }
  bool IsAlive() const { return watch_.IsAlive(); }

  uint32_t CheckAlive() const {
    return IsAlive() ? kSuccess : ZANT_FAIL(Error::InvalidRecord, "ZANT link(%u) is invalid!", id_);
  }

  // Returns kSuccess so that it can stand in a return statement. That expression is evaluated
  // before the destructor runs, which therefore finds kept_ set.
  uint32_t Keep() {
    kept_ = true;
    return kSuccess;
  }

 private:
  uint32_t Close() const {
    const KeepErrorCode cause;
    return ZantSuCloseSocket(id_);
  }

  // The order matters: members are initialised from top to bottom, so the watch starts under the
  // lock, and destroyed in reverse, so the lock goes after the watch.
  uint32_t id_;
  LinkLock lock_;
  LinkWatch watch_;
  bool kept_ = false;
};

// No link exists at this point, so the event carries kNone for its id and stamp, and the user
// knows the request by ulAppConnectId and the addresses. A callback that fails is counted and
// logged but changes nothing, as the creation has failed in either case.
void ReportNoResource(const Request& request) {
  uint32_t vrfId = request.ulVrfID;
  if (request.User().sCallBack.pfZantConnectEventIndCallBackFunc(
          request.ulAppConnectId, kNone, kNone, request.psLocalAddr, request.psRemoteAddr, request.enProtocol,
          LinkEvent::NoResource, 0, &vrfId) == kSuccess) {
    return;
  }
  ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
  ZANT_ERROR(Error::CallFailed, "Call ZantConnectEventIndExt Fail!ulSuAppId:%u ulAppConnectID:%u ulTlProtocolType:%u.",
             request.ulSuAppId, request.ulAppConnectId, request.enProtocol);
}

uint32_t OpenSocket(const Request& request, uint32_t& id) {
  const uint32_t result = ZantSocket(request.ulSuAppId, request.Family(), request.SocketType(), request.enProtocol, id);
  if (result == kNoFreeRecord) ReportNoResource(request);
  return result;
}

// Must come before LetUserSetOptions, which passes the stamp on from the record. The check is
// first because ZantSocket drops its lock on return, and the record was unlocked until NewLink
// took it.
uint32_t Name(const NewLink& link, const Request& request) {
  SIP_TRY(link.CheckAlive());
  link->ucJudgeEstTime = request.User().ucJudgeEstTime;
  link->ucJudgeAppConnId = request.User().ucJudgeAppConnId;
  link->ucDynOrStaBufMode = request.User().ucDynOrStaBufMode;
  link->ulLinkEstTime = Now();
  link->ulAppConnectId = request.ulAppConnectId;
  link->ucUserAssignAppConnectId = request.ulAppConnectId != kNone;
  link->ulVrfID = request.ulVrfID;
  *request.pulLinkEstTime = link->ulLinkEstTime;
  return kSuccess;
}

// Runs when the socket is open and named but not yet bound, so the callback can set options that
// have to precede a bind. A return of kSuccess is not enough: if the callback has deleted the link
// the result is false too, though that is not counted as a failed callback.
bool LetUserSetOptions(const NewLink& link, const Request& request, uint8_t serverFlag) {
  uint32_t vrfId = request.ulVrfID;
  const uint32_t result = request.User().sCallBack.pfZantSetConnOptAfterCreateSockCallBackFunc(
      request.ulAppConnectId, link.Id(), link->ulLinkEstTime, serverFlag, request.enProtocol, &vrfId);
  if (result != kSuccess) ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
  return result == kSuccess && link.IsAlive();
}

// What the caller leaves open is taken from the user's parameters, and written back into the caller's record.
ZantSctpPara StreamParameters(const Request& request) {
  const GlobalLock lock;
  const ZantSctpPara& defaults = request.User().sSctpPara;
  if (request.pProPara == nullptr) return defaults;
  ZantSctpPara& given = *request.pProPara;
  // Each field is judged by itself. If only usNumInStreams fails IsStreamCount, the link gets the
  // user's default for it and the caller's own values for the other two, and the caller finds that
  // default in its record afterwards.
  if (given.ulPayloadProtoId == kNone) given.ulPayloadProtoId = defaults.ulPayloadProtoId;
  if (!IsStreamCount(given.usNumInStreams)) given.usNumInStreams = defaults.usNumInStreams;
  if (!IsStreamCount(given.usNumOutStreams)) given.usNumOutStreams = defaults.usNumOutStreams;
  return given;
}

// Has to come before a connect, since ConnectAssociation reads the block flag and the stream
// counts from the link. For SCTP the flag is just stored and goes along with the later transport
// calls; a TCP or UDP socket is switched at once through SetBlocking.
uint32_t ConfigureTransport(const NewLink& link, const Request& request) {
  link->ucBlockFlag = request.ucBlockFlag;
  if (request.enProtocol == Protocol::Sctp) {
    if (ZantSetSctpSockPara(link.Id(), StreamParameters(request)) == kSuccess) return kSuccess;
    return ZANT_FAIL(Error::CallFailed, "Call ZantSetSctpSockPara Fail!ulSocketId=%u, pSctpPara=%p.", link.Id(),
                     request.pProPara);
  }
  if (SetBlocking(link.Id(), request.ucBlockFlag) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantIoctlSocket Fail!ulSocketId=%u, FIONBIO=%u, ulTmpPara=%u.", link.Id(),
                   net::kSetNonBlocking, !request.ucBlockFlag);
}

// Passing the threshold is a warning and does not stop the creation. The result tells something
// else: whether the link is still alive after the report.
uint32_t WarnAtThreshold(const NewLink& link, const Request& request) {
  if (IsOverLinkThreshold(request.User())) ReportEvent(*link, LinkEvent::ResourceOverThreshold);
  return link.CheckAlive();
}

// Takes the addresses from the link and not from the request, because they can differ. A TCP
// client bound to port 0 gets its real port in ConnectSocket, say 40000, and must be hashed under
// that one, so clients are added after the connect.
uint32_t AddToHash(const NewLink& link) {
  const ZantSockAddr* remote = link->ucRemoteAddrIsValid ? &link->sRemoteAddr : nullptr;
  return ZantDbHashAddIdx(link->ulTlProtocolType, link.Id(), link->sLocalAddr, remote, link->ulVrfID);
}

uint32_t FindListener(const Request& request) {
  uint32_t id = kNone;
  ZantDbGetServerIdFromAddr(request.enProtocol, *request.psLocalAddr, request.ulVrfID, id);
  return id;
}

// The listener on the request's local end point, locked, if there is one.
class FoundListener {
 public:
  // Searches twice. The first search tells which record to lock; the second, under that lock,
  // confirms that it is still the listener. If record 12 is closed and reused for another end
  // point in between, the second search does not return 12 and the object counts as empty.
  explicit FoundListener(const Request& request, const char* function = __builtin_FUNCTION())
      : id_(FindListener(request)), lock_(id_, function), found_(id_ != kNone && FindListener(request) == id_) {}

  explicit operator bool() const { return found_; }
  ZantSocketInfo& operator*() const { return LinkAt(id_); }
  ZantSocketInfo* operator->() const { return &LinkAt(id_); }

 private:
  // found_ has to stay below lock_, because its initialiser repeats the search under the lock.
  uint32_t id_;
  LinkLock lock_;
  bool found_;
};

// An unnamed listener takes the name of the request; a named one accepts that name alone. With
// name 5 on the listener, a request for 5 succeeds, while 6 and kNone are both refused. The
// request's block flag and SCTP parameters are not applied to a listener that is already there.
uint32_t ReuseListener(ZantSocketInfo& listener, const Request& request) {
  if (listener.ulState != LinkState::Listening) {
    return ZANT_FAIL(Error::Abnormal, "Server abnormal!psSock->ucIsValid:%d;psSock->ulSocketId:%u;psSock->ulState:%u.",
                     listener.ucIsValid, listener.ulSocketId, listener.ulState);
  }
  if (listener.ulAppConnectId != kNone && listener.ulAppConnectId != request.ulAppConnectId) {
    return ZANT_FAIL(Error::Abnormal,
                     "AppConnectId is not same!psSock->ulAppConnectId:%u;ulAppConnectID:%u;ulSocketId:%u.",
                     listener.ulAppConnectId, request.ulAppConnectId, listener.ulSocketId);
  }
  listener.ulAppConnectId = request.ulAppConnectId;
  listener.ucUserAssignAppConnectId = request.ulAppConnectId != kNone;
  // A listener that ClaimListener made has type ServerConnect until a user asks for it here.
  // StartListening has counted it in ServerNum for either type, so the counter is left as it is.
  listener.ucConnectType = ConnectType::Server;
  *request.pulSocketId = listener.ulSocketId;
  *request.pulLinkEstTime = listener.ulLinkEstTime;
  return kSuccess;
}

// The connect type has to wait until the end because ZantListen refuses a link whose ucConnectType
// is not None. ServerNum goes up together with the type, so a failure before that point leaves
// both untouched. The backlog is read after the callback and so includes a value set there.
uint32_t StartListening(const NewLink& link, const Request& request, ConnectType type) {
  const ZantSockAddr& local = *request.psLocalAddr;
  if (!LetUserSetOptions(link, request, ZANT_LINK_CONFIG_SERVER)) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantSetConnOptAfterCreateSock fail!ulSuAppId:%u ulAppConnectID:%u ulSocketId:%u "
                     "ulTlProtocolType:%u ulVrfID:%u.",
                     request.ulSuAppId, request.ulAppConnectId, link.Id(), request.enProtocol, request.ulVrfID);
  }
  if (ZantBind(link.Id(), local) != kSuccess) {
    return ZANT_FAIL(
        Error::CallFailed,
        "Call ZantBind Fail!ulSocketId:%u, ucAddrNum %d, ulAddrType %u, LocalIp 0x%x, Port %u, ulVrfID(%u) ", link.Id(),
        local.ucIpAddrNum, local.sIpAddr[0].ulAddrType, local.sIpAddr[0].ulIpV6Addr[0], local.usPort, request.ulVrfID);
  }
  SIP_TRY(ZantListen(link.Id(), link->ulLsnBacklog));
  SIP_TRY(ConfigureTransport(link, request));
  link->ucConnectType = type;
  ZantStatGlobalInfoInc(GlobalStat::ServerNum);
  return kSuccess;
}

// A listener of type ServerConnect is made for a link that the caller is about to add, and starts with that link's use.
uint32_t MakeListener(const Request& request, ConnectType type) {
  if (request.psLocalAddr->usPort == 0) {
    return ZANT_FAIL(Error::NullPointer,
                     "psLocalAddr->usPort==0 is not supported for ZANT_LINK_CONFIG_SERVER connections  "
                     "ulSuAppId = %u, ulAppConnectID = %u",
                     request.ulSuAppId, request.ulAppConnectId);
  }
  uint32_t id = kNone;
  if (OpenSocket(request, id) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantSocket fail!Server abnormal!ulSuAppId:%u lAf:%u lType:%u lProtocol:%u ulSocketId:%u.",
                     request.ulSuAppId, request.Family(), request.SocketType(), request.enProtocol, id);
  }
  NewLink link(id);
  *request.pulSocketId = id;
  SIP_TRY(Name(link, request));
  SIP_TRY(StartListening(link, request, type));
  SIP_TRY(WarnAtThreshold(link, request));
  if (AddToHash(link) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantDbHashAddIdx Fail!ulTlProtocolType:%u; ulSocketId:%u; psLocalAddr:%p; ulVrfID(%u).",
                     request.enProtocol, id, request.psLocalAddr, request.ulVrfID);
  }
  // Counted after the last step that can fail and still under the link's lock, so a listener that
  // did not come up has no use to give back.
  if (type == ConnectType::ServerConnect) ZantDbIncreaseServerIdUsed(id);
  return link.Keep();
}

uint32_t ZantServer(const Request& request) {
  if (request.psLocalAddr == nullptr) {
    return ZANT_FAIL(Error::BadInput,
                     "psLocalAddr(%p) or pulSocketId(%p) or pulLinkEstTime(%p) is NULL! SuAppId %u TlType %u Block %d.",
                     request.psLocalAddr, request.pulSocketId, request.pulLinkEstTime, request.ulSuAppId,
                     request.enProtocol, request.ucBlockFlag);
  }
  // The object lives as long as the if statement, so the listener stays locked until ReuseListener
  // has finished, and the lock is gone before MakeListener starts.
  if (const FoundListener listener(request); listener) return ReuseListener(*listener, request);
  return MakeListener(request, ConnectType::Server);
}

// Takes one use of the listener on the request's local end point, and makes the listener first if there is none.
uint32_t ClaimListener(const Request& request, uint32_t& listenerId) {
  if (const FoundListener listener(request); listener) {
    listenerId = listener->ulSocketId;
    if (listener->ulState != LinkState::Listening) {
      return ZANT_FAIL(Error::Abnormal, "ulServerId:%u;psSock->ucIsValid:%d;psSock->ulSocketId:%u;psSock->ulState:%u.",
                       listenerId, listener->ucIsValid, listener->ulSocketId, listener->ulState);
    }
    ZantDbIncreaseServerIdUsed(listenerId);
    return kSuccess;
  }

  uint32_t stamp = kNone;
  // The listener gets a request of its own. It has no name, so a later ZantServer call can still
  // give it one; and its id and stamp go to listenerId and a throwaway variable, so that they do
  // not overwrite what the caller is to receive for the link itself.
  Request listening = request;
  listening.ulAppConnectId = kNone;
  listening.psRemoteAddr = nullptr;
  listening.pulSocketId = &listenerId;
  listening.pulLinkEstTime = &stamp;
  if (MakeListener(listening, ConnectType::ServerConnect) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantServer Fail!ulSuAppId=%u; ulTlProtocolType=%u; ucBlockFlag=%d; psLocalAddr=%p; "
                   "pProPara=%p; ulServerId=%u, ulVrfID=%u.",
                   request.ulSuAppId, request.enProtocol, request.ucBlockFlag, request.psLocalAddr, request.pProPara,
                   listenerId, request.ulVrfID);
}

uint32_t AddServerConnect(const Request& request, uint32_t listenerId, uint32_t& id) {
  const uint32_t result = ZantDbAddServerConnect(request.ulSuAppId, request.Family(), request.SocketType(),
                                                 request.enProtocol, request.ucBlockFlag, *request.psLocalAddr,
                                                 *request.psRemoteAddr, listenerId, request.ulVrfID, id);
  if (result == kSuccess) return kSuccess;
  if (result == kNoFreeRecord) ReportNoResource(request);
  return ZANT_FAIL(Error::BadInput,
                   "Call ZantDbAddServerConnect Fail!ulSuAppId:%u; lAf:%u; lType:%u; lProtocol:%u; ucBlockFlag:%u; "
                   "psLocalAddr:%p; psRemoteAddr:%p; ulServerId:%u; ulSocketId:%u; ulVrfID:%u.",
                   request.ulSuAppId, request.Family(), request.SocketType(), request.enProtocol, request.ucBlockFlag,
                   request.psLocalAddr, request.psRemoteAddr, listenerId, id, request.ulVrfID);
}

// The link waits for a given peer, so it is neither bound nor connected here. The listener is
// claimed first because the new record is made with its id.
uint32_t ZantServerConnect(const Request& request) {
  if (request.psLocalAddr == nullptr) {
    return ZANT_FAIL(Error::BadInput,
                     "Maybe input NULL pointer!psLocalAddr=%p, psRemoteAddr=%p, pulSocketId=%p, pulLinkEstTime=%p.",
                     request.psLocalAddr, request.psRemoteAddr, request.pulSocketId, request.pulLinkEstTime);
  }
  uint32_t listenerId = kNone;
  SIP_TRY(ClaimListener(request, listenerId));
  // If AddServerConnect fails there is no link to answer for the use that ClaimListener took, so
  // the guard gives it back.
  ScopeGuard releaseListener([listenerId] {
    const KeepErrorCode cause;
    ReleaseListener(listenerId);
  });
  uint32_t id = kNone;
  SIP_TRY(AddServerConnect(request, listenerId, id));

  NewLink link(id);
  *request.pulSocketId = id;
  // Both calls fail for one reason only, a link that is no longer alive, so there is nothing left
  // to close.
  if (Name(link, request) != kSuccess || WarnAtThreshold(link, request) != kSuccess) {
    releaseListener.Dismiss();  // The link's deletion has done that.
    return kFailure;
  }
  if (AddToHash(link) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantDbHashAddIdx Fail!ulTlProtocolType:%u;ulSocketId:%u; psLocalAddr:%p; psRemoteAddr:%p; "
                     "ulVrfID(%u).",
                     request.enProtocol, id, request.psLocalAddr, request.psRemoteAddr, request.ulVrfID);
  }
  releaseListener.Dismiss();
  return link.Keep();
}

// The check depends on the protocol: UDP is checked unless the option turns that off, TCP only
// with VRF support, and SCTP not at all. The TCP branch dereferences psRemoteAddr, so it relies on
// ZantClient having refused a null one; for UDP the pointer is passed on as it is.
uint32_t RefuseDuplicateClient(const Request& request) {
  if (request.enProtocol == Protocol::Udp && !Options().ucConfigUdpIgnoreDetectDuplicateConnCheck) {
    return ZantDbCheckUDPLinkValid(*request.psLocalAddr, request.psRemoteAddr);
  }
  if (request.enProtocol == Protocol::Tcp && Options().ucSupportVrf &&
      !ZantValidateClientSock(request.enProtocol, *request.psLocalAddr, *request.psRemoteAddr, request.ulVrfID)) {
    return ZANT_FAIL(
        Error::DuplicateClient,
        "Duplicate Client socket found with an existing socket psLocalAddr(%p), psRemoteAddr(%p), ulVrfID(%u)",
        request.psLocalAddr, request.psRemoteAddr, request.ulVrfID);
  }
  return kSuccess;
}

// Buffers are allocated before the bind because ZantBind makes a UDP link Connected and puts it on
// the connected list at once. For a UDP link without a peer the receive mode is set after the
// callback, so it overrides the callback's choice.
uint32_t BindClient(const NewLink& link, const Request& request) {
  if (!LetUserSetOptions(link, request, ZANT_LINK_CONFIG_CLIENT)) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantSetConnOptAfterCreateSock Fail!ulSuAppId:%u; ulAppConnectID:%u; ulSocketId:%u; "
                     "ulTlProtocolType:%u; ulVrfID:%u.",
                     request.ulSuAppId, request.ulAppConnectId, link.Id(), request.enProtocol, request.ulVrfID);
  }
  // Only a pull can tell the user who sent a datagram.
  if (request.psRemoteAddr == nullptr) link->ucRecvRepMode = RecvMode::DataIndication;
  if (ZantAllocMemForNewSocket(request.ulSuAppId, link.Id()) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantAllocMemForNewSocket Fail! ulSuAppId(%u), ulSocketId(%u).",
                     request.ulSuAppId, link.Id());
  }
  if (ZantBind(link.Id(), *request.psLocalAddr) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantBind Fail!ulSocketId:%u, psLocalAddr:%p, ulVrfID:%u.", link.Id(),
                     request.psLocalAddr, request.ulVrfID);
  }
  return ConfigureTransport(link, request);
}

// A null peer gets this far for UDP only; no connect takes place then, so the link is marked up
// and typed here. For TCP and SCTP, success means that the connect is under way, with the link in
// state Connecting.
uint32_t ConnectClient(const NewLink& link, const Request& request) {
  if (request.psRemoteAddr == nullptr) {
    MarkLinkUp(*link);
    link->ucConnectType = ConnectType::Client;
  } else if (ZantConnect(link.Id(), *request.psRemoteAddr) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantConnect Fail!ulSocketId:%u,psRemoteAddr:%p, ulVrfID:%u.", link.Id(),
                     request.psRemoteAddr, request.ulVrfID);
  }
  ZantStatGlobalInfoInc(GlobalStat::ClientNum);
  return kSuccess;
}

// Takes the request by value because it may point psLocalAddr at a variable of its own, and the
// caller's request must not be left with that pointer.
uint32_t ZantClient(Request request) {
  if ((request.psRemoteAddr == nullptr && request.enProtocol != Protocol::Udp) ||
      (request.psLocalAddr == nullptr && request.enProtocol == Protocol::Sctp)) {
    return ZANT_FAIL(
        Error::BadInput,
        "Maybe input null pointer!psRemoteAddr=%p, ulTlProtocolType=%u, pulSocketId=%p, pulLinkEstTime=%p.",
        request.psRemoteAddr, request.enProtocol, request.pulSocketId, request.pulLinkEstTime);
  }
  ZantSockAddr hostAddress;
  if (request.psLocalAddr == nullptr) {
    if (ZantTliGetLocalIpAddr(hostAddress) != kSuccess) {
      return ZANT_FAIL(Error::CallFailed, "Call ZantTliGetLocalIpAddr Fail! &sLocalAddr(%p).", &hostAddress);
    }
    hostAddress.ucIpAddrNum = 1;  // A TCP or UDP socket is bound to one address.
    request.psLocalAddr = &hostAddress;
  }
  SIP_TRY(RefuseDuplicateClient(request));

  uint32_t id = kNone;
  if (OpenSocket(request, id) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantSocket Fail!ulSuAppId=%u;lAf=%u;lType=%u;lProtocol=%u;ulSocketId=%u",
                     request.ulSuAppId, request.Family(), request.SocketType(), request.enProtocol, id);
  }
  NewLink link(id);
  SIP_TRY(Name(link, request));
  SIP_TRY(BindClient(link, request));
  *request.pulSocketId = id;
  // The caller has the id before the connect starts, since events for the link can arrive before
  // this function returns.
  SIP_TRY(ConnectClient(link, request));
  SIP_TRY(WarnAtThreshold(link, request));
  if (AddToHash(link) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantDbHashAddIdx Fail! ulTlProtocolType:%u; ulSocketId:%u; psLocalAddr:%p; psRemoteAddr:%p; "
                     "ulVrfID(%u).",
                     request.enProtocol, id, request.psLocalAddr, request.psRemoteAddr, request.ulVrfID);
  }
  return link.Keep();
}

uint32_t CheckUser(uint32_t userId, Error code) {
  if (ZantDbGetAppUserInfo(userId) != nullptr) return kSuccess;
  return ZANT_FAIL(code, "ulSuAppId(%u),ZANT_MAX_APP_USER_NUM(%u)", userId, MaxUserNum());
}

uint32_t CheckRestart(const Request& request) {
  if (!IsInitialised()) return ZANT_FAIL(Error::Registration, "Zant Init uncomplete!");
  SIP_TRY(CheckUser(request.ulSuAppId, Error::BadInput));
  if (request.enProtocol != Protocol::Sctp) {
    return ZANT_FAIL(Error::BadInput, "ulSuAppId %u, ulTlProtocelType(%u)", request.ulSuAppId, request.enProtocol);
  }
  if (request.psLocalAddr == nullptr || request.psRemoteAddr == nullptr || request.pulSocketId == nullptr ||
      request.pulLinkEstTime == nullptr) {
    return ZANT_FAIL(Error::BadInput,
                     "Maybe input NULL pointer!psLocalAddr=%p, psRemoteAddr=%p, pulSocketId=%p, pulLinkEstTime=%p.",
                     request.psLocalAddr, request.psRemoteAddr, request.pulSocketId, request.pulLinkEstTime);
  }
  *request.pulSocketId = kNone;
  if (request.ucBlockFlag <= 1) return kSuccess;
  return ZANT_FAIL(Error::BadInput, "ucBlockFlag %d is error! SuAppId %u TlType %u", request.ucBlockFlag,
                   request.ulSuAppId, request.enProtocol);
}

// Connects from this side, and then hangs the association on a listener as if the peer had connected.
uint32_t Restart(const Request& request, ConnectType type) {
  const ZantSockAddr& local = *request.psLocalAddr;
  const ZantSockAddr& remote = *request.psRemoteAddr;
  // ZantClient writes the id before it connects, and later steps here can fail as well, so the id
  // is wiped on those paths. Being declared before `link`, the guard runs after the link has been
  // closed.
  ScopeGuard forgetId([&request] { *request.pulSocketId = kNone; });
  if (ZantClient(request) != kSuccess) {
    return ZANT_FAIL(
        Error::BadInput,
        "Restart error! ulSuAppId %u,ulAppConnectId %u, LocalIP(0x%x) srcPort(%d),RemoteIp(0x%x) dstPort(%d)",
        request.ulSuAppId, request.ulAppConnectId, local.sIpAddr[0].ulIpV6Addr[0], local.usPort,
        remote.sIpAddr[0].ulIpV6Addr[0], remote.usPort);
  }
  NewLink link(*request.pulSocketId);
  uint32_t listenerId = kNone;
  SIP_TRY(ClaimListener(request, listenerId));
  // Making a listener runs the user's callback, which may delete this link. The link is not tied
  // to the listener yet, so its deletion has not given the use back, and that is done here.
  if (link.CheckAlive() != kSuccess) {
    ReleaseListener(listenerId);
    return kFailure;
  }

  // ZantClient counted the link as a client. The release of the record goes by the new type, so
  // the counts move with it: for type Server, ClientNum might go from 5 to 4 and SrvAcceptNum from
  // 2 to 3.
  ZantStatGlobalInfoDec(GlobalStat::ClientNum);
  ZantStatGlobalInfoInc(type == ConnectType::Server ? GlobalStat::SrvAcceptNum : GlobalStat::SrvConnNum);
  link->ucConnectType = type;
  link->ulListenId = listenerId;
  link->ucCountedOnListener = type == ConnectType::Server;
  link->ulState = LinkState::Connecting;
  forgetId.Dismiss();
  return link.Keep();
}

}  // namespace

uint32_t ZantCreatConnect(uint32_t ulSuAppId, uint32_t ulAppConnectId, uint8_t ucServerClientFlag,
                          Protocol ulTlProtocolType, uint8_t ucBlockFlag, const ZantSockAddr* psLocalAddr,
                          const ZantSockAddr* psRemoteAddr, ZantSctpPara* pProPara, uint32_t* pulSocketId,
                          uint32_t* pulLinkEstTime, const void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(
      Sui,
      "Entry ZantCreatConnect.ulSuAppId=%u, ulAppConnectId=%u, ucServerClientFlag=%d, ulTlProtocolType=%u, "
      "ucBlockFlag=%d, psLocalAddr=%p, psRemoteAddr=%p, pProPara=%p, pulSocketId=%p, pulLinkEstTime=%p, pvPara=%p.",
      ulSuAppId, ulAppConnectId, ucServerClientFlag, ulTlProtocolType, ucBlockFlag, psLocalAddr, psRemoteAddr, pProPara,
      pulSocketId, pulLinkEstTime, pvPara);
  SIP_TRY(CheckUser(ulSuAppId, Error::BadUserId));
  if (!IsKnown(ulTlProtocolType)) {
    return ZANT_FAIL(Error::BadProtocol, "ulTlProtocolType(%u) is invalid.", ulTlProtocolType);
  }
  if (ucBlockFlag > 1) return ZANT_FAIL(Error::BadBlockFlag, "ucBlockFlag(%d) is invalid.", ucBlockFlag);
  if (pulSocketId == nullptr || pulLinkEstTime == nullptr) {
    return ZANT_FAIL(Error::NullPointer, "Pointer Is Null!pProPara = %p, pulSocketId = %p, pulLinkEstTime = %p",
                     pProPara, pulSocketId, pulLinkEstTime);
  }
  *pulSocketId = kNone;
  // Without VRF support pvPara is not read at all: a pointer to 3 then gives kNone, the same as a
  // null pointer.
  const uint32_t vrfId = Options().ucSupportVrf && pvPara != nullptr ? *static_cast<const uint32_t*>(pvPara) : kNone;
  const Request request = {ulSuAppId,    ulAppConnectId, ulTlProtocolType, ucBlockFlag, psLocalAddr,
                           psRemoteAddr, vrfId,          pProPara,         pulSocketId, pulLinkEstTime};

  // Comes before the flag is looked at, so for UDP even an unknown flag value makes no difference.
  if (ulTlProtocolType == Protocol::Udp) return ZantClient(request);
  if (ucServerClientFlag == ZANT_LINK_CONFIG_SERVER) {
    return psRemoteAddr == nullptr ? ZantServer(request) : ZantServerConnect(request);
  }
  if (ucServerClientFlag != ZANT_LINK_CONFIG_CLIENT) {
    return ZANT_FAIL(Error::BadInput, "ucServerClientFlag %d is error! SuAppId %u TlType %u ucBlockFlag %d",
                     ucServerClientFlag, ulSuAppId, ulTlProtocolType, ucBlockFlag);
  }
  SIP_TRY(ZantClient(request));
  ZantStatGlobalInfoInc(ulTlProtocolType == Protocol::Tcp ? GlobalStat::TcpCltConnNum : GlobalStat::SctpCltConnNum);
  return kSuccess;
}

uint32_t ZantAcceptedSocketRestart(uint32_t ulSuAppId, uint32_t ulAppConnectId, Protocol ulTlProtocolType,
                                   uint8_t ucBlockFlag, const ZantSockAddr* psLocalAddr,
                                   const ZantSockAddr* psRemoteAddr, ZantSctpPara* pProPara, uint32_t* pulSocketId,
                                   uint32_t* pulLinkEstTime) {
  const Request request = {ulSuAppId,    ulAppConnectId, ulTlProtocolType, ucBlockFlag, psLocalAddr,
                           psRemoteAddr, kNone,          pProPara,         pulSocketId, pulLinkEstTime};
  SIP_TRY(CheckRestart(request));
  // An accepted link presupposes a listener, so one must exist already. The answer is not
  // protected by a lock: Restart searches again, and ClaimListener makes a new listener if this
  // one has gone meanwhile.
  if (FindListener(request) == kNone) {
    return ZANT_FAIL(Error::BadInput, "ulSuAppId %u, IP(ox%x) port(%d) ulTlProtocolType(%u)", ulSuAppId,
                     psLocalAddr->sIpAddr[0].ulIpV6Addr[0], psLocalAddr->usPort, ulTlProtocolType);
  }
  return Restart(request, ConnectType::Server);
}

uint32_t ZantServerConnectRestart(uint32_t ulSuAppId, uint32_t ulAppConnectId, Protocol ulTlProtocolType,
                                  uint8_t ucBlockFlag, const ZantSockAddr* psLocalAddr,
                                  const ZantSockAddr* psRemoteAddr, ZantSctpPara* pProPara, uint32_t* pulSocketId,
                                  uint32_t* pulLinkEstTime) {
  const Request request = {ulSuAppId,    ulAppConnectId, ulTlProtocolType, ucBlockFlag, psLocalAddr,
                           psRemoteAddr, kNone,          pProPara,         pulSocketId, pulLinkEstTime};
  SIP_TRY(CheckRestart(request));
  return Restart(request, ConnectType::ServerConnect);
}
