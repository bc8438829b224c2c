#include "platform/dns/record_ttl.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint16_t kSrv = 33;
constexpr uint16_t kCname = 5;
constexpr uint16_t kInternet = 1;
constexpr uint16_t kResponseFlags = 0x8180;
constexpr size_t kAnswerCountAt = 6;
constexpr uint8_t kPointer = 0xC0;

void Put(Bytes& out, uint32_t value, size_t size) {
  for (size_t shift = size * 8; shift != 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> (shift - 8)));
}

void PutName(Bytes& out, std::string_view dotted) {
  for (size_t start = 0; start < dotted.size();) {
    const size_t end = std::min(dotted.find('.', start), dotted.size());
    out.push_back(static_cast<unsigned char>(end - start));
    out.insert(out.end(), dotted.begin() + start, dotted.begin() + end);
    start = end + 1;
  }
  out.push_back(0);
}

// Type, class, time to live and data length, after the owner name.
void PutTail(Bytes& out, uint16_t type, uint32_t ttl, uint16_t dataLength) {
  Put(out, type, 2);
  Put(out, kInternet, 2);
  Put(out, ttl, 4);
  Put(out, dataLength, 2);
}

struct Record {
  uint16_t usType;
  uint32_t ulTtl;
};

// A response to an SRV query with these records, all with two bytes of data, whose header claims `claimed` of them.
Bytes Answer(const std::vector<Record>& records, size_t claimed) {
  Bytes out;
  for (const uint32_t word : {0U, uint32_t{kResponseFlags}, 1U, static_cast<uint32_t>(claimed), 0U, 0U}) {
    Put(out, word, 2);
  }
  PutName(out, "_sip._udp.a.test");
  Put(out, kSrv, 2);
  Put(out, kInternet, 2);
  for (const Record& record : records) {
    PutName(out, "_sip._udp.a.test");
    PutTail(out, record.usType, record.ulTtl, 2);
    Put(out, 0, 2);
  }
  return out;
}

Bytes Answer(const std::vector<Record>& records) { return Answer(records, records.size()); }

// One more record, whose owner name points at itself.
Bytes WithLoopingName() {
  Bytes out = Answer({}, 1);
  const size_t at = out.size();
  out.push_back(kPointer);
  out.push_back(static_cast<unsigned char>(at));
  PutTail(out, kSrv, 60, 0);
  return out;
}

Bytes CutShort(Bytes message, size_t bytes) {
  message.resize(message.size() - bytes);
  return message;
}

struct Case {
  std::string strWhat;
  Bytes stMessage;
  uint32_t ulTtl;
};

// RFC 2181 section 8, and what a hostile or broken answer gets: nothing that outlives it, and no read beyond it.
TEST(RecordTtl, IsTheShortestOfTheTypeAndZeroForWhatCannotBeTrusted) {
  const Case kCases[] = {
      {"the shortest SRV record", Answer({{kSrv, 300}, {kCname, 10}, {kSrv, 60}}), 60},
      {"none of the type", Answer({{kCname, 10}}), 0},
      {"the top bit set", Answer({{kSrv, 300}, {kSrv, 0x80000000}}), 0},
      {"more records claimed than given", Answer({{kSrv, 60}}, 2), 0},
      {"a record cut short", CutShort(Answer({{kSrv, 60}}), 1), 0},
      {"a name that points at itself", WithLoopingName(), 0},
      {"half a header", Bytes(kAnswerCountAt), 0},
  };
  for (const Case& row : kCases) EXPECT_EQ(DnsShortestTtl(row.stMessage, kSrv), row.ulTtl) << row.strWhat;
}

}  // namespace
