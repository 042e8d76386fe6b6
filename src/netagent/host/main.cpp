// tw_netagent: runs the network agent as a program of its own. The
// arguments are the agent's "-Key value" pairs; SIGTERM or SIGINT end the
// loop through the facade's exit, so the cycle in progress finishes first.
#include <openssl/crypto.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "netagent/application.h"

int main(int argc, char** argv) {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  // Every thread started from here on leaves the two signals to the waiter.
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  tw::netagent::Application agent;
  agent.initWithArgs(argc, argv);
  char const* modules = OPENSSL_info(OPENSSL_INFO_MODULES_DIR);
  if (!modules || agent.setOpenSSLLegacySearchPath(modules) != 1) {
    std::fprintf(stderr, "tw_netagent: the TLS provider folder cannot be used\n");
    return 2;
  }
  agent.applyConfig();

  std::atomic<bool> loopEnded{false};
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stops, &signal);
    if (!loopEnded) agent.exit();
  });
  int const result = agent.run(false);
  loopEnded = true;
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return result;
}
