/*
 * Holds the table through which the lower layers reach the modules above them, and fills it by
 * running each installer. The installers here only switch flags on, so the table must be cleared
 * first.
 */
#include "ua/core/features.h"

#include "ua/api/validation_config.h"
#include "ua/out_of_dialog/entries.h"
#include "ua/session/manager.h"
#include "ua/subscription/entries.h"

SipUaFeatureFns gSipUaFeatureFns;

namespace {

void SipUaInstallCloneFeature() { gSipUaFeatureFns.bClone = true; }
void SipUaInstallRetryFeature() { gSipUaFeatureFns.bRetry = true; }
void SipUaInstallBackupFeature() { gSipUaFeatureFns.bBackup = true; }

}  // namespace

void SipUaInstallAllFeatures() {
  SipUaInstallValidationFeature();
  SipUaInstallSsmFeature();
  SipUaInstallSumFeature();
  SipUaInstallDimFeature();
  SipUaInstallCloneFeature();
  SipUaInstallRetryFeature();
  SipUaInstallBackupFeature();
}
