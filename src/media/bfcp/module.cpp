#include "media/bfcp/module.h"

#include "host/log.h"
#include "platform/module/module.h"
#include "platform/util/immortal.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// The module's threads may run on while a host exits without stopping the library.
Immortal<OsModule> library;
KivBfcpFns entries;

bool FindEntries() {
  return library->Find("KIV_BFCP_SetLog", entries.pfnSetLog) &&
         library->Find("KIV_BFCP_SetCallback", entries.pfnSetCallback) &&
         library->Find("KIV_BFCP_SetDscp", entries.pfnSetDscp) && library->Find("KIV_BFCP_Init", entries.pfnInit) &&
         library->Find("KIV_BFCP_Uninit", entries.pfnUninit) && library->Find("KIV_BFCP_Open", entries.pfnOpen) &&
         library->Find("KIV_BFCP_Update", entries.pfnUpdate) && library->Find("KIV_BFCP_Close", entries.pfnClose) &&
         library->Find("KIV_BFCP_Start", entries.pfnStart) && library->Find("KIV_BFCP_Stop", entries.pfnStop) &&
         library->Find("KIV_BFCP_Response", entries.pfnResponse) &&
         library->Find("KIV_BFCP_GetState", entries.pfnGetState) &&
         library->Find("KIV_BFCP_SendConfCtrlMsg", entries.pfnSendConfCtrlMsg) &&
         library->Find("KIV_BFCP_SetLocalAddr", entries.pfnSetLocalAddr) &&
         library->Find("KIV_BFCP_SetTlsParams", entries.pfnSetTlsParams) &&
         library->Find("KIV_BFCP_SetFireWallMode", entries.pfnSetFireWallMode) &&
         library->Find("KIV_BFCP_setBfcpCipherList", entries.pfnSetCipherList) &&
         library->Find("KIV_BFCP_addBfcpCipherList", entries.pfnAddCipherList);
}

}  // namespace

uint32_t SipLoadBFCPLib(std::string_view fileName) {
  if (library->IsLoaded()) {
    APP_LOG_WARNING("already load bfcp lib");
    return kFailed;
  }
  if (library->LoadBesideLibrary(fileName) && FindEntries()) return kOk;
  APP_LOG_ERROR("load bfcp lib %.*s fail.", TEXT_ARGS(fileName));
  SipUnloadBFCPLib();
  return kFailed;
}

void SipUnloadBFCPLib() {
  entries = {};
  library->Unload();
}

const KivBfcpFns* media::BfcpModule() { return library->IsLoaded() ? &entries : nullptr; }
