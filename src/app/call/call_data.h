// The part of a manager that only a call has.
#pragma once

struct SipDialogManager {};
