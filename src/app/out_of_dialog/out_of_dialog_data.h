// The part of a manager that only a request outside a dialog has.
#pragma once

struct SipDimManager {};
