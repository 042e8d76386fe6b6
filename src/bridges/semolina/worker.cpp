/*
 * Keeps jobs in a map sorted by due time, from which a thread takes the first. postDelayed scales
 * the delay and files the job, starting a thread when none is joinable; loop sleeps until the
 * earliest due time or a wake-up. m_mutex guards the map, the counter, the flag and the thread
 * handle.
 */
#include "worker.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "bridge/sleep.h"

namespace brioche::notification {
namespace {

using Clock = std::chrono::steady_clock;

class Worker {
 public:
  ~Worker() { stop(); }

  void post(std::chrono::milliseconds nominal, std::function<void()> job) {
    auto const delay = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(double(nominal.count()) * timeScale()));
    std::lock_guard g(m_mutex);
    // The sequence number keeps two jobs due at the same instant apart, in posting order; with
    // equal keys emplace would drop the second.
    m_jobs.emplace(std::make_pair(Clock::now() + delay, m_sequence++), std::move(job));
    if (!m_thread.joinable()) {
      m_stopping = false;
      m_thread = std::thread([this] { loop(); });
    }
    m_wake.notify_all();
  }

  void stop() {
    std::thread t;
    {
      std::lock_guard g(m_mutex);
      m_stopping = true;
      m_jobs.clear();
      m_wake.notify_all();
      // Joined after the lock is released, because loop needs the mutex to finish.
      t = std::move(m_thread);
    }
    if (t.joinable()) t.join();
  }

 private:
  void loop() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
      if (m_jobs.empty()) {
        m_wake.wait(lock);
        continue;
      }
      auto first = m_jobs.begin();
      Clock::time_point const due = first->first.first;  // the map may change while waiting
      if (due > Clock::now()) {
        m_wake.wait_until(lock, due);
        continue;
      }
      auto job = std::move(first->second);
      m_jobs.erase(first);
      // Unlocked while the job runs, so a job may itself call postDelayed.
      lock.unlock();
      try {
        job();
      } catch (...) {
        // A failing update (a missing function, say) ends that update only.
      }
      lock.lock();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::map<std::pair<Clock::time_point, unsigned long long>, std::function<void()>> m_jobs;
  unsigned long long m_sequence = 0;
  bool m_stopping = false;
  std::thread m_thread;
};

Worker& worker() {
  static Worker w;
  return w;
}

}  // namespace

void postDelayed(std::chrono::milliseconds nominal, std::function<void()> job) { worker().post(nominal, std::move(job)); }

void stopWorker() { worker().stop(); }

}  // namespace brioche::notification
