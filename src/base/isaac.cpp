#include "base/isaac.h"

namespace {

constexpr uint32_t kGoldenRatio = 0x9e3779b9;
constexpr uint32_t kLaneCount = 8;
constexpr int kWarmUpRounds = 4;

using Lanes = std::array<uint32_t, kLaneCount>;

// Left for a positive distance, right for a negative one.
constexpr uint32_t Shift(uint32_t word, int distance) { return distance > 0 ? word << distance : word >> -distance; }

void Scramble(Lanes& lanes) {
  constexpr int kShifts[kLaneCount] = {11, -2, 8, -16, 10, -4, 8, -9};
  for (uint32_t i = 0; i < kLaneCount; ++i) {
    const auto lane = [&](uint32_t ahead) -> uint32_t& { return lanes[(i + ahead) % kLaneCount]; };
    lane(0) ^= Shift(lane(1), kShifts[i]);
    lane(3) += lane(0);
    lane(1) += lane(2);
  }
}

void Absorb(Lanes& lanes, const SipIsaac::Words& input, SipIsaac::Words& memory) {
  for (uint32_t start = 0; start < SipIsaac::kWordCount; start += kLaneCount) {
    for (uint32_t i = 0; i < kLaneCount; ++i) lanes[i] += input[start + i];
    Scramble(lanes);
    for (uint32_t i = 0; i < kLaneCount; ++i) memory[start + i] = lanes[i];
  }
}

}  // namespace

void SipIsaac::Seed(const Words& seed) {
  Lanes lanes;
  lanes.fill(kGoldenRatio);
  for (int round = 0; round < kWarmUpRounds; ++round) Scramble(lanes);
  Absorb(lanes, seed, memory_);
  Absorb(lanes, memory_, memory_);  // The second pass lets every seed word reach every memory word.
  a_ = b_ = c_ = 0;
  Step();
}

void SipIsaac::Step() {
  constexpr int kShifts[] = {13, -6, 2, -16};
  b_ += ++c_;
  for (uint32_t i = 0; i < kWordCount; ++i) {
    const uint32_t old = memory_[i];
    a_ = (a_ ^ Shift(a_, kShifts[i % std::size(kShifts)])) + memory_[(i + kWordCount / 2) % kWordCount];
    memory_[i] = memory_[(old >> 2) % kWordCount] + a_ + b_;
    results_[i] = b_ = memory_[(memory_[i] >> 10) % kWordCount] + old;
  }
}
