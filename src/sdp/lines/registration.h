// Installs the line codecs. A line whose codec is not installed is dropped by the decoder.
#pragma once

#include <cstdint>

// Every line, and the attributes that SdpRegParmLineA installs as well as a=gpmd.
uint32_t SdpRegAllParmLine();

uint32_t SdpRegParmLineO();
uint32_t SdpRegParmLineS();
uint32_t SdpRegParmLineI();
uint32_t SdpRegParmLineU();
uint32_t SdpRegParmLineE();
uint32_t SdpRegParmLineP();
uint32_t SdpRegParmLineC();
uint32_t SdpRegParmLineB();
uint32_t SdpRegParmLineT();
uint32_t SdpRegParmLineR();
uint32_t SdpRegParmLineZ();
uint32_t SdpRegParmLineK();
uint32_t SdpRegParmLineM();

// The a= line with rtpmap, fmtp, ptime, maxptime, quality, orient, type, mid, group, setup and connection.
uint32_t SdpRegParmLineA();
