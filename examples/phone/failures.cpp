// The library's results, told as words.

#include <algorithm>

#include "phone.h"

namespace {

struct Fault {
  uint32_t result;
  const char* words;
};

// What the user can do something about, in the words of the phone's commands.
constexpr Fault kFaults[] = {
    {SIP_E_FAILED, "it could not be done now"},
    {SIP_E_ERR_PARAM, "the argument is not one that it takes"},
    {SIP_E_ERR_UNSUPPORTED, "that is not supported"},
    {SIP_E_ERR_NO_MEMORY, "out of memory"},
    {SIP_E_ERR_NO_CONNECTION, "there is no such call"},
    {SIP_E_ERR_STACK_REFUSED, "the SIP stack refused it"},
    {SIP_E_ERR_NO_REG_INSTANCE, "the line is not registered"},
    {SIP_E_ERR_WRONG_STATE, "not while the call is in this state"},
    {SIP_E_ERR_NO_SERVER, "no server is known for that host"},
    {SIP_E_ERR_NOT_REGISTERED, "the line is not registered"},
    {SIP_E_ERR_QUEUE_FULL, "too many requests of the call are under way"},
    {SIP_E_ERR_NO_SUBSCRIPTION, "there is no such subscription"},
    {SIP_E_ERR_NO_SDP, "the call has no media description"},
    {SIP_E_ERR_NO_CAPABILITY, "no media in common"},
    {SIP_E_ERR_CHANNEL, "the media channels could not be opened or closed"},
    {SIP_E_ERR_ENCRYPTION, "media encryption could not be agreed"},
    {SIP_E_ERR_NO_SUB_MANAGER, "no room for another subscription"},
    {SIP_E_ERR_NO_MANAGER, "no room for another call or request"},
    {SIP_E_ERR_NO_LOCAL_CAP, "no media is set that can be received"},
};

}  // namespace

uint32_t SayFailure(const char* command, uint32_t result) {
  const Fault* fault = std::ranges::find(kFaults, result, &Fault::result);
  if (fault != std::end(kFaults)) return Say("error %s failed: %s", command, fault->words);
  return Say("error %s failed with code %#x", command, result);
}
