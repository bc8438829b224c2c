// The transport dispatcher: the thread that does every send and all link bookkeeping, its configuration, and the
// functions that other layers register with it. These are for the host's thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "message/model/sdu.h"
#include "transport/dispatcher/link_event.h"

constexpr uint32_t kTptDThreadFailed = 15;

// The most local servers there can be.
struct SipTptDMandCfg {
  uint32_t ulUdpSrvAddrNum;  // At most 1024.
  uint32_t ulTcpSrvAddrNum;  // TCP and TLS together.
};

// The local addresses to listen on.
struct SipTptDOptCfg {
  std::vector<TptAddr> pstUdpSrvAddr;
  std::vector<TptAddr> pstTcpSrvAddr;  // The protocol of each is TCP or TLS.

  bool Fits(const SipTptDMandCfg& limits) const {
    return pstUdpSrvAddr.size() <= limits.ulUdpSrvAddrNum && pstTcpSrvAddr.size() <= limits.ulTcpSrvAddrNum;
  }
};

uint32_t SipTptDCfgMandParam(const SipTptDMandCfg& config);
uint32_t SipTptDCfgOptParam(const SipTptDOptCfg& config);
const SipTptDMandCfg& SipTptDGetMandCfg();
// Null until it has been configured.
const SipTptDOptCfg* SipTptDGetOptCfg();

// The phases in which the dispatcher and its glue have work; they ignore the others.
constexpr uint32_t kSipTptDPhaseMemory = 2;
constexpr uint32_t kSipTptDPhaseThread = 5;
constexpr uint32_t kSipTptDPhaseServers = 6;

uint32_t SipTptDInit(uint32_t phase);
// The first step of any shut-down: joins the tick, receive and dispatcher threads, and drops what was queued.
void SipTptDStopThreads();
uint32_t SipTptDDeInit();

// What the dispatcher needs of the link manager.
struct SipTptDHllmFns {
  uint32_t (*pfnGetLinkId)(uint32_t appConnId, uint32_t linkTimeStamp);
  void (*pfnUpdateKeepAliveTimer)(uint32_t appConnId);
  void (*pfnUpdateConnectPersistentTimer)(uint32_t appConnId);
  uint32_t (*pfnConnectEventInd)(TptDConnEvent& event, SipHllmEvent code);
  void (*pfnOnLinkReUsed)(uint32_t appConnId, uint32_t linkTimeStamp);
};

// What a received text is.
enum class SipTptDArrival : uint8_t {
  Message = 0,
  // The whole header lines that a link holds of a message too large for it, and an empty line: only to be answered.
  HeadOfTooLarge = 1,
};

// Takes one received message, on the thread that read it.
using SipTptDMsgRecvdFn = void (*)(std::string_view text, const TptAddr& local, const TptAddr& remote,
                                   uint32_t appConnId, uint32_t linkTimeStamp, const SipCompInfo& compression,
                                   SipTptDArrival arrival);
// A UDP server had to move; `serverIndex` is its place in the configured list.
using SipTptDPortChangedFn = uint32_t (*)(uint32_t serverIndex, uint16_t newPort);
using SipTptDRecvFailFn = uint32_t (*)();
using SipTptDTrustAddrFn = bool (*)(const TptAddr& address);
// Sees links come up, fail and go down, on the dispatcher's thread.
using SipTptDDebugEventFn = void (*)(zant::LinkEvent event, const TptAddr& local, const TptAddr& remote);

// Traffic is taken from the link manager's registration until the threads stop. All refuse a null function.
uint32_t SipTptDRegHllmFn(const SipTptDHllmFns& table);
uint32_t SipTptDRegHiIntf(SipTptDMsgRecvdFn function);
uint32_t SipTptDSipPortChangedIntf(SipTptDPortChangedFn function);
uint32_t SipTptDRegDebugSendIntf(SipTptDDebugEventFn function);
// These two are only stored.
uint32_t SipTptDSocketRecvFailCallBackIntf(SipTptDRecvFailFn function);
uint32_t SipTptDRegTrustAddrFn(SipTptDTrustAddrFn function);

// Of the latest send failure that was reported to the transport layer.
TptDFailClass SipTptDGetLastSendFailReason();
