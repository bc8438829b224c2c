// The operating-system services that the application layer gives the stack.
#pragma once

// Fills and registers the stack's porting table. It comes before anything else of the stack; a failure is logged.
void sipcfgRegisterSsp();

// Waits for the threads that the stack started through the table. Their owners must have told them to end.
void sipcfgSspJoinTasks();
