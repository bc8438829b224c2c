// Each test gets its own library, and must leave no allocation behind.
#pragma once

#include <gmock/gmock.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "support/sdp_library.h"

// Variadic, so that a comma outside inner parentheses, as between template arguments, does not
// split the expression. ASSERT_OK returns from the enclosing function, which must therefore return
// void; inside a lambda it leaves only the lambda.
#define ASSERT_OK(...) ASSERT_EQ((__VA_ARGS__), kSdpOk)
#define EXPECT_OK(...) EXPECT_EQ((__VA_ARGS__), kSdpOk)

// Bodies are written with "\n" in the tests.
inline std::string Crlf(std::string_view text) {
  std::string converted;
  for (const char c : text) converted += c == '\n' ? "\r\n" : std::string(1, c);
  return converted;
}

// A line that decodes and is written back as `written` (by default unchanged), or one that fails with `code`.
struct LineCase {
  LineCase(std::string line) : text(line), written(line) {}
  // Lets a bare literal stand as a row: going through std::string would take two user-defined
  // conversions, and the language allows one.
  LineCase(const char* line) : LineCase(std::string(line)) {}
  LineCase(std::string line, std::string writtenAs) : text(line), written(writtenAs) {}
  LineCase(std::string line, uint32_t failure) : text(line), code(failure) {}

  std::string text;
  std::string written;
  uint32_t code = kSdpOk;
};

class SdpTest : public testing::Test {
 protected:
  static constexpr std::string_view kHead = "v=0\nm=audio 9 RTP/AVP 97\n";

  explicit SdpTest(SdpLibrary::Modules modules = SdpLibrary::Modules::OfCalls) : library(modules) {}

  // The set goes while its library still lives, and the count is read once both are gone.
  void TearDown() override {
    set.reset();
    library.reset();
    EXPECT_EQ(SdpLibrary::liveAllocations, 0);
  }

  void RefuseUnknownWords() { library->SetFlag(SdpCfgField::KeepUnknown, false); }
  uint32_t Decode(std::string_view body) { return library->Decode(Crlf(body), set); }
  uint32_t DecodeMedia(std::string_view lines) { return Decode(std::string(kHead).append(lines)); }
  SdpPdu& Pdu() { return set->stPdus[0]; }
  const SdpAttr& Attr(uint16_t index) { return Pdu().stMedia[0].stAttrs[index].stValue; }

  // With "\n" for each CRLF, or the failure code.
  std::string Encoded() {
    std::string text;
    if (const uint32_t result = library->Encode(*set, text); result != kSdpOk) return Failure(result);
    std::erase(text, '\r');
    return text;
  }

  // A failure text does not start with kHead, so it comes back whole and can be compared with
  // Failure(code).
  std::string EncodedMedia() {
    const std::string text = Encoded();
    return text.starts_with(kHead) ? text.substr(kHead.size()) : text;
  }

  static std::string Failure(uint32_t code) { return "failure " + std::to_string(code); }

  // A row that misses its result does not stop the rows after it. Only a row that decodes as
  // expected is encoded again, so `written` stays empty where a code is given.
  void Check(std::string_view prefix, std::initializer_list<LineCase> cases) {
    for (const LineCase& row : cases) {
      SCOPED_TRACE(row.text);
      const uint32_t result = Decode(std::string(prefix) + row.text + "\n");
      EXPECT_EQ(result, row.code);
      if (result == kSdpOk && row.code == kSdpOk) {
        EXPECT_EQ(Encoded(), std::string(prefix) + row.written + "\n");
      }
    }
  }

  void CheckAttrs(std::initializer_list<LineCase> cases) { Check(std::string(kHead) + "a=", cases); }

  // Payload type 97 ties the three lines together: kHead offers it, the rtpmap names its encoding
  // and the fmtp carries its parameters.
  void CheckFmtp(std::string_view encoding, std::initializer_list<LineCase> cases) {
    Check(std::string(kHead) + "a=rtpmap:97 " + std::string(encoding) + "/8000\na=fmtp:97 ", cases);
  }

  // Declared before `set`, so that it is destroyed after it; optional, so that a test can replace
  // it midway.
  std::optional<SdpLibrary> library;
  SdpPduSetPtr set;
};

class SdpWithAllModules : public SdpTest {
 protected:
  SdpWithAllModules() : SdpTest(SdpLibrary::Modules::All) {}
};
