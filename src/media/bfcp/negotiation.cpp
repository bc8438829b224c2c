#include "media/bfcp/negotiation.h"

#include <algorithm>

#include "media/bfcp/module.h"
#include "media/capability/address.h"
#include "platform/util/text.h"

using media::Context;

namespace {

constexpr uint32_t kLocalFloorId = 2;
constexpr uint32_t kLocalConfId = 2;

void sipchanGetBFCPFingerPrint(SipBfcpParam& param) {
  const SipChanContext& context = Context();
  if (param.ulTransType != SIP_E_BFCP_TCP_TLS || !context.bBfcpTlsUsable) {
    APP_LOG_DEBUG("no tls trans type:%u, or bfcp over tls is not enable:%u", param.ulTransType, context.bBfcpTlsUsable);
    param.aszFingerprint[0] = '\0';
  } else if (param.ulSetup == SIP_E_SETUP_ACTIVE || param.ulSetup == SIP_E_SETUP_ACTPASS) {
    CopyText(param.aszFingerprint, TextOf(context.szBfcpTlsStr1));
  } else if (param.ulSetup == SIP_E_SETUP_PASSIVE) {
    CopyText(param.aszFingerprint, TextOf(context.szBfcpTlsStr2));
  } else {
    APP_LOG_ERROR("tls setup error:%u", param.ulSetup);
  }
}

void FillLocalRecord(const SipChanSession& session, uint32_t transport, SipBfcpParam& local) {
  local.ulUserId = std::max<uint16_t>(static_cast<uint16_t>(session.ulUserId), 1);
  local.ulFloorId = kLocalFloorId;
  local.ulConfId = kLocalConfId;
  local.ulStreamId = session.stLocalCap.astChanInfo[SIP_E_CHAN_AUX].ulStreamId;
  local.ulConnection = SIP_E_CONNECTION_NEW;
  local.ulTransType = transport;
  local.ulFloorCtrl = Context().stBfcpCfg.ulFloorCtrl;
  local.ulSetup = Context().stBfcpCfg.ulSetup;
  local.usPort = session.usLocalBfcpPort;
  local.stAddr = session.stBfcpLocalAddr;
  local.bHasOwnAddr = local.stAddr.enVersion != SIP_E_MEDIA_IP_NONE &&
                      !media::IsSameAddress(local.stAddr, session.stLocalCap.stSessionInfo.stAddr);
}

uint32_t sipchanAnswerFloorCtrl(uint32_t remote, uint32_t local) {
  const bool client =
      remote == SIP_E_BFCP_ROLE_SERVER || (remote == SIP_E_BFCP_ROLE_BOTH && local == SIP_E_BFCP_ROLE_CLIENT);
  return client ? SIP_E_BFCP_ROLE_CLIENT : SIP_E_BFCP_ROLE_SERVER;
}

// The opposite of the peer's. Where the peer leaves the choice to us, we listen unless we are set only to connect.
uint32_t AnswerSetup(uint32_t remote, uint32_t local) {
  const bool active = remote == SIP_E_SETUP_PASSIVE || (remote == SIP_E_SETUP_ACTPASS && local == SIP_E_SETUP_ACTIVE);
  return active ? SIP_E_SETUP_ACTIVE : SIP_E_SETUP_PASSIVE;
}

bool CanUseTransport(uint32_t transport) {
  return transport == SIP_E_BFCP_TCP || transport == SIP_E_BFCP_UDP ||
         (transport == SIP_E_BFCP_TCP_TLS && Context().bBfcpTlsUsable);
}

bool CanAcceptTls(const SipBfcpParam& remote) {
  const uint32_t firewall = media::HostFirewallMode();
  if (!Context().bBfcpTlsUsable || firewall != SIP_E_FIREWALL_NORMAL) {
    APP_LOG_WARNING("remote tls but local unsupport! enable:%u, firewall:%u", Context().bBfcpTlsUsable, firewall);
    return false;
  }
  // The module could not check the peer's certificate against one that is missing or cut.
  const std::string_view fingerprint = TextOf(remote.aszFingerprint);
  if (fingerprint.empty() || fingerprint.size() >= sizeof(KivBfcpSession::aszFingerprint)) {
    APP_LOG_WARNING("remote accept bfcp over tls without finger!");
    return false;
  }
  return true;
}

void Negotiate(const SipBfcpParam& local, const SipBfcpParam& remote, SipBfcpParam& common) {
  common.ulFloorCtrl = sipchanAnswerFloorCtrl(remote.ulFloorCtrl, local.ulFloorCtrl);
  const SipBfcpParam& server = common.ulFloorCtrl == SIP_E_BFCP_ROLE_CLIENT ? remote : local;
  common.ulConfId = server.ulConfId;
  common.ulUserId = server.ulUserId;
  common.ulFloorId = server.ulFloorId;
  common.ulStreamId = server.ulStreamId;
  common.ulSetup = AnswerSetup(remote.ulSetup, local.ulSetup);
  common.ulConnection = remote.ulConnection != 0 ? remote.ulConnection : local.ulConnection;
  common.ulReserved = remote.ulReserved;
  common.bHasOwnAddr = local.bHasOwnAddr;
  common.stAddr = local.stAddr;
  if (remote.ulTransType == SIP_E_BFCP_TCP_TLS && !CanAcceptTls(remote)) {
    common.ulTransType = remote.ulTransType;
  } else {
    common.usPort = local.usPort;
  }
}

MediaBfcpCap Summary(const SipBfcpParam& param) {
  const uint32_t role =
      param.ulFloorCtrl == SIP_E_BFCP_ROLE_BOTH ? param.ulFloorCtrl : media::DecidedRole(param.ulFloorCtrl);
  return {param.usPort, media::BfcpTypeOfTransport(param.ulTransType), role, media::DecidedSetup(param.ulSetup)};
}

void LogSummary(const char* side, const MediaBfcpCap& cap) {
  APP_LOG_DEBUG("[%6s][%8u]trans type:%u, role:%u, setup:%u", side, cap.ulPort, cap.enType, cap.enRole, cap.enSetup);
}

KivBfcpSession UpdateRecord(uint32_t chanId, const SipBfcpParam& common, const SipBfcpParam& remote) {
  KivBfcpSession record{
      .ulChanId = chanId,
      .stAddr = {remote.stAddr.enVersion == SIP_E_MEDIA_IPV4 ? KIV_BFCP_ADDR_IPV4 : KIV_BFCP_ADDR_IPV6},
      .ulPort = remote.usPort,
      .enType = media::BfcpTypeOfTransport(common.ulTransType),
      .enRole = media::DecidedRole(common.ulFloorCtrl),
      .ulConfId = common.ulConfId,
      .ulFloorId = common.ulFloorId,
      .ulUserId = common.ulUserId,
      .enSetup = media::DecidedSetup(common.ulSetup),
      .enConnection = common.ulConnection,
      .ulStreamId = common.ulStreamId,
      .enFingerprintHash = remote.enFingerprintHash,
  };
  std::ranges::copy(remote.stAddr.aucAddr, record.stAddr.aucAddr);
  CopyText(record.aszFingerprint, TextOf(remote.aszFingerprint));
  return record;
}

}  // namespace

uint32_t media::BfcpTypeOfTransport(uint32_t transport) {
  if (transport == SIP_E_BFCP_TCP) return SIP_E_BFCP_TYPE_TCP;
  return transport == SIP_E_BFCP_TCP_TLS ? SIP_E_BFCP_TYPE_TLS : SIP_E_BFCP_TYPE_UDP;
}

uint32_t media::BfcpTransportOfType(uint32_t type) {
  if (type == SIP_E_BFCP_TYPE_TCP) return SIP_E_BFCP_TCP;
  return type == SIP_E_BFCP_TYPE_TLS ? SIP_E_BFCP_TCP_TLS : SIP_E_BFCP_UDP;
}

bool sipchanIsBfcpCapUsable(const SipBfcpParam* param) {
  if (!param || param->usPort == 0 || param->ulConnection == 0) return false;
  if (param->ulFloorCtrl == 0 || param->ulFloorCtrl == SIP_E_BFCP_ROLE_BOTH) return false;
  if (param->ulTransType == SIP_E_BFCP_UDP) return true;
  return (param->ulTransType == SIP_E_BFCP_TCP || param->ulTransType == SIP_E_BFCP_TCP_TLS) && param->ulSetup != 0 &&
         param->ulSetup != SIP_E_SETUP_ACTPASS;
}

uint32_t sipchanGetBfcpTransType(const SipChanSession& session) {
  const SipMediaCaps& remote = session.stRemoteCap.stMediaCaps;
  if (media::HostFirewallMode() == SIP_E_FIREWALL_NORMAL && remote.bHasBfcpCap && remote.pstBfcp &&
      remote.pstBfcp->usPort != 0) {
    APP_LOG_DEBUG("Get remote transtype:%u", remote.pstBfcp->ulTransType);
    return remote.pstBfcp->ulTransType;
  }
  const uint32_t preferred = media::HostMediaCfg().ulBfcpTransType;
  APP_LOG_DEBUG("sipchanGetBfcpTransType:%u", preferred);
  return preferred;
}

void sipchanCreateBfcpCap(SipChanSession& session) {
  SipBfcpParam& local = session.stLocalBfcp;
  if (local.ulFloorCtrl == 0 || local.ulConnection == 0 || local.ulTransType == 0) {
    FillLocalRecord(session, sipchanGetBfcpTransType(session), local);
  }
  if (local.ulTransType == SIP_E_BFCP_TCP_TLS) {
    sipchanGetBFCPFingerPrint(local);
  } else {
    APP_LOG_DEBUG("clear bfcp finger print");
    local.aszFingerprint[0] = '\0';
  }
  APP_LOG_DEBUG(
      "[tls][bfcp]ulUserId:%u, ulFloorId:%u, ulConfId:%u, ulStreamId:%u, ulConnection:%u, ulFloorCtrl:%u, "
      "ulTransType:%u, ulSetup:%u, usPort:%u",
      local.ulUserId, local.ulFloorId, local.ulConfId, local.ulStreamId, local.ulConnection, local.ulFloorCtrl,
      local.ulTransType, local.ulSetup, local.usPort);
  session.stLocalCap.stMediaCaps.pstBfcp = &local;
  session.stLocalCap.stMediaCaps.bHasBfcpCap = true;
}

void SipChanSetRmtBfcpCtrl(SipChanSession& session, const SipBfcpParam* remote) {
  if (!remote) return;
  session.stRemoteBfcp = *remote;
  session.stRemoteCap.stMediaCaps.pstBfcp = &session.stRemoteBfcp;
}

void SipChanCmpAuxFloorCtrlParam(SipChanSession& session) {
  SipBfcpParam* local = session.stLocalCap.stMediaCaps.pstBfcp;
  const SipBfcpParam* remote = session.stRemoteCap.stMediaCaps.pstBfcp;
  if (!local || !remote) {
    APP_LOG_DEBUG("pstLocalParam or pstRmtParam is null!!");
    return;
  }
  SipBfcpParam& common = session.stCommonBfcp = {};
  SipMediaCaps& commonCaps = session.stCommonCap.stMediaCaps;
  commonCaps.pstBfcp = &common;
  commonCaps.bHasBfcpCap = false;
  if (CanUseTransport(remote->ulTransType)) common.ulTransType = remote->ulTransType;
  if (remote->usPort == 0 || remote->ulTransType == 0) return;
  if (local->ulFloorCtrl == 0 || local->ulConnection == 0 || local->ulTransType == 0) return;

  Negotiate(*local, *remote, common);
  commonCaps.bHasBfcpCap = common.usPort != 0;
  if (!sipchanIsBfcpCapUsable(&common)) {
    APP_LOG_WARNING("bfcp no complete!");
    return;
  }
  if (common.ulTransType == SIP_E_BFCP_TCP_TLS) sipchanGetBFCPFingerPrint(common);
  *local = common;
}

void sipchanCopyBfcpCaps(const SipChanSession& session, SipCapCmpRecord& record) {
  const void* local = session.stLocalCap.stMediaCaps.pstBfcp;
  const void* remote = session.stRemoteCap.stMediaCaps.pstBfcp;
  const void* common = session.stCommonCap.stMediaCaps.pstBfcp;
  if (!local || !remote || !common) {
    APP_LOG_DEBUG("pstLocalParam or pstRmtParam is null!![%p][%p][%p]", local, remote, common);
    return;
  }
  record.stRemoteSet.stBfcp = Summary(session.stRemoteBfcp);
  record.stCommonSet.stBfcp = record.stLocalSet.stBfcp = Summary(session.stLocalBfcp);
  LogSummary("local", record.stLocalSet.stBfcp);
  LogSummary("remote", record.stRemoteSet.stBfcp);
  LogSummary("common", record.stCommonSet.stBfcp);
}

void sipchanUpdateBfcpParam(SipChanSession& session, bool bIsAfterAck) {
  const SipBfcpParam& remote = session.stRemoteBfcp;
  SipBfcpParam& common = session.stCommonBfcp;
  if (!session.ucUsed || !sipchanIsBfcpCapUsable(&common)) {
    APP_LOG_DEBUG("bfcp cap nego fail,do not need to upd bfcp params!");
    return;
  }
  if (remote.usPort == 0) {
    APP_LOG_ERROR("Remote Port is %u", remote.usPort);
    return;
  }

  const KivBfcpSession record = UpdateRecord(session.ulChanId, common, remote);
  const bool tls = record.enType == SIP_E_BFCP_TYPE_TLS;
  const bool connects = record.enSetup == SIP_E_SETUP_ACTIVE;
  if (tls) APP_LOG_DEBUG("%s setup:%u, bIsAfterAck:%u", connects ? "client" : "server", record.enSetup, bIsAfterAck);
  if (bIsAfterAck != (tls && connects)) return;

  const uint32_t result = media::CallBfcp(SIP_E_ERR_BFCP, &KivBfcpFns::pfnUpdate, &record, &session.usLocalBfcpPort,
                                          &session.ulBfcpUpdateInfo);
  if (result != kOk) {
    APP_LOG_ERROR("update bfcp err=%u", result);
    return;
  }
  APP_LOG_DEBUG("local bfcp port:%u", session.usLocalBfcpPort);
  common.usPort = session.stLocalBfcp.usPort = session.usLocalBfcpPort;
}
