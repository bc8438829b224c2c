// Bob Jenkins' ISAAC generator of random words.
#pragma once

#include <array>
#include <cstdint>

class SipIsaac {
 public:
  static constexpr uint32_t kWordCount = 256;
  using Words = std::array<uint32_t, kWordCount>;

  // The seeded initialisation, which ends with a first step.
  void Seed(const Words& seed);
  // Makes the next results.
  void Step();
  const Words& Results() const { return results_; }

 private:
  Words results_{};
  Words memory_{};
  uint32_t a_ = 0;
  uint32_t b_ = 0;
  uint32_t c_ = 0;
};
