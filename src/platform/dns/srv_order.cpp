#include "platform/dns/srv_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace {

// The fractional part of the golden ratio: the step of draws that stay evenly spread however many are taken.
constexpr double kGoldenStep = 0.6180339887498949;

// Draws from a random start in steps of kGoldenStep (a Weyl sequence). The first draw is uniform to anyone who does not
// know the start, so that clients spread over the servers; and the draws of any run share themselves out over [0, 1)
// within a few of their due, so that one client's choices follow the weights closely too.
class Draws {
 public:
  Draws() {
    std::random_device device;
    last_ = std::uniform_real_distribution<double>(0, 1)(device);
  }

  // Uniform over 0..bound.
  uint32_t Next(uint32_t bound) {
    last_ = std::fmod(last_ + kGoldenStep, 1.0);
    return std::min(bound, static_cast<uint32_t>(last_ * (static_cast<double>(bound) + 1)));
  }

 private:
  double last_;
};

uint32_t TotalWeight(std::span<const DnsSrvRecord> records) {
  return std::accumulate(records.begin(), records.end(), 0U,
                         [](uint32_t total, const DnsSrvRecord& record) { return total + record.usWeight; });
}

// Records of weight 0 go first, so that they keep a small chance beside the others; each draw then takes the first
// record whose running sum of weights reaches it. Lighter records before heavier ones makes the choice depend on the
// draw alone, and not on the order in which the name server listed them.
void OrderByWeight(std::span<DnsSrvRecord> group, Draws& draws) {
  std::ranges::stable_sort(group, {}, &DnsSrvRecord::usWeight);
  for (size_t first = 0; first + 1 < group.size(); ++first) {
    const std::span<DnsSrvRecord> rest = group.subspan(first);
    const uint32_t draw = draws.Next(TotalWeight(rest));
    uint32_t runningSum = 0;
    const auto chosen = std::ranges::find_if(rest, [&](const DnsSrvRecord& record) {
      runningSum += record.usWeight;
      return runningSum >= draw;
    });
    std::rotate(rest.begin(), chosen, chosen + 1);
  }
}

}  // namespace

void DnsOrderSrvRecords(std::span<DnsSrvRecord> records) {
  static thread_local Draws draws;
  std::ranges::stable_sort(records, {}, &DnsSrvRecord::usPriority);
  for (auto group = records.begin(); group != records.end();) {
    const auto end = std::find_if(group, records.end(),
                                  [&](const DnsSrvRecord& record) { return record.usPriority != group->usPriority; });
    OrderByWeight({group, end}, draws);
    group = end;
  }
}
