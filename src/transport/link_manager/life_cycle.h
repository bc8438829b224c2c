// Starting and stopping the link manager. The dispatcher takes no traffic while it is down. Host's thread only.
#pragma once

#include <cstdint>

struct SipInitCfg;

uint32_t SipHllmInit(const SipInitCfg& config);

// Joins the tick, dispatcher and DNS threads, then deletes every link without a report.
void SipHllmDeInit();
