// Signal calls made to the kernel directly, for the two signals that glibc
// keeps for itself (32 and 33: thread cancellation and set*id in threaded
// programs). Its sigaction, signal, raise and pthread_kill refuse them,
// yet their default action ends the process like any real-time signal's.
#pragma once

#include <sys/types.h>

namespace rt {

// The signals below SIGRTMIN that glibc keeps: 32 and 33.
inline constexpr int first_kept_signal = 32;

// Gives the signal to the handler of model (a signal whose handler glibc
// installed), with model's flags, mask and return path, when the signal is
// still at its default action: ignored at start, or glibc's own, it stays.
void handle_like(int sig, int model);

// Async-signal-safe: sets sig back to its default action, for any signal.
void set_default_action(int sig);

// Async-signal-safe: sets sig back to its default action, lets it through
// and sends it to the calling thread, for any signal: the process ends of
// it and the call never returns.
void die_of_default(int sig);

// Async-signal-safe: sends sig to the thread tid of this process, for any
// signal.
void send_to_thread(pid_t tid, int sig);

}  // namespace rt
