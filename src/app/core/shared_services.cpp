// The bounded copies and the random number that the host shares with the library.

#include <ucsip/utility.h>

#include <cstring>

#include "base/random_batch.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

// An empty source passes the checks; a null pointer or a zero size fails before anything is
// written.
uint32_t SIP_SafeStrCpyD(char* pcDest, const char* pcSrc, uint32_t ulDestSize, const char* pcCaller, uint32_t ulLine) {
  // A null caller name becomes an empty text, which the "%s" in the logs needs.
  const char* caller = TextOrEmpty(pcCaller).data();
  if (pcDest == nullptr || pcSrc == nullptr || ulDestSize == 0) {
    APP_LOG_ERROR("%s:%u invalid param pszDestStr[%p] pszSrcStr[%p] ulDestBuffLen[%u]", caller, ulLine, pcDest, pcSrc,
                  ulDestSize);
    return kFailed;
  }
  const std::string_view text = pcSrc;
  // The terminator needs a byte too, so a text of exactly ulDestSize characters is already too
  // long. For "abcde" and a size of 5, the logged character is 'e', which sits where the null has
  // to go.
  if (text.size() >= ulDestSize) {
    APP_LOG_WARNING("%s:%u ulSrcLen:%zu >= ulDestBuffLen:%u", caller, ulLine, text.size(), ulDestSize);
    APP_LOG_WARNING("%s:%u ulDestBuffLen:%u <= ulCpyLen:%u, forcing last byte[%c] to null", caller, ulLine, ulDestSize,
                    ulDestSize, text[ulDestSize - 1]);
  }
  return CopyText({pcDest, ulDestSize}, text) ? kOk : kFailed;
}

uint32_t SIP_SafeStrNCpyD(char* pcDest, const char* pcSrc, uint32_t ulCount, uint32_t ulDestSize, const char* pcCaller,
                          uint32_t ulLine) {
  const char* caller = TextOrEmpty(pcCaller).data();
  if (pcDest == nullptr || pcSrc == nullptr || ulCount == 0 || ulDestSize == 0) {
    APP_LOG_ERROR("%s:%u invalid param pszDestStr[%p] pszSrcStr[%p] ulDestBuffLen[%u] ulCpyLen[%u]", caller, ulLine,
                  pcDest, pcSrc, ulDestSize, ulCount);
    return kFailed;
  }
  // Limits the read as well as the write: with a count of 20 and a size of 8, at most 8 source
  // characters are looked at.
  if (ulCount > ulDestSize) {
    APP_LOG_WARNING("%s:%u ulCpyLen:%u > ulDestBuffLen:%u, forcing ulCpyLen = ulDestBuffLen", caller, ulLine, ulCount,
                    ulDestSize);
    ulCount = ulDestSize;
  }
  // The source is often a slice of a message, with no terminator.
  const std::string_view text(pcSrc, strnlen(pcSrc, ulCount));
  // After the limit above, the text can equal the size but not exceed it. The size is not zero, so
  // back() has a character to give.
  if (text.size() == ulDestSize) {
    APP_LOG_WARNING("%s:%u srclen[%zu] dstlen[%u] cpylen[%u] forcing last byte[%c] to null", caller, ulLine,
                    text.size(), ulDestSize, ulCount, text.back());
  }
  return CopyText({pcDest, ulDestSize}, text) ? kOk : kFailed;
}

uint32_t SIP_Random() {
  uint32_t word = 0;
  if (const uint32_t result = SipRandomBytes(&word, sizeof word); result != kOk) {
    APP_LOG_ERROR("CRYPT_random return [%u]", result);
    return 0;
  }
  // Clears the top bit, so the result also fits a signed 32-bit integer: 0xFFFFFFFF becomes
  // 0x7FFFFFFF. Zero is a possible draw as well as the answer on failure.
  return word & INT32_MAX;
}
