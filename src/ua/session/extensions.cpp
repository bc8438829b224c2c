/*
 * Sets the flags in gSipUaFeatureFns that let the dispatcher call the extensions for 100rel, the
 * session timer and UPDATE.
 */
#include "ua/session/extensions.h"

#include "ua/core/features.h"

namespace {

void SipUaInstall1xxRelFeature() { gSipUaFeatureFns.b1xxRel = true; }
void SipUaInstallSessionTimerFeature() { gSipUaFeatureFns.bSessionTimer = true; }
void SipUaInstallUpdateFeature() { gSipUaFeatureFns.bUpdate = true; }

}  // namespace

void SipUaInstallSessionExtensions() {
  SipUaInstall1xxRelFeature();
  SipUaInstallSessionTimerFeature();
  SipUaInstallUpdateFeature();
}
