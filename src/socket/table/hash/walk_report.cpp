#include "socket/table/hash/walk_report.h"

#include "socket/core/log.h"

namespace zant {
namespace {

void Print(LogLevel level, const WalkText& text, const ChainWalk& walk) {
  const AddressPair& pair = walk.Pair();
  const HashKey& key = *pair.key;
  const auto print = [&](auto... lead) {
    PrintText(level, text.format, lead..., pair.row, pair.column, key.source.usPort, key.destination.usPort,
              &key.source, &key.destination, key.vrfId);
  };
  const uint32_t pool = HashPoolSize();  // Also the number of steps at which a walk gives up.
  switch (text.lead) {
    case Lead::None: return print();
    case Lead::Index: return print(walk.Index());
    case Lead::Socket: return print(key.socketId);
    case Lead::Steps: return print(pool);
    case Lead::IndexSocket: return print(walk.Index(), key.socketId);
    case Lead::IndexPool: return print(walk.Index(), pool);
    case Lead::IndexPoolSocket: return print(walk.Index(), pool, key.socketId);
    case Lead::SocketSteps: return print(key.socketId, pool);
    case Lead::StepsPool: return print(pool, pool);
  }
}

const WalkText& TextFor(const ChainWalk& walk, const WalkTexts& texts) {
  if (walk.End() == WalkEnd::TooLong) return texts.tooLong[walk.Level()];
  return walk.IsAtEntry() ? texts.atEntry : texts.notFound[walk.Level()];
}

}  // namespace

void ReportWalkError(const LogSite& site, const ChainWalk& walk, const WalkTexts& texts, Error code) {
  if (BeginError(site, walk.End() == WalkEnd::TooLong ? Error::HashAbnormal : code)) {
    Print(LogLevel::Error, TextFor(walk, texts), walk);
  }
}

void ReportWalkWarning(const LogSite& site, const ChainWalk& walk, const WalkTexts& texts) {
  if (walk.End() == WalkEnd::TooLong) return ReportWalkError(site, walk, texts, Error::HashAbnormal);
  const WalkText& text = TextFor(walk, texts);
  if (text.format != nullptr && BeginWarning(site, Error::Abnormal)) Print(LogLevel::Warning, text, walk);
}

}  // namespace zant
