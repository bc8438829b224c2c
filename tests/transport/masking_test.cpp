/*
 * Checks trace masking by pairs of a text and what should remain of it. ExpectMasked runs a table
 * of such pairs through SipLmMaskTrace under one print mode; the text is changed in place and
 * compared whole, so a mask that is one character too long or too short fails. The body of a
 * directory notification has a function of its own that takes no mode, hence the separate loop in
 * the last test.
 */
#include "transport/trace/masking.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Case = std::pair<const char*, const char*>;

// As a template argument the mode is a constant, so the lambda can return it without a capture.
template <SipLmNumPrintMode mode>
void ExpectMasked(std::initializer_list<Case> cases) {
  for (const auto& [plain, masked] : cases) {
    std::string text = plain;
    SipLmMaskTrace(text, [] { return mode; });
    EXPECT_EQ(text, masked);
  }
}

// A mask is as long as what it hides, and for some keywords it covers the name too: token=abc
// becomes nine stars.
TEST(Masking, HidesSecrets) {
  ExpectMasked<SipLmNumPrintMode::Readable>({
      {R"(Digest realm="r", nonce="ab", response="cd", cnonce="e")",
       R"(Digest realm="r", *********", ************", c********")"},
      {"nonstandard=\"p\"w\"\r\nTo: \"x\"", "nonstandard=\"***\"\r\nTo: \"x\""},
      {"nonstandard=\"p\"w", "nonstandard=\"***"},
      {"a token=abc\r\nb token=de", "a *********\r\nb ********"},
      {"password:x y", "********** y"},
      {"a=crypto:1 X inline:KEY|2^31\r\nm=", "a=crypto:1 X inline:********\r\nm="},
      {"inline:CUT", "inline:***"},
      {"<password>a</password><pw>bc</pw><eua-pwd>d</eua-pwd>",
       "<password>*</password><pw>**</pw><eua-pwd>*</eua-pwd>"},
      {"<hostkey>1</b>2</hostkey>", "<hostkey>******</hostkey>"},
      {";passcode=12;isfocus;passcode=\"3;4\"\r\n", ";passcode=**;isfocus;passcode=*****\r\n"},
      {"sip:12345678@h", "sip:12345678@h"},
  });
}

// Three digits stay readable; 1234 loses one digit and 12345678901 loses six.
TEST(Masking, HidesTheMiddleOfNumbers) {
  ExpectMasked<SipLmNumPrintMode::MaskNumbers>({
      {"sip:123@h sip:1234@h sip:12345@h", "sip:123@h sip:12*4@h sip:123*5@h"},
      {"sip:123456@h sip:1234567@h", "sip:1***56@h sip:12***67@h"},
      {"sip:12345678@h sip:1234567890@h", "sip:12****78@h sip:1234****90@h"},
      {"tel:12345678901;x", "tel:123******01;x"},
      {"sip:example.com\r\nTo: sip:1234@h", "sip:example.com\r\nTo: sip:12*4@h"},
  });
}

TEST(Masking, HidesTheDigitsOfFeatureCodes) {
  ExpectMasked<SipLmNumPrintMode::MaskFeatureCodes>({
      {"sip:*21*5551234@h", "sip:*21********@h"},
      {"sip:*555#1@h", "sip:****#1@h"},
      {"sip:5551234@h *1*2", "sip:5551234@h *1*2"},
      {"sip:*21@h #", "sip:*21@h #"},
  });
}

// Line breaks inside the body are masked as well: u, CR, LF and p give four stars.
TEST(Masking, HidesOnlyTheBodyOfADirectoryNotification) {
  const Case cases[] = {
      {"N\r\nevent : NetAddress-YEB;id=1\r\n\r\nu\r\np", "N\r\nevent : NetAddress-YEB;id=1\r\n\r\n****"},
      {"N\r\no:NetAddress-YEB\r\n\r\np", "N\r\no:NetAddress-YEB\r\n\r\n*"},
      {"N\r\nAllow-Events: NetAddress-YEB\r\n\r\nv=0", "N\r\nAllow-Events: NetAddress-YEB\r\n\r\nv=0"},
  };
  for (const auto& [plain, masked] : cases) {
    std::string text = plain;
    SipLmMaskDirectoryBody(text);
    EXPECT_EQ(text, masked);
  }
}

}  // namespace
