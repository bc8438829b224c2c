// The BFCP module, which speaks BFCP on the wire and is loaded at run time. It may be absent.
#pragma once

#include <ucsip/bfcp_module.h>

#include <string_view>

struct KivBfcpFns {
  decltype(&KIV_BFCP_SetLog) pfnSetLog;
  decltype(&KIV_BFCP_SetCallback) pfnSetCallback;
  decltype(&KIV_BFCP_SetDscp) pfnSetDscp;
  decltype(&KIV_BFCP_Init) pfnInit;
  decltype(&KIV_BFCP_Uninit) pfnUninit;
  decltype(&KIV_BFCP_Open) pfnOpen;
  decltype(&KIV_BFCP_Update) pfnUpdate;
  decltype(&KIV_BFCP_Close) pfnClose;
  decltype(&KIV_BFCP_Start) pfnStart;
  decltype(&KIV_BFCP_Stop) pfnStop;
  decltype(&KIV_BFCP_Response) pfnResponse;
  decltype(&KIV_BFCP_GetState) pfnGetState;
  decltype(&KIV_BFCP_SendConfCtrlMsg) pfnSendConfCtrlMsg;
  decltype(&KIV_BFCP_SetLocalAddr) pfnSetLocalAddr;
  decltype(&KIV_BFCP_SetTlsParams) pfnSetTlsParams;
  decltype(&KIV_BFCP_SetFireWallMode) pfnSetFireWallMode;
  decltype(&KIV_BFCP_setBfcpCipherList) pfnSetCipherList;
  decltype(&KIV_BFCP_addBfcpCipherList) pfnAddCipherList;
};

// 1 when a module is loaded already, or the file is missing or lacks an entry point.
uint32_t SipLoadBFCPLib(std::string_view fileName = "kiv_call_bfcp.so");
void SipUnloadBFCPLib();

namespace media {

// Null without a module; otherwise every entry point is set.
const KivBfcpFns* BfcpModule();

// Calls an entry point; without a module the result is `absent`.
template <typename Entry, typename... Arguments>
uint32_t CallBfcp(uint32_t absent, Entry KivBfcpFns::*entry, Arguments... arguments) {
  const KivBfcpFns* module = BfcpModule();
  return module ? (module->*entry)(arguments...) : absent;
}

}  // namespace media
