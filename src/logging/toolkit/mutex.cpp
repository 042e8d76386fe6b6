// Recursive locks over a robust recursive pthread mutex: the owner check on
// unlock and the hand-over of a lock whose holder died come from the system.
#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <new>

#include "mtk/mtk.h"

struct mtk_mutex {
    pthread_mutex_t native;
};

namespace {

// A lock whose holder ended without unlocking is handed to us; its state is
// made usable again so later lockers do not fail for ever.
mtk_status obtained(mtk_mutex* m, int rc) {
    if (rc == 0) return MTK_OK;
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(&m->native);
        return MTK_OK;
    }
    return MTK_E_FAILED;
}

}  // namespace

extern "C" {

mtk_mutex* mtk_mutex_create(void) {
    auto* m = new (std::nothrow) mtk_mutex;
    if (!m) return nullptr;
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) {
        delete m;
        return nullptr;
    }
    bool ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutex_init(&m->native, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    if (!ok) {
        delete m;
        return nullptr;
    }
    return m;
}

void mtk_mutex_release(mtk_mutex* m) {
    if (!m) return;
    pthread_mutex_destroy(&m->native);
    delete m;
}

mtk_status mtk_mutex_lock(mtk_mutex* m) {
    if (!m) return MTK_E_INVALIDARG;
    return obtained(m, pthread_mutex_lock(&m->native));
}

mtk_status mtk_mutex_try_lock(mtk_mutex* m) {
    if (!m) return MTK_E_INVALIDARG;
    return obtained(m, pthread_mutex_trylock(&m->native));
}

mtk_status mtk_mutex_try_lock_for(mtk_mutex* m, int ms) {
    if (!m) return MTK_E_INVALIDARG;
    if (ms < 0) return mtk_mutex_lock(m);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return obtained(m, pthread_mutex_clocklock(&m->native, CLOCK_MONOTONIC, &deadline));
}

mtk_status mtk_mutex_unlock(mtk_mutex* m) {
    if (!m) return MTK_E_INVALIDARG;
    return pthread_mutex_unlock(&m->native) == 0 ? MTK_OK : MTK_E_FAILED;
}

}  // extern "C"
