/*
 * Exercises start-up and shut-down, the registry of words and codecs, and the hash, pool and lists
 * beneath them. The start-up tests call SdpInit and SdpDeInit themselves, as options can only be
 * changed while no library runs; the others take the fixture's library. Most registry tests share
 * one pattern: decode or encode once, so that anything the engine keeps between calls is filled,
 * then register something and run again, expecting the new entry to be used. The results are
 * gathered first and compared together, so their order in the matcher is the order of the steps.
 */
#include <span>

#include "fixture.h"
#include "platform/util/number.h"
#include "sdp/core/context.h"
#include "sdp/core/hash_table.h"
#include "sdp/core/registry.h"
#include "sdp/core/tokens.h"
#include "sdp/lines/fmtp.h"
#include "sdp/lines/registration.h"

namespace {

using Modules = SdpLibrary::Modules;

// A refused SdpInit leaves the options open, so the test corrects one and tries again: 999 is too
// small a limit, and 1500 is below a first capacity of 2000. The first SdpInit that succeeds locks
// them.
TEST(SdpStartUp, ChecksTheOptionsAndResetsThemAtTheEnd) {
  uint16_t instance = 0;
  ASSERT_OK(SdpSetUserCfgParam(SdpOption::IndexLimit, {999}));
  EXPECT_EQ(SdpInit(SdpLibrary::Config(), instance), kSdpIndexLimitTooSmall);
  ASSERT_OK(SdpSetUserCfgParam(SdpOption::IndexLimit, {1500}));
  ASSERT_OK(SdpSetUserCfgParam(SdpOption::FirstCapacity, {2000}));
  EXPECT_EQ(SdpInit(SdpLibrary::Config(), instance), kSdpIndexLimitBelowCapacity);
  ASSERT_OK(SdpSetUserCfgParam(SdpOption::FirstCapacity, {30}));
  EXPECT_EQ(SdpInit({}, instance), kSdpBadArgument);
  ASSERT_OK(SdpInit(SdpLibrary::Config(), instance));
  EXPECT_EQ(SdpSetUserCfgParam(SdpOption::MapSize, {300}), kSdpOptionLocked);
  EXPECT_EQ(SdpSetUserCfgParam(SdpOption::AppendLineEnd, {0}), kSdpBadArgument);
  // Ids stay below the limit, so 1500 makes 1499 the highest; under the default of 1024 this id
  // would be refused.
  EXPECT_OK(SdpRegToken(SdpTable::AttrName, "high", 1499));

  SdpDeInit(instance);
  SdpUserCfgParam limit;
  SdpPduSet* set = nullptr;
  EXPECT_OK(SdpGetUserCfgParam(SdpOption::IndexLimit, limit));
  EXPECT_EQ(limit.usValue, 1024);
  EXPECT_EQ(SdpCreatePduSet(instance, set), kSdpNotInitialised);
}

TEST(SdpStartUp, TheContextLivesUntilItsLastInstance) {
  uint16_t instances[9];
  for (int i = 0; i < 8; ++i) ASSERT_OK(SdpInit(SdpLibrary::Config(), instances[i]));
  EXPECT_EQ(SdpInit(SdpLibrary::Config(), instances[8]), kSdpNoFreeInstance);
  // One instance of eight is left and keeps the context alive, so a closed instance reads as a bad
  // one. Once the last is closed, the same check answers that nothing is initialised.
  for (int i = 0; i < 7; ++i) SdpDeInit(instances[i]);
  EXPECT_EQ(SdpCheckInstance(instances[0]), kSdpBadInstance);
  EXPECT_OK(SdpCheckInstance(instances[7]));
  SdpDeInit(instances[7]);
  EXPECT_EQ(SdpCheckInstance(instances[7]), kSdpNotInitialised);
  EXPECT_EQ(SdpLibrary::liveAllocations, 0);
}

// Moves the point of failure one allocation further each time round. The loop ends at the first
// SdpInit that succeeds, by when each allocation it needs has been the one to fail.
TEST(SdpStartUp, LeavesNothingBehindWhereverMemoryRunsOut) {
  for (long allowed = 0;; ++allowed) {
    SdpLibrary::allocationsUntilFailure = allowed;
    uint16_t instance = kSdpNoInstance;
    const uint32_t result = SdpInit(SdpLibrary::Config(), instance);
    SdpLibrary::allocationsUntilFailure = -1;
    // Also runs after a failed SdpInit, with whatever that left in `instance`, so closing must
    // cope with kSdpNoInstance.
    SdpDeInit(instance);
    ASSERT_EQ(SdpLibrary::liveAllocations, 0) << allowed;
    if (result == kSdpOk) break;
    ASSERT_EQ(result, kSdpNoMemory) << allowed;
  }
}

using SdpRegistry = SdpTest;

TEST_F(SdpRegistry, OnlyStructuredLinesCanBeLenient) {
  EXPECT_EQ(SdpSetUserCfgParam(SdpOption::Lenient, {0, 3, true}), kSdpBadArgument);
  EXPECT_EQ(SdpSetUserCfgParam(SdpOption::Lenient, {2, 2, true}), kSdpBadArgument);
  EXPECT_EQ(SdpSetUserCfgParam(SdpOption::Lenient, {1, 14, true}), kSdpNoCodec);
  ASSERT_OK(SdpSetUserCfgParam(SdpOption::Lenient, {0, 14, true}));
  ASSERT_OK(SdpRegAllParmLine());
  // Level and line go in and the flag comes out. It starts false, and this line was not made
  // lenient by name above, so a true flag comes from the library.
  SdpUserCfgParam mediaAttr = {1, 20, false};
  EXPECT_OK(SdpGetUserCfgParam(SdpOption::Lenient, mediaAttr));
  EXPECT_TRUE(mediaAttr.bFlag);
}

// Either half of an entry can clash: "other" is new but its id is taken, and 50 is free but "in"
// matches IN whatever its case.
TEST_F(SdpRegistry, RefusesAWordOrIdThatIsTaken) {
  EXPECT_EQ(SdpRegToken(SdpTable::NetType, "other", sdp::net_type::kIn), kSdpAlreadyPresent);
  EXPECT_EQ(SdpRegToken(SdpTable::NetType, "in", 50), kSdpAlreadyPresent);
  EXPECT_EQ(SdpRegToken(SdpTable::AttrName, "late", 1024), kSdpBadArgument);
  EXPECT_OK(SdpRegToken(SdpTable::AttrName, "late", 1023));
  // An exact word can stand beside one that differs from it only in case: CRYPTO gives 900 and
  // crypto its own id, while Crypto matches neither. "late" was registered without SdpCase::Exact,
  // so LATE finds it.
  EXPECT_OK(SdpRegToken(SdpTable::AttrName, "CRYPTO", 900, SdpCase::Exact));
  ASSERT_OK(DecodeMedia("a=LATE\na=CRYPTO\na=crypto\na=Crypto\n"));
  EXPECT_THAT((std::vector{Attr(0).stName.usId, Attr(1).stName.usId, Attr(2).stName.usId, Attr(3).stName.usId}),
              testing::ElementsAre(1023, 900, sdp::attr::kCrypto, kSdpUnknownToken));
}

// Each line level's decoder, registered again once a body has been decoded: a later decode takes the new one.
TEST_F(SdpRegistry, ALineTakesTheDecoderRegisteredAgainAfterAnEarlierDecode) {
  constexpr std::string_view kBody = "v=0\no=a 1 1 IN IP4 h\ns=-\nm=audio 9 RTP/AVP 0\na=ptime:20\n";
  struct Row {
    SdpLevel enLevel;
    SdpLine enLine;
    SdpDecodeFn pfnDecode;
  };
  // Runs from the last line of the body to the first. Replaced decoders stay in place, so each new
  // one must fail before those already there are reached: with both a= and m= replaced, m= answers
  // 0x7002 and the a= line is never read. In the opposite order o= would hide the other two.
  const Row rows[] = {
      {SdpLevel::Media, SdpLine::MediaAttr, [](SdpCursor&, void*) { return uint32_t{0x7003}; }},
      {SdpLevel::Media, SdpLine::Media, [](SdpCursor&, void*) { return uint32_t{0x7002}; }},
      {SdpLevel::Session, SdpLine::Origin, [](SdpCursor&, void*) { return uint32_t{0x7001}; }},
  };
  std::vector<uint32_t> results{Decode(kBody)};
  for (const Row& row : rows) {
    set.reset();
    ASSERT_OK(SdpRegCodec(row.enLevel, Number(row.enLine), row.pfnDecode, nullptr));
    results.push_back(Decode(kBody));
  }
  EXPECT_THAT(results, testing::ElementsAre(kSdpOk, 0x7003, 0x7002, 0x7001));
}

TEST_F(SdpRegistry, AnAttributeTakesTheNameAndCodecRegisteredAfterAnEarlierEncode) {
  constexpr uint16_t kLate = 200;
  ASSERT_OK(DecodeMedia("a=ptime:20\n"));
  // Gives the decoded ptime attribute an id with neither name nor codec. The encoder misses the
  // name first, then the codec, and writes the line once both are registered. The writers ignore
  // the record, so it does not matter that it is still ptime's.
  Pdu().stMedia[0].stAttrs[0].stValue.stName.usId = kLate;
  const std::string unnamed = EncodedMedia();
  ASSERT_OK(SdpRegToken(SdpTable::AttrName, "late", kLate));
  const std::string uncoded = EncodedMedia();
  const auto writer = [](const void*, SdpCursor& out) { return SdpCursorWriteStr(out, "first"); };
  ASSERT_OK(SdpRegCodec(SdpLevel::Attr, kLate, nullptr, writer));
  const std::string coded = EncodedMedia();
  const auto rewriter = [](const void*, SdpCursor& out) { return SdpCursorWriteStr(out, "second"); };
  ASSERT_OK(SdpRegCodec(SdpLevel::Attr, kLate, nullptr, rewriter));
  EXPECT_THAT((std::vector{unnamed, uncoded, coded, EncodedMedia()}),
              testing::ElementsAre(Failure(0x2001), Failure(kSdpNoCodec), "a=late:first\n", "a=late:second\n"));
}

// The encoder keeps the fmtp codecs of the lower ids by their id, and looks the others up. What it keeps is the
// registry's own codec, which a second registration changes in place, and it goes with the library.
TEST_F(SdpRegistry, AnFmtpLineTakesTheCodecRegisteredAfterAnEarlierEncode) {
  constexpr uint16_t kKept = 30;
  // The writers below ignore their argument, so pvValue can simply point at the record itself. A
  // failed assertion in here leaves only the lambda, which is why the callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  const auto decode = [this](uint16_t codec) {
    ASSERT_OK(DecodeMedia("a=fmtp:96 x=1\n"));
    auto* record = static_cast<SdpFmtp*>(Attr(0).pvRecord);
    record->usCodec = codec;
    record->pvValue = record;
  };
  for (const uint16_t late : {kKept, uint16_t{40}}) {
    ASSERT_NO_FATAL_FAILURE(decode(late));
    const std::string uncoded = EncodedMedia();
    const auto writer = [](const void*, SdpCursor& out) { return SdpCursorWriteStr(out, "first"); };
    ASSERT_OK(SdpRegCodec(SdpLevel::Fmtp, late, nullptr, writer));
    const std::string coded = EncodedMedia();
    const auto rewriter = [](const void*, SdpCursor& out) { return SdpCursorWriteStr(out, "second"); };
    ASSERT_OK(SdpRegCodec(SdpLevel::Fmtp, late, nullptr, rewriter));
    EXPECT_THAT((std::vector{uncoded, coded, EncodedMedia()}),
                testing::ElementsAre(Failure(kSdpNoCodec), "a=fmtp:96 first\n", "a=fmtp:96 second\n"))
        << late;
  }
  EXPECT_EQ(sdp::gContext->stFmtpCodecs.apstById[kKept], &SdpCodecOf(SdpLevel::Fmtp, kKept));
  // emplace destroys the old library before it makes the next, so the set has to go first. Codec
  // 30 is not registered in the new one; a pointer kept from the old would show as written text
  // instead of the failure.
  set.reset();
  library.emplace();
  ASSERT_NO_FATAL_FAILURE(decode(kKept));
  EXPECT_EQ(EncodedMedia(), Failure(kSdpNoCodec));
}

// Also the a= lines, which the engine writes through an encoder of their whole list until that is replaced.
TEST_F(SdpRegistry, ALineTakesTheCodecRegisteredAgainAfterAnEarlierEncode) {
  constexpr std::string_view kBody = "v=0\no=a 1 1 IN IP4 h\ns=-\nm=audio 9 RTP/AVP 0\na=ptime:20\na=sendrecv\n";
  ASSERT_OK(Decode(kBody));
  const std::string first = Encoded();
  // A line's encoder writes the whole line with its "o=", whereas an attribute's codec writes only
  // what follows "a=late:". The media attribute encoder runs once for each attribute, hence two
  // a=written lines.
  const auto origin = [](const void*, SdpCursor& out) { return SdpCursorWriteStr(out, "o=written"); };
  ASSERT_OK(SdpRegCodec(SdpLevel::Session, Number(SdpLine::Origin), nullptr, origin));
  const auto media = [](const void*, SdpCursor& out) { return SdpCursorWriteStr(out, "m=written"); };
  ASSERT_OK(SdpRegCodec(SdpLevel::Media, Number(SdpLine::Media), nullptr, media));
  const auto attribute = [](const void*, SdpCursor& out) { return SdpCursorWriteStr(out, "a=written"); };
  ASSERT_OK(SdpRegCodec(SdpLevel::Media, Number(SdpLine::MediaAttr), nullptr, attribute));
  EXPECT_THAT((std::vector{first, Encoded()}),
              testing::ElementsAre(kBody, "v=0\no=written\ns=-\nm=written\na=written\na=written\n"));
}

// Also where the table had to grow for the word, which moves the entries that an encode writes words from.
TEST_F(SdpRegistry, AWordRegisteredAfterAnEarlierEncodeIsWritten) {
  constexpr uint16_t kLate = 1000;
  ASSERT_OK(DecodeMedia("a=rtpmap:96 PCMU/8000\n"));
  const std::string known = EncodedMedia();
  // The token carries only the id, so the encoder has to find the word in the table, and fails
  // until 1000 has one.
  static_cast<SdpRtpmap*>(Attr(0).pvRecord)->stEncoding = SdpToken::Of(kLate);
  const std::string unknown = EncodedMedia();
  ASSERT_OK(SdpRegToken(SdpTable::Encoding, "x-late", kLate));
  EXPECT_THAT((std::vector{known, unknown, EncodedMedia()}),
              testing::ElementsAre("a=rtpmap:96 PCMU/8000\n", Failure(0x2602), "a=rtpmap:96 x-late/8000\n"));
}

// Puts all values into one bucket, so that they meet in a single tree. The difference serves as
// the order because the values are small; large ones of opposite sign would overflow it.
struct OneBucket {
  using Value = int;
  using Key = int;
  static uint32_t Hash(int) { return 0; }
  static int Compare(int value, int key) { return value - key; }
};

TEST_F(SdpRegistry, ATreeKeepsItsOtherValuesAsEachIsRemoved) {
  // In this order 4 becomes the root with 2 and 6 below it and two leaves under each, so the first
  // removal takes a node with two full subtrees.
  int values[] = {4, 2, 6, 1, 3, 5, 7};
  SdpHash<OneBucket> hash;
  ASSERT_OK(SdpHashCreate(SdpLibrary::Config().stCallbacks, 3, hash));
  for (int& value : values) ASSERT_OK(SdpHashInsert(hash, value, value));
  for (const int& removed : std::span(values, 5)) {
    int* found = nullptr;
    ASSERT_OK(SdpHashRemove(hash, removed, found));
    EXPECT_EQ(found, &removed);
    // Values are removed in array order, so those at higher addresses are still in the hash. After
    // 6 has gone, 1, 3, 5 and 7 are found and 4, 2 and 6 are not. The last two stay in, so that
    // SdpHashDestroy meets a tree that is not empty.
    for (const int& value : values)
      EXPECT_EQ(SdpHashFind(hash, value, found), &value > &removed ? kSdpOk : kSdpNotFound);
  }
  SdpHashDestroy(hash);
}

using SdpMemory = SdpTest;

TEST_F(SdpMemory, ThePoolGrowsByBlocksUpToItsLimit) {
  SdpPool* pool = nullptr;
  const SdpCallbacks callbacks = SdpLibrary::Config().stCallbacks;
  EXPECT_EQ(SdpPoolCreate(callbacks, 256, 256, sizeof(SdpPool), pool), kSdpBadArgument);
  ASSERT_OK(SdpPoolCreate(callbacks, 256, 16384, sizeof(SdpPool), pool));
  EXPECT_EQ(SdpPoolAlloc(*pool, 16384), nullptr);
  // Adding a header or rounding up would wrap this size round to a small one, so it has to be
  // refused before any such sum.
  EXPECT_EQ(SdpPoolAlloc(*pool, SIZE_MAX), nullptr);
  EXPECT_FALSE(SdpPoolCanHold(*pool, SIZE_MAX));
  // Searches for the largest size rather than naming it, as it depends on the pool's own overhead,
  // which the next check holds below 384 bytes.
  size_t largest = 16384;
  while (!SdpPoolCanHold(*pool, largest)) --largest;
  EXPECT_GT(largest, 16000u);
  EXPECT_EQ(SdpPoolAlloc(*pool, largest + 1), nullptr) << "beyond what it can hold";
  // One byte more than a first block of 256, so a second block is needed. 257 rounds up to 264,
  // where the next allocation starts, and that one takes 8 more: 272 in use.
  auto* large = static_cast<char*>(SdpPoolAlloc(*pool, 257));
  void* small = SdpPoolAlloc(*pool, 1);
  EXPECT_EQ(small, large + 264) << "taken, aligned, from the block with the most room";
  EXPECT_EQ(pool->ulBlockCount, 2u);
  EXPECT_GE(SdpPoolUsed(*pool), 272u);
  // The first release only undoes this reference, so the pool must still serve the request after
  // it; the second release frees it.
  ASSERT_OK(SdpPoolAddRef(*pool));
  SdpPoolRelease(*pool);
  EXPECT_NE(SdpPoolAlloc(*pool, largest), nullptr);
  SdpPoolRelease(*pool);
}

TEST_F(SdpMemory, ListsReplaceAppendAndCloseGaps) {
  ASSERT_OK(Decode("v=0\n"));
  SdpList<int> list{};
  for (int i = 0; i < 6; ++i) ASSERT_OK(SdpListSetCopy(*set, list, i));
  // A position below the count replaces that item. One beyond it appends and is set to where the
  // item went: 40 becomes 6. Removing index 1 then moves the later items down, leaving six, so
  // index 6 no longer exists.
  uint16_t position = 2;
  ASSERT_OK(SdpListSetCopy(*set, list, 20, &position));
  position = 40;
  ASSERT_OK(SdpListSetCopy(*set, list, 60, &position));
  EXPECT_EQ(position, 6);
  ASSERT_OK(SdpListRemove(list, 1));
  EXPECT_EQ(SdpListRemove(list, 6), kSdpNoSuchItem);
  std::vector<int> items;
  for (const int item : list) items.push_back(item);
  EXPECT_THAT(items, testing::ElementsAre(0, 20, 3, 4, 5, 60));

  // The count is a uint16_t, and one more item would wrap it to 0, so the append must fail without
  // touching the items.
  list.usCount = list.usCapacity = UINT16_MAX;
  EXPECT_EQ(SdpListSetCopy(*set, list, 1), kSdpNoMemory);
}

}  // namespace
