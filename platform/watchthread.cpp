/*
 * Creates a detached thread under SCHED_FIFO at top priority, and tries a second time with the
 * creator's scheduling if that is refused.
 */
#include "platform/watchthread.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

bool startWatchThread(void* (*run)(void*)) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // Without this the policy and priority set below would be ignored and the creator's used.
  pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
  pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
  sched_param p{};
  p.sched_priority = sched_get_priority_max(SCHED_FIFO);
  pthread_attr_setschedparam(&attr, &p);
  pthread_t thread;
  bool started = pthread_create(&thread, &attr, run, nullptr) == 0;
  if (!started) {
    pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
    started = pthread_create(&thread, &attr, run, nullptr) == 0;
  }
  pthread_attr_destroy(&attr);
  return started;
}

}  // namespace platform
