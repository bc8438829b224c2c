// The time to live of the records of a DNS answer, for the record types whose reader in c-ares does not give it.
#pragma once

#include <cstdint>
#include <span>

// The shortest time to live among the answer section's records of `type`; 0 when the answer has none or cannot be
// walked. A value with the top bit set counts as 0 (RFC 2181 section 8).
uint32_t DnsShortestTtl(std::span<const unsigned char> answer, uint16_t type);
