/* Starts and stops an installed copy of the library from plain C. */
#include <stdio.h>
#include <ucsip/ucsip.h>

static SipInitCfg config;

int main(void) {
  char uri[SIP_D_URI_SIZE];
  uint32_t scheme;

  if (SIP_Init(&config) != SIP_E_OK) return 1;
  if (SIP_GetURIFromUse(0, "100@127.0.0.1", uri, &scheme) != SIP_E_OK) return 1;
  puts(uri);
  return (int)SIP_DeInit();
}
