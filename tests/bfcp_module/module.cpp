/*
 * Records each KIV_BFCP call by appending its name to one shared state, and returns 0 unless a
 * result is passed along. Some entry points also keep their input or fill in the caller's outputs
 * from that state. Tests reach it through TestBfcpState, both to read the order of calls and to
 * preset the answers.
 */
#include <cstdio>
#include <cstring>

#include "state.h"

namespace {

TestBfcp state;

// Writes at the list's present end, with a blank only between names: "Init" and then "Open" leave
// "Init Open". The size passed is what remains of the array, so a full list cuts names short and
// stays terminated.
uint32_t Called(const char* name, uint32_t result = 0) {
  const size_t length = std::strlen(state.calls);
  std::snprintf(state.calls + length, sizeof state.calls - length, "%s%s", length ? " " : "", name);
  return result;
}

}  // namespace

extern "C" TestBfcp* TestBfcpState() { return &state; }

uint32_t KIV_BFCP_SetCallback(KivBfcpEventFn event) {
  state.event = event;
  return Called("SetCallback");
}

uint32_t KIV_BFCP_Init(const KivBfcpService* service) {
  // Kept as a copy because Open later answers with its stIpv4.
  state.service = *service;
  return Called("Init");
}

uint32_t KIV_BFCP_Open(const KivBfcpSession*, uint16_t* port, KivBfcpAddr* addr) {
  *port = TestBfcp::kPort;
  *addr = state.service.stIpv4;
  return Called("Open");
}

uint32_t KIV_BFCP_Update(const KivBfcpSession* session, uint16_t*, uint32_t* info) {
  state.updated = *session;
  *info = state.updateInfo;
  return Called("Update");
}

uint32_t KIV_BFCP_SetTlsParams(const KivBfcpTls*, KivBfcpFingerprints* fingerprints) {
  std::snprintf(fingerprints->stActive.pcText, fingerprints->stActive.ulSize, "AA:01");
  // With oneFingerprint set, the passive text stays as the caller passed it.
  if (!state.oneFingerprint) std::snprintf(fingerprints->stPassive.pcText, fingerprints->stPassive.ulSize, "BB:02");
  return Called("SetTlsParams");
}

uint32_t KIV_BFCP_SetLog(const SipBfcpLogCfg*) { return Called("SetLog"); }
uint32_t KIV_BFCP_SetDscp(uint32_t) { return Called("SetDscp"); }
uint32_t KIV_BFCP_Uninit() { return Called("Uninit"); }
uint32_t KIV_BFCP_Close(uint32_t) { return Called("Close"); }
uint32_t KIV_BFCP_Start(uint32_t) { return Called("Start", state.floorResult); }
uint32_t KIV_BFCP_Stop(uint32_t) { return Called("Stop", state.floorResult); }
uint32_t KIV_BFCP_Response(uint32_t, uint32_t) { return Called("Response", state.floorResult); }
uint32_t KIV_BFCP_SendConfCtrlMsg(uint32_t, const char*, uint32_t) { return Called("ConfCtrl", state.floorResult); }
uint32_t KIV_BFCP_SetLocalAddr(const KivBfcpService*) { return Called("SetLocalAddr"); }
uint32_t KIV_BFCP_SetFireWallMode(uint32_t) { return Called("SetFireWallMode"); }
uint32_t KIV_BFCP_setBfcpCipherList(const uint32_t*, uint32_t) { return Called("SetCiphers"); }
uint32_t KIV_BFCP_addBfcpCipherList(const uint32_t*, uint32_t) { return Called("AddCiphers"); }
#ifndef INCOMPLETE
// A build that defines INCOMPLETE lacks this one entry point.
uint32_t KIV_BFCP_GetState(uint32_t) { return Called("GetState"); }
#endif
