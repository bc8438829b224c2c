/*
 * Checks the parts through which the stack is configured and inspected: soft parameters, the debug
 * console, the description tables and the backup registry. They are reached through free
 * functions, so what a test sets stays set after it. The parameter test therefore ends by
 * restoring the defaults.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "base/backup.h"
#include "base/console.h"
#include "base/descriptions.h"
#include "base/soft_config.h"
#include "support/console_capture.h"

namespace {

using testing::HasSubstr;

TEST(SoftConfig, AppliesEachParametersRule) {
  const struct {
    // Rows run in order and build on each other: id 10 takes 1, then refuses 0 and still reads 1.
    // A result of kOk does not mean the value was kept as given: id 6 turns 100 into 1024, and id
    // 32 keeps only the low 16 bits.
    uint32_t id, value, result, stored;
  } cases[] = {
      {0, 2, kSipBadArgument, 0},
      {6, 100, kOk, 1024},
      {8, 1000, kOk, 255},
      {8, 0, kOk, 5},
      {10, 1, kOk, 1},
      {10, 0, kFailed, 1},
      {32, 0xFFFF1008, kOk, 0x1008},
      {32, 0x20, kFailed, 0x1008},
      {36, 0, kFailed, 1000},
      {45, kSipNullU32, kFailed, kSipNullU32},
      {57, 0x80000000, kFailed, 0},
      {13, 1, kFailed, 0},
      {58, 1, kSipBadArgument, 0},
  };
  for (const auto& row : cases) {
    // Starts at 0 for each row, so an id whose value cannot be read is not compared with the
    // previous row's.
    uint32_t stored = 0;
    EXPECT_EQ(SipLmSetSoftConfigPara(row.id, row.value), row.result) << row.id;
    SipLmGetSoftConfigPara(row.id, stored);
    EXPECT_EQ(stored, row.stored) << row.id;
  }

  constexpr uint32_t kMessage = 13;
  EXPECT_EQ(SipSoftConfigMethodRule(kMessage).enHandling, SipMethodHandling::DialogIndependent);
  // The method rule follows the parameters, so restoring them all changes it back too.
  for (uint32_t id = 0; id < kSipSoftConfigCount; ++id) SipSoftConfigRestoreDefault(SipSoftConfig{id});
  EXPECT_EQ(SipSoftConfigMethodRule(kMessage).enHandling, SipMethodHandling::InOrOutOfDialog);
}

TEST(Console, PrintsOnlyThroughItsHookAndWithinItsLimits) {
  uint32_t id = SIP_SOFT_CONFIG_REPLACE_DLG_MATCH_REQ;
  EXPECT_EQ(SipDbgCmdProc(SipDbgCommand::SoftConfig, &id), kOk);
  {
    const ConsoleCapture console;
    EXPECT_EQ(SipDbgCmdProc(SipDbgCommand::SoftConfig, &id), kOk);
    EXPECT_EQ(console.Text(), "\r\nSIP_SOFT_CONFIG_REPLACE_DLG_MATCH_REQ: 0\r\n");
  }
  {
    const ConsoleCapture console;
    const std::vector<uint8_t> bytes(2000, 0xAB);
    EXPECT_EQ(SipDbgDumpMemory(bytes.data(), 2000), kOk);
    // Each dumped byte prints as AB, so counting the letter A counts bytes: the dump stops at 1024
    // of the 2000.
    EXPECT_EQ(std::ranges::count(console.Text(), 'A'), 1024);
    SipDbgCmdProc(SipDbgCommand{999}, &id);
    EXPECT_THAT(console.Text(), HasSubstr("TXN CMD"));
  }

  const uint32_t words[8] = {0b101};
  SipDbgText text;
  SipDbgBitsToText(words, text);
  // Bit 0 of the first word comes first. The text ends after 239 characters, though eight words
  // hold 256 bits.
  EXPECT_EQ(text, "101" + std::string(236, '0'));
}

TEST(Descriptions, EndWhereTheirTablesEnd) {
  EXPECT_STREQ(SipLmGetTimerStr(62), "TptDlib Passive Retry Timer");
  EXPECT_EQ(SipLmGetTimerStr(63), nullptr);
  EXPECT_STREQ(SipLmGetCbStr(SipControlBlockKind::HllmDns), "HLLM DNS Control Block");
  EXPECT_STREQ(SipLmGetErrDescStr(1029), "Invalid Error Description ID");
}

TEST(BackupRegistry, CallsAModuleOnlyForARegisteredContext) {
  constexpr auto kSpare = SipBackupModule{3};
  // The callback returns the mode it is given, so a result of 9 proves that it ran and kOk that it
  // did not. Block 255 is not called even though it was registered.
  SipBackupRegModule(kSpare, 1, nullptr, nullptr, [](SipBackupModule, uint16_t, uint32_t mode) { return mode; });
  SipBackupRegBlock(kSpare, 4, 0, nullptr);
  SipBackupRegBlock(kSpare, 255, 0, nullptr);
  EXPECT_EQ(SipBackupRebuildBlock(kSpare, 4, 9), 9U);
  EXPECT_EQ(SipBackupRebuildBlock(kSpare, 5, 9), kOk);
  EXPECT_EQ(SipBackupRebuildBlock(kSpare, 255, 9), kOk);
  EXPECT_EQ(SipBackupUnpackBlock(kSpare, 4, 0, {}), kOk);
}

}  // namespace
