/*
 * Checks the recursive lock from two sides: the test thread takes and gives back the lock, while
 * short-lived threads probe whether it is free. The probing has to happen on another thread,
 * because a recursive lock lets its owner in again. Further tests cover a waiter, a holder that
 * ends without unlocking, and null handles.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "mtk/mtk.h"

namespace {

class Mutex : public ::testing::Test {
protected:
    // A fresh lock per test. Tests give back what they locked before TearDown, since a held
    // pthread mutex must not be destroyed.
    mtk_mutex* m = mtk_mutex_create();
    void TearDown() override { mtk_mutex_release(m); }

    // What another thread gets from a non-blocking or short lock attempt.
    mtk_status from_other_thread(mtk_status (*attempt)(mtk_mutex*)) {
        // The async launch policy forces a new thread; a deferred call would run on the owner's
        // thread and succeed by recursion.
        return std::async(std::launch::async, [&] {
                   mtk_status rc = attempt(m);
                   // Only the thread that obtained the lock can unlock it, so this cannot be left
                   // to the caller.
                   if (rc == MTK_OK) mtk_mutex_unlock(m);
                   return rc;
               }).get();
    }
};

mtk_status try_now(mtk_mutex* m) { return mtk_mutex_try_lock(m); }
mtk_status try_briefly(mtk_mutex* m) { return mtk_mutex_try_lock_for(m, 20); }
// A zero wait sets the deadline to the present moment, so a held lock must fail at once.
mtk_status try_zero(mtk_mutex* m) { return mtk_mutex_try_lock_for(m, 0); }

TEST_F(Mutex, IsRecursiveAndHeldUntilUnlockedAsOftenAsLocked) {
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(mtk_mutex_lock(m), MTK_OK);
    ASSERT_EQ(mtk_mutex_try_lock(m), MTK_OK);
    ASSERT_EQ(mtk_mutex_try_lock_for(m, 10), MTK_OK);
    // Three successful locks need three unlocks: others are refused at held 3, 2 and 1 and get in
    // only after the last unlock.
    for (int held = 3; held > 0; --held) {
        for (auto attempt : {&try_now, &try_briefly, &try_zero})
            EXPECT_EQ(from_other_thread(attempt), MTK_E_FAILED) << "held " << held;
        ASSERT_EQ(mtk_mutex_unlock(m), MTK_OK);
    }
    for (auto attempt : {&try_now, &try_briefly, &try_zero})
        EXPECT_EQ(from_other_thread(attempt), MTK_OK);
}

TEST_F(Mutex, UnlockWithoutHoldingFails) {
    EXPECT_EQ(mtk_mutex_unlock(m), MTK_E_FAILED);
    ASSERT_EQ(mtk_mutex_lock(m), MTK_OK);
    EXPECT_EQ(std::async(std::launch::async, [&] { return mtk_mutex_unlock(m); }).get(),
              MTK_E_FAILED);
    EXPECT_EQ(mtk_mutex_unlock(m), MTK_OK);
}

TEST_F(Mutex, WaitingLockerGetsTheLockOnRelease) {
    ASSERT_EQ(mtk_mutex_lock(m), MTK_OK);
    std::promise<void> trying;
    auto waiter = std::async(std::launch::async, [&] {
        // Signals just before the attempt, so the unlock may come before or during the wait;
        // either order must give MTK_OK. The long limit only keeps a broken hand-over from
        // blocking for ever.
        trying.set_value();
        mtk_status rc = mtk_mutex_try_lock_for(m, 60000);
        if (rc == MTK_OK) mtk_mutex_unlock(m);
        return rc;
    });
    trying.get_future().wait();
    EXPECT_EQ(mtk_mutex_unlock(m), MTK_OK);
    EXPECT_EQ(waiter.get(), MTK_OK);
}

TEST_F(Mutex, LockOfAHolderThatEndedPassesOn) {
    std::thread([&] { ASSERT_EQ(mtk_mutex_lock(m), MTK_OK); }).join();
    // The system reports the dead owner here, and the lock is marked consistent. Without that
    // mark, the unlock below would leave the mutex permanently unusable.
    ASSERT_EQ(mtk_mutex_lock(m), MTK_OK);
    EXPECT_EQ(mtk_mutex_unlock(m), MTK_OK);
    EXPECT_EQ(from_other_thread(&try_now), MTK_OK) << "the lock must be usable again";
}

TEST(MutexHandle, NullHandleIsAnInvalidArgument) {
    EXPECT_EQ(mtk_mutex_lock(nullptr), MTK_E_INVALIDARG);
    EXPECT_EQ(mtk_mutex_try_lock(nullptr), MTK_E_INVALIDARG);
    EXPECT_EQ(mtk_mutex_try_lock_for(nullptr, 1), MTK_E_INVALIDARG);
    EXPECT_EQ(mtk_mutex_unlock(nullptr), MTK_E_INVALIDARG);
    mtk_mutex_release(nullptr);
}

}  // namespace
