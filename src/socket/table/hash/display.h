// The operator's views of the address hash. The caller holds the global lock, and has checked ids and indices.
#pragma once

#include <cstdint>

// Every entry of one table that is not empty.
void ZantDbgDisplayHashNodeEntry();
void ZantDbgDisplayHashNoSrcPortNodeEntry();
void ZantDbgDisplayHashNoSrcEndPointNodeEntry();

// The chains of one entry.
void ZantDbgDisplayExactHashEntryInfo(uint32_t ulHashIdx1, uint32_t ulHashIdx2);
void ZantDbgDisplayNoSrcPortHashEntryInfo(uint32_t ulHashIdx1, uint32_t ulHashIdx2);
void ZantDbgDisplayNoSrcEndPointHashEntryInfo(uint32_t ulHashIdx1, uint32_t ulHashIdx2);

// Prints nothing for an index outside the pool.
void ZantDbgDisplayHashNodeInfo(uint32_t ulNodeIdx);

// The fields of a link's nodes, and the entries at their places in the exact table.
void ZantDbgHashNodeInfoOfSocketId(uint32_t ulSocketId);
void ZantDbHashDisplayHashNodeGraphBySocketId(uint32_t ulSocketId);
