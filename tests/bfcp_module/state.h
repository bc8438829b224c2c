// What the stand-in BFCP module was told, and how it answers. A test finds it under the name TestBfcpState.
#pragma once

#include <ucsip/bfcp_module.h>

struct TestBfcp {
  static constexpr uint16_t kPort = 5100;

  char calls[512];  // The entry points that were called, separated by blanks.
  KivBfcpEventFn event;
  KivBfcpService service;
  KivBfcpSession updated;
  uint32_t updateInfo;
  uint32_t floorResult;  // Of Start, Stop, Response and SendConfCtrlMsg.
  bool oneFingerprint;
};
