/*
 * Checks the library's helpers for addresses, bounded copies, random values and dialled numbers,
 * mostly by tables of inputs and expected results. The plain tests call a helper directly, while
 * those on the LibraryTest fixture also depend on the host's callbacks or on the line
 * configuration. Configuration is written before Start(), and the URI calls come after it. The
 * random test forks, because what it compares is the first draw of separate processes.
 */
#include <sys/wait.h>
#include <ucsip/ucsip.h>
#include <unistd.h>

#include "base/identifiers.h"
#include "platform/util/text.h"
#include "support/library.h"

namespace {

TEST(ParseHostPort, ReadsEveryKindOfHost) {
  struct Case {
    const char* text;
    uint32_t result;
    uint32_t type;
    uint16_t port;
  };
  // A port preset to 9 shows whether the parser wrote one: it stays 9 where the text names none,
  // and for 65536, one above the 16-bit range. A failed parse can still change it, as "sip:pbx"
  // does.
  constexpr uint16_t kPreset = 9;
  const Case cases[] = {
      {"[::1]:5070", 0, SIP_E_HOST_IPV6, 5070},
      {"::1", 0, SIP_E_HOST_IPV6, kPreset},
      {"a@127.0.0.1:5062", 0, SIP_E_HOST_IPV4, 5062},
      {"a@127.0.0.1;transport=tcp", 0, SIP_E_HOST_IPV4, kPreset},
      {"example.test", 0, SIP_E_HOST_DOMAIN, kPreset},
      {"localhost:5060", 0, SIP_E_HOST_DOMAIN, 5060},
      {"1002@pbx", 0, SIP_E_HOST_DOMAIN, kPreset},
      {"1002", 1, 0, kPreset},
      {"sip:pbx", 1, 0, 0},
      {"no_such_host", 1, 0, kPreset},
      {"127.0.0.1:65536", SIP_E_ERR_PARAM, 0, kPreset},
      {"[nonsense]", SIP_E_ERR_PARAM, 0, kPreset},
  };
  for (const Case& one : cases) {
    SipHostPortCtx parsed{.usPort = kPreset};
    const uint32_t result = SIP_ParseHostPort(one.text, &parsed);
    EXPECT_EQ(std::tuple(result, parsed.enType, parsed.usPort), std::tuple(one.result, one.type, one.port)) << one.text;
  }
}

TEST(SafeCopies, CutAndNeverReadPastTheCount) {
  char buffer[4];
  // Four characters and a terminator need five bytes, so the copy keeps "abc" and reports the cut
  // with 1.
  EXPECT_EQ(SIP_SafeStrCpyD(buffer, "abcd", sizeof buffer, __func__, __LINE__), 1U);
  EXPECT_STREQ(buffer, "abc");
  // Holds exactly two bytes and no terminator, so that reading a third would leave the allocation.
  const std::vector<char> unterminated = {'x', 'y'};
  EXPECT_EQ(SIP_SafeStrNCpyD(buffer, unterminated.data(), 2, sizeof buffer, __func__, __LINE__), 0U);
  EXPECT_STREQ(buffer, "xy");
}

// What a new process draws first: a random number, and a tag from the stack's generator seeded with the time.
std::string FirstDrawOfAProcess() {
  // Both children seed with the same value, so a difference between their tags can't come from the
  // seed.
  constexpr uint32_t kSameSecond = 1700000000;
  struct Draw {
    uint32_t ulRandom;
    char acTag[16];
  } draw{};
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    SipUtilRandomInit(kSameSecond);
    SipUtilGenRandomStr(draw.acTag);
    draw.ulRandom = SIP_Random();
    // _exit keeps the child from returning into the test runner and from flushing output buffers
    // inherited from the parent.
    _exit(write(ends[1], &draw, sizeof draw) == sizeof draw ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  // The parent's own write end must be closed first, or the read would block for good if the child
  // died without writing.
  close(ends[1]);
  const bool read = child > 0 && ::read(ends[0], &draw, sizeof draw) == sizeof draw;
  close(ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return read ? std::to_string(draw.ulRandom) + " " + std::string(draw.acTag, sizeof draw.acTag) : "no draw";
}

TEST(SharedRandom, DiffersBetweenProcessesStartedInTheSameSecond) {
  SIP_Random();  // So that the parent holds random bytes that its children could inherit.
  const std::string first = FirstDrawOfAProcess();
  const std::string second = FirstDrawOfAProcess();
  ASSERT_NE(first, "no draw");
  // Number and tag are compared apart, since a difference in one would hide a repeat in the other.
  EXPECT_NE(first.substr(0, first.find(' ')), second.substr(0, second.find(' ')));
  EXPECT_NE(first.substr(first.find(' ')), second.substr(second.find(' ')));
}

using UriServices = LibraryTest;

TEST_F(UriServices, NumbersAreMaskedAsTheHostWishes) {
  // In the masked rows from six digits on, the last two stay and half the digits, rounded up,
  // become stars: of eleven, three stay, six are starred and two stay. "*12#" gives five stars for
  // four characters, so the result doesn't always keep the length.
  const std::tuple<uint32_t, const char*, const char*> cases[] = {
      {SIP_E_LOG_NUMBERS_CONVERTED, "sip:*12*3456@example.test", "*12*****"},
      {SIP_E_LOG_NUMBERS_CONVERTED, "*12#3", "*****"},
      {SIP_E_LOG_NUMBERS_CONVERTED, "*12#", "*****"},
      {SIP_E_LOG_NUMBERS_CONVERTED, "tel:555;phone-context=x", "555"},
      {SIP_E_LOG_NUMBERS_MASKED, "123", "123"},
      {SIP_E_LOG_NUMBERS_MASKED, "12345", "123*5"},
      {SIP_E_LOG_NUMBERS_MASKED, "123456", "1***56"},
      {SIP_E_LOG_NUMBERS_MASKED, "12345678", "12****78"},
      {SIP_E_LOG_NUMBERS_MASKED, "12345678901", "123******01"},
  };
  for (const auto& [mode, uri, expected] : cases) {
    host.On<&SipCallFnS::pfnGetLogPrivacyMode>([wanted = mode](uint32_t* answer) { *answer = wanted; });
    char number[32] = {};
    EXPECT_EQ(SIP_LogCallOutNumberPrint(uri, number, sizeof number), 0U);
    EXPECT_STREQ(number, expected);
  }
}

TEST_F(UriServices, DialledNumbersBecomeTargets) {
  // The address is stored bare; the URI built from it must add the brackets that IPv6 needs.
  CopyText(config->astAccount[0].astServer[1].szDomain, "::1");
  config->astSgnMnr[1].ulFlags = SIP_D_DIAL_AS_TEL_URI;
  ASSERT_EQ(Start(), 0U);
  const std::tuple<uint32_t, std::string, std::string> cases[] = {{0, "100", "sip:100@[::1]"},
                                                                  {0, "SIPS:a@example.test", "sip:a@example.test"},
                                                                  {1, "+100", "tel:+100"},
                                                                  {1, "a@example.test", "sip:a@example.test"},
                                                                  {2, "100", ""},
                                                                  {0, "a@[nonsense", ""},
                                                                  {0, std::string(600, '1'), ""}};
  for (const auto& [line, number, expected] : cases) {
    char uri[SIP_D_URI_SIZE] = {};
    uint32_t scheme = 0;
    // An empty expected URI also stands for a failure: the call returns 1 and leaves the buffer
    // empty.
    EXPECT_EQ(SIP_GetURIFromUse(line, number.c_str(), uri, &scheme), expected.empty() ? 1U : 0U) << number;
    EXPECT_EQ(uri, expected);
  }

  uint32_t transport = 0;
  EXPECT_EQ(SIP_ParseUriTransport("sip:a@example.test;transport=tls", &transport), 0U);
  EXPECT_EQ(transport, SIP_E_TRANSPORT_TLS);
  char user[4];
  // A user part cut to fit still returns 0, unlike the cut in SIP_SafeStrCpyD, so the caller can't
  // tell from the result.
  EXPECT_EQ(SIP_GetUserFromURI(user, "sip:12345@example.test", sizeof user), 0U);
  EXPECT_STREQ(user, "123");
}

// A URI is parsed whole at any length, the usual ones from a copy on the stack and the longer ones from the heap.
TEST_F(UriServices, ReadTheTransportOfAUriOfAnyLength) {
  ASSERT_EQ(Start(), 0U);
  const std::string tail = "@example.test;transport=tls";
  // The first length leaves one digit for the user: 32 - 27 - 4 = 1. The next two lie on either
  // side of the buffer size. As the transport comes last, a URI cut anywhere would lose it.
  for (const size_t length : {tail.size() + 5, size_t{SIP_D_URI_SIZE}, size_t{SIP_D_URI_SIZE} + 1, size_t{2000}}) {
    const std::string uri = "sip:" + std::string(length - tail.size() - 4, '1') + tail;
    uint32_t transport = 0;
    EXPECT_EQ(SIP_ParseUriTransport(uri.c_str(), &transport), 0U) << length;
    EXPECT_EQ(transport, SIP_E_TRANSPORT_TLS) << length;
  }
}

}  // namespace
