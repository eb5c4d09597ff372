// Resident memory and CPU time of a running process, read from /proc.
#pragma once

#include <sys/types.h>

// Resident memory of process `pid` (0: this process) in KiB, -1 when unknown.
long resident_kib(pid_t pid = 0);

// Waits until process `pid` has used no CPU time for half a second, at most
// `timeout_seconds`; true when it went idle.
bool wait_until_idle(pid_t pid, double timeout_seconds);
