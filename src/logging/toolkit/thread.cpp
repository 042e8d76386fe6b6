// Threads over pthreads. A timed join waits on a finished flag that the
// thread's trampoline sets, then reaps the thread with pthread_join; a
// detached handle is freed by whichever of detach and the ending thread
// comes last.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cxxabi.h>
#include <mutex>
#include <new>
#include <thread>

#include "mtk/mtk.h"

struct mtk_thread {
    pthread_t native{};
    uint32_t id = 0;
    mtk_thread_routine routine = nullptr;
    void* arg = nullptr;
    uint8_t joinable = 1;  // touched only by the one thread that joins or detaches

    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool finished = false;
    bool detached = false;
};

namespace {

void run_routine(mtk_thread* t) {
    try {
        t->routine(t->arg);
    } catch (abi::__forced_unwind&) {
        throw;  // thread cancellation must unwind to the end
    } catch (...) {
        // A routine's exception has nowhere to go; it must not end the process.
    }
}

void* trampoline(void* p) {
    auto* t = static_cast<mtk_thread*>(p);
    {
        std::lock_guard<std::mutex> l(t->lock);
        t->id = static_cast<uint32_t>(::gettid());
        t->started = true;
    }
    t->changed.notify_all();

    run_routine(t);

    std::unique_lock<std::mutex> l(t->lock);
    t->finished = true;
    if (t->detached) {
        l.unlock();
        delete t;
        return nullptr;
    }
    t->changed.notify_all();
    return nullptr;
}

bool is_self(const mtk_thread* t) { return pthread_equal(t->native, pthread_self()) != 0; }

mtk_status reap(mtk_thread* t) {
    if (pthread_join(t->native, nullptr) != 0) {
        t->joinable = 1;
        return MTK_E_FAILED;
    }
    delete t;
    return MTK_OK;
}

}  // namespace

extern "C" {

mtk_thread* mtk_thread_create(mtk_thread_routine routine, void* arg) {
    if (!routine) return nullptr;
    auto* t = new (std::nothrow) mtk_thread;
    if (!t) return nullptr;
    t->routine = routine;
    t->arg = arg;
    if (pthread_create(&t->native, nullptr, trampoline, t) != 0) {
        delete t;
        return nullptr;
    }
    // The identifier is known only inside the new thread; wait for it so
    // mtk_thread_get_id answers at once.
    std::unique_lock<std::mutex> l(t->lock);
    t->changed.wait(l, [t] { return t->started; });
    return t;
}

mtk_status mtk_thread_detach(mtk_thread* t) {
    if (!t) return MTK_E_INVALIDARG;
    if (!t->joinable) return MTK_E_FAILED;
    t->joinable = 0;
    std::unique_lock<std::mutex> l(t->lock);
    if (t->finished) {
        l.unlock();
        return reap(t);
    }
    t->detached = true;
    pthread_detach(t->native);
    return MTK_OK;
}

mtk_status mtk_thread_join(mtk_thread* t) {
    if (!t) return MTK_E_INVALIDARG;
    if (!t->joinable || is_self(t)) return MTK_E_FAILED;
    t->joinable = 0;
    return reap(t);
}

mtk_status mtk_thread_join_with_timeout(mtk_thread* t, int ms) {
    if (!t) return MTK_E_INVALIDARG;
    if (!t->joinable || is_self(t)) return MTK_E_FAILED;
    if (ms < 0) return mtk_thread_join(t);
    t->joinable = 0;
    {
        std::unique_lock<std::mutex> l(t->lock);
        if (!t->changed.wait_for(l, std::chrono::milliseconds(ms), [t] { return t->finished; })) {
            t->joinable = 1;
            return MTK_E_TIMEOUT;
        }
    }
    return reap(t);
}

uint32_t mtk_thread_get_id(mtk_thread* t) { return t ? t->id : 0; }

uint32_t mtk_thread_get_current_thread_id(void) { return static_cast<uint32_t>(::gettid()); }

void mtk_sleep(int ms) {
    if (ms < 0) return;
    if (ms == 0) {
        sched_yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // extern "C"
