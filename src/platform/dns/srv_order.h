// The order in which the records of an SRV answer are tried (RFC 2782): by priority, and among records of one
// priority by draws weighted by their weights, so that the load spreads as the domain asks.
#pragma once

#include <span>

#include "platform/dns/resolver.h"

// Each thread draws from a sequence of its own.
void DnsOrderSrvRecords(std::span<DnsSrvRecord> records);
