// The readers of short words against the token tables' reader, which must give the same answer for every text.
#include <string>
#include <vector>

#include "fixture.h"
#include "sdp/core/base_words.h"
#include "sdp/core/cursor.h"
#include "sdp/core/recent_words.h"

namespace {

using namespace sdp;
using SdpWords = SdpTest;

struct Outcome {
  uint32_t ulResult;
  uint16_t usId;
  uint16_t usOffset;
  uint16_t usErrPos;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << "{result " << outcome.ulResult << ", id " << outcome.usId << ", offset " << outcome.usOffset
             << ", error at " << outcome.usErrPos << "}";
}

// A reader as a line codec calls it, and the table's reader with the same class, ends and delimiters.
template <const BaseWords& kWords, uint32_t kClass, const SdpCharSet& kEnds, SdpDelimiters kDelimiters>
struct Reader {
  // From a buffer of exactly the text's size, so that a look past its end shows.
  template <class Read>
  static Outcome Run(std::string_view text, Read read) {
    const std::vector<char> exact(text.begin(), text.end());
    SdpCursor in;
    SdpCursorInit(in, {exact.data(), exact.size()});
    uint16_t id = kSdpUnknownToken;
    const uint32_t result = read(in, id);
    return {result, id, in.usOffset, in.usErrPos};
  }

  static Outcome Short(std::string_view text) {
    return Run(text,
               [](SdpCursor& in, uint16_t& id) { return ReadBaseWordId<kWords, kClass, kEnds, kDelimiters>(in, id); });
  }

  static Outcome Table(std::string_view text) {
    return Run(text, [](SdpCursor& in, uint16_t& id) {
      return ReadTokenId(in, kClass, kEnds, kWords.enTable, id, kDelimiters);
    });
  }

  static bool TakesAtOnce(std::string_view text) {
    SdpCursor in;
    SdpCursorInit(in, text);
    uint16_t id = kSdpUnknownToken;
    return ReadShortWord<kWords, kClass, kEnds, kDelimiters>(in, id);
  }
};

std::string Spelled(std::string_view word, char (*letterCase)(char)) {
  std::string text(word);
  for (char& c : text) c = letterCase(c);
  return text;
}

std::string Alternating(std::string_view word) {
  std::string text(word);
  for (size_t i = 0; i < text.size(); ++i) text[i] = i % 2 == 0 ? AsciiUpper(text[i]) : AsciiLower(text[i]);
  return text;
}

// Each spelling that differs only in case, and each near miss: a byte more or less, a byte changed, and a byte that
// is the word's own but for the bit that makes a letter lower case.
std::vector<std::string> Variants(std::string_view word) {
  std::vector<std::string> variants = {std::string(word), Spelled(word, AsciiLower), Spelled(word, AsciiUpper),
                                       Alternating(word)};
  variants.push_back(std::string(word) + "x");
  variants.push_back("x" + std::string(word));
  variants.push_back(std::string(word.substr(0, word.size() - 1)));
  for (size_t i = 0; i < word.size(); ++i) {
    std::string changed(word);
    changed[i] = static_cast<char>(changed[i] + 1);
    variants.push_back(changed);
    changed[i] = static_cast<char>(word[i] ^ ('a' ^ 'A'));
    variants.push_back(changed);
  }
  return variants;
}

// `endBytes` are the delimiters that end a word of the vocabulary.
template <class Vocabulary>
void CheckEveryWord(const BaseWords& words, std::string_view endBytes) {
  for (const Word& word : words.words) {
    for (const std::string& variant : Variants(word.text)) {
      std::vector<std::string> texts;
      for (const char end : endBytes) {
        const std::string ended = variant + end;
        texts.push_back(ended);                           // Too short to be taken at once.
        texts.push_back(ended + "rest of line\r\n");      // Long enough.
        texts.push_back(ended + end + end + "more\r\n");  // A run of delimiters.
      }
      texts.push_back(variant + "\r\nnext line\r\n");
      texts.push_back(variant + ",next\r\n");
      for (const std::string& text : texts) {
        EXPECT_EQ(Vocabulary::Short(text), Vocabulary::Table(text)) << '"' << text << '"';
      }
    }
    // Each short word is read at once, in any case, where the text holds a whole load.
    if (word.text.size() <= short_words::kMost) {
      for (const std::string& spelling : {Spelled(word.text, AsciiLower), Alternating(word.text)}) {
        const std::string text = spelling + endBytes.front() + "rest of line\r\n";
        EXPECT_TRUE(Vocabulary::TakesAtOnce(text)) << text;
        EXPECT_EQ(Vocabulary::Short(text).usId, word.usId) << text;
      }
    }
  }
}

TEST_F(SdpWords, ReadAtOnceAsTheTableReadsThem) {
  using enum SdpDelimiters;
  CheckEveryWord<Reader<base_words::kNetTypes, chars::kByteString, until::kBlank, Skip>>(base_words::kNetTypes, " \t");
  CheckEveryWord<Reader<base_words::kAddrTypes, chars::kByteString, until::kBlank, Skip>>(base_words::kAddrTypes,
                                                                                          " \t");
  CheckEveryWord<Reader<base_words::kBandwidths, chars::kValue, until::kColon, Skip>>(base_words::kBandwidths, ":");
  CheckEveryWord<Reader<base_words::kMedia, chars::kByteString, until::kSpace, Skip>>(base_words::kMedia, " ");
  CheckEveryWord<Reader<base_words::kProtocols, chars::kByteString, until::kSpaceOrLineEnd, Keep>>(
      base_words::kProtocols, " \r");
}

// A word of another table, or of the same table under another id, is not read at once.
bool Gives(SdpTable table, std::span<const Word> words) {
  const BaseWords vocabularies[] = {{table, words}};
  return TablesGiveIds(vocabularies);
}

TEST_F(SdpWords, AreReadAtOnceOnlyWhereTheTablesGiveTheirIds) {
  EXPECT_TRUE(TablesGiveIds(base_words::kAll));
  const Word wrongId[] = {{"IN", net_type::kAtm}};
  const Word missing[] = {{"XYZ", net_type::kIn}};
  EXPECT_FALSE(Gives(SdpTable::NetType, wrongId));
  EXPECT_FALSE(Gives(SdpTable::NetType, missing));

  // A table that holds an exact spelling of the word besides the word itself.
  constexpr auto kTable = SdpTable{150};
  ASSERT_OK(SdpRegToken(kTable, "AB", 1, SdpCase::Exact));
  ASSERT_OK(SdpRegToken(kTable, "ab", 2));
  ASSERT_OK(SdpRegToken(kTable, "cd", 3, SdpCase::Exact));
  ASSERT_OK(SdpRegToken(kTable, "ef", 4));
  const Word shadowed[] = {{"ab", 2}};
  const Word exact[] = {{"cd", 3}};
  const Word alone[] = {{"ef", 4}};
  EXPECT_FALSE(Gives(kTable, shadowed));
  EXPECT_FALSE(Gives(kTable, exact));
  EXPECT_TRUE(Gives(kTable, alone));
}

// A word read in line, as a line codec reads it, against the table's reader with the same class, ends and delimiters.
template <uint32_t kClass, const SdpCharSet& kEnds, SdpDelimiters kDelimiters>
struct InLine {
  static Outcome Run(std::string_view text, SdpTable table, bool inLine) {
    const std::vector<char> exact(text.begin(), text.end());
    SdpCursor in;
    SdpCursorInit(in, {exact.data(), exact.size()});
    SdpToken token{};
    const uint32_t result = inLine ? DecodeWord<kClass, kEnds, kDelimiters>(in, table, SdpUnknown::Refuse, token)
                                   : SdpDecodeToken(in, kClass, kEnds, table, SdpUnknown::Refuse, token, kDelimiters);
    return {result, token.usId, in.usOffset, in.usErrPos};
  }

  static bool TakesRecent(std::string_view text, SdpTable table) {
    SdpCursor in;
    SdpCursorInit(in, text);
    uint16_t id = kSdpUnknownToken;
    return ReadRecentWord(in, kClass, kEnds, kDelimiters, table, id);
  }

  // Each text is read by the table's reader first, which makes a registered word that is spelled as registered one of
  // the table's recent words, and then in line.
  static void Check(SdpTable table, std::initializer_list<std::string_view> words, std::string_view endBytes) {
    for (const std::string_view word : words) {
      for (const std::string& variant : Variants(word)) {
        // Bytes outside some classes end a word without being a delimiter.
        std::vector<std::string> texts = {variant, variant + "\r\n", variant + "\x01\r\n", variant + "\"\r\n"};
        for (const char end : endBytes) {
          texts.push_back(variant + end + "value\r\n");
          texts.push_back(variant + end + end + "\r\n");
        }
        for (const std::string& text : texts) {
          const Outcome byTable = Run(text, table, false);
          EXPECT_EQ(Run(text, table, true), byTable) << '"' << text << '"';
          // A word that is read is the registered word of its id, but for the case of its letters.
          if (byTable.ulResult == kSdpOk) {
            const SdpStr* registered = SdpFindWordText(table, byTable.usId);
            ASSERT_NE(registered, nullptr) << text;
            EXPECT_EQ(SdpStrCaseCmp(*registered, variant), 0) << '"' << text << '"';
          }
          if (variant == word && text.size() > word.size()) {
            EXPECT_EQ(TakesRecent(text, table), byTable.ulResult == kSdpOk) << '"' << text << '"';
          }
        }
      }
    }
  }
};

TEST_F(SdpWords, RecentWordsReadInLineAsTheTableReadsThem) {
  using enum SdpDelimiters;
  InLine<chars::kByteString, until::kColonOrLineEnd, Keep>::Check(
      SdpTable::AttrName, {"rtpmap", "fmtp", "sendrecv", "ptime", "MGW_Identifier", "3gOoBTC", "rtcp-fb", "unknown"},
      ":\r");
  InLine<chars::kValue, until::kSlashOrLineEnd, Keep>::Check(
      SdpTable::Encoding, {"PCMU", "G722", "telephone-event", "H264", "X-G7231-H", "L8", "x-nothing"}, "/\r");
  InLine<chars::kToken, until::kSpaceOrLineEnd, Keep>::Check(SdpTable::FeedbackType, {"nack", "ccm", "trr-int"}, " \r");
  InLine<chars::kByteString, until::kBlank, Skip>::Check(SdpTable::NetType, {"IN", "H221", "TN"}, " \t");
}

// Once the library is taken down, neither reader answers from the tables that went with it.
TEST_F(SdpWords, ReadNothingOnceTheTablesAreGone) {
  using AtOnce = Reader<base_words::kNetTypes, chars::kByteString, until::kBlank, SdpDelimiters::Skip>;
  using Recent = InLine<chars::kByteString, until::kBlank, SdpDelimiters::Skip>;
  const std::string text = "IN IP4 127.0.0.1\r\n";
  ASSERT_TRUE(AtOnce::TakesAtOnce(text));
  ASSERT_EQ(Recent::Run(text, SdpTable::NetType, false).ulResult, kSdpOk);
  ASSERT_TRUE(Recent::TakesRecent(text, SdpTable::NetType));

  library.reset();
  EXPECT_FALSE(AtOnce::TakesAtOnce(text));
  EXPECT_FALSE(Recent::TakesRecent(text, SdpTable::NetType));
  for (const Outcome& outcome : {AtOnce::Short(text), Recent::Run(text, SdpTable::NetType, true)}) {
    EXPECT_EQ(outcome.ulResult, kSdpNotInitialised);
    EXPECT_EQ(outcome.usOffset, 0);
  }
}

// A word that takes the slot of a recent word and differs from it in a single byte is not taken for it, wherever the
// byte is and however long the words are.
TEST_F(SdpWords, AWordInTheSlotOfARecentOneIsNotTakenForIt) {
  constexpr auto kTable = SdpTable{151};
  const std::string words[] = {"abcde", "abcdefghijkl", "abcdefghijklmnopqrstu"};
  uint16_t id = 1;
  for (const std::string& word : words) ASSERT_OK(SdpRegToken(kTable, word, id++));
  using Reader = InLine<chars::kToken, until::kSpaceOrLineEnd, SdpDelimiters::Keep>;
  for (const std::string& word : words) {
    const std::string text = word + " rest\r\n";
    ASSERT_EQ(Reader::Run(text, kTable, false).ulResult, kSdpOk);
    ASSERT_TRUE(Reader::TakesRecent(text, kTable));
    const size_t slot = RecentSlot(word, BytesOf(word, text.size()));
    for (const size_t at : {size_t{0}, word.size() / 2, word.size() - 1}) {
      // A digit in that place, and a letter in the one before that makes the two share the slot.
      const size_t before = at == 0 ? word.size() - 1 : at - 1;
      std::string other = word;
      bool shares = false;
      for (char digit = '0'; digit <= '9' && !shares; ++digit) {
        for (char letter = 'a'; letter <= 'z' && !shares; ++letter) {
          other[at] = digit;
          other[before] = letter;
          shares = RecentSlot(other, BytesOf(other, other.size())) == slot;
        }
      }
      ASSERT_TRUE(shares) << word;
      const std::string otherText = other + " rest\r\n";
      EXPECT_FALSE(Reader::TakesRecent(otherText, kTable)) << other;
      EXPECT_EQ(Reader::Run(otherText, kTable, true).ulResult, kSdpUnknownWord) << other;
    }
  }
}

}  // namespace
