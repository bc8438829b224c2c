// The part of a manager that only a subscription or REFER has.
#pragma once

struct SipSubscribeManager {};
