/*
 * Stores error codes and logs the opening line of errors, warnings and traces; the Begin functions
 * return false when their switch is off, and the caller then skips the detail line.
 */
#include "socket/core/log.h"

void ZantSetErrorCode(zant::Error enCode) {
  if (gsZantDbSocketGlobal.sOsFunc.pfGetCurrentTaskId() == zant::kNone) {
    // Printed directly, since ZANT_ERROR would come back here through BeginError and recurse. The
    // earlier error code stays.
    ZANT_PRINT(Error, "ZantGetCurrentTaskId failure!");
    return;
  }
  gsZantDbSocketGlobal.ulErrorCode = enCode;
}

namespace zant {

bool BeginError(const LogSite& site, Error code) {
  ZantSetErrorCode(code);
  if (!SwitchOf(Switch::Error)) return false;
  ZANT_PRINT(Error, "\r\nZANT ERROR: L:%4d File:%s ErrCode:%u. Func:%s.", site.iLine, site.pcSource, code,
             site.pcFunction);
  return true;
}

bool BeginWarning(const LogSite& site, Error code) {
  if (!SwitchOf(Switch::Warning)) return false;
  ZANT_PRINT(Warning, "\r\nZANT WARNING: L:%4d File:%s ErrCode:%u. Func:%s.", site.iLine, site.pcSource, code,
             site.pcFunction);
  return true;
}

bool BeginTrace(const LogSite& site, Switch module) {
  if (!SwitchOf(module)) return false;
  ZANT_PRINT(Trace, "\r\nZANT Dbug: L:%4d File:%s. Func:%s.", site.iLine, site.pcSource, site.pcFunction);
  return true;
}

// Returns kFailure even with the error switch off, so a caller can return the result directly.
uint32_t FailUnregistered(const LogSite& site) {
  return ZANT_FAIL_AT(site, Error::CallbackUnregistered, "Wanted callback unregistered!");
}

}  // namespace zant
