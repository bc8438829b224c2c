// Logging a walk of the address hash that did not find what it should. Each operation has its own table of texts.
#pragma once

#include <cstdint>

#include "socket/table/hash/chains.h"

namespace zant {

// The numbers with which a text begins. After them it may show the row, the column, both ports, both end points and
// the VRF id, or the first few of these.
enum class Lead : uint8_t {
  None,
  Index,
  Socket,
  Steps,
  IndexSocket,
  IndexPool,
  IndexPoolSocket,
  SocketSteps,
  StepsPool
};

struct WalkText {
  Lead lead = Lead::None;
  const char* format = nullptr;  // Null: nothing is logged.
};

// The arrays go by the level at which the walk ended.
struct WalkTexts {
  WalkText atEntry;
  WalkText notFound[kMaxChainLevels];
  WalkText tooLong[kMaxChainLevels];
};

// Both log a walk that is too long as an error of its own. Otherwise the first logs an error with the given code, the
// second a warning.
void ReportWalkError(const LogSite& site, const ChainWalk& walk, const WalkTexts& texts, Error code);
void ReportWalkWarning(const LogSite& site, const ChainWalk& walk, const WalkTexts& texts);

}  // namespace zant
