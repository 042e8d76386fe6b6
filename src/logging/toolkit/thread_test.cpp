/*
 * Checks the life of a thread handle: create, then exactly one successful join or detach. A gate
 * made of promises lets a test decide when the routine may end, so time-outs and late detaches do
 * not depend on sleeping. Other tests cover a thread joining itself, a throwing routine and null
 * arguments.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "mtk/mtk.h"

namespace {

// A routine argument that holds the thread until the test opens the gate.
struct Gate {
    // The test sets open to let the routine go on; done reports back that it has passed the gate.
    // The Gate must outlive the routine's use of it.
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<uint32_t> seen_id{0};
    std::promise<void> done;
};

void wait_at_gate(void* p) {
    auto* g = static_cast<Gate*>(p);
    g->seen_id = mtk_thread_get_current_thread_id();
    g->opened.wait();
    g->done.set_value();
}

TEST(Thread, RunsTheRoutineWithItsArgumentAndReportsItsId) {
    Gate g;
    mtk_thread* t = mtk_thread_create(&wait_at_gate, &g);
    ASSERT_NE(t, nullptr);
    // The id is ready at once, because creation waits until the new thread has stored it.
    const uint32_t id = mtk_thread_get_id(t);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, mtk_thread_get_current_thread_id());
    g.open.set_value();
    EXPECT_EQ(mtk_thread_join(t), MTK_OK);
    // Read after the join, when the routine has surely stored its own id.
    EXPECT_EQ(g.seen_id.load(), id);
    EXPECT_EQ(mtk_thread_get_current_thread_id(), static_cast<uint32_t>(gettid()));
}

TEST(Thread, TimedJoinRunsOutThenJoinSucceeds) {
    Gate g;
    mtk_thread* t = mtk_thread_create(&wait_at_gate, &g);
    ASSERT_NE(t, nullptr);
    // The gate is still closed, so the thread cannot finish and both waits must run out. Each
    // time-out makes the handle joinable again, which the final join relies on.
    EXPECT_EQ(mtk_thread_join_with_timeout(t, 0), MTK_E_TIMEOUT);
    EXPECT_EQ(mtk_thread_join_with_timeout(t, 5), MTK_E_TIMEOUT);
    g.open.set_value();
    EXPECT_EQ(mtk_thread_join(t), MTK_OK);
}

TEST(Thread, TimedJoinOfAnEndedThreadSucceeds) {
    Gate g;
    // Opened before the thread exists, so the routine runs straight through; the long limit is
    // only an upper bound.
    g.open.set_value();
    mtk_thread* t = mtk_thread_create(&wait_at_gate, &g);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(mtk_thread_join_with_timeout(t, 60000), MTK_OK);
}

TEST(Thread, TimedOutHandleCanStillBeDetached) {
    Gate g;
    auto done = g.done.get_future();
    mtk_thread* t = mtk_thread_create(&wait_at_gate, &g);
    ASSERT_NE(t, nullptr);
    // A time-out must restore the joinable mark, or the detach below would be refused.
    EXPECT_EQ(mtk_thread_join_with_timeout(t, 0), MTK_E_TIMEOUT);
    EXPECT_EQ(mtk_thread_detach(t), MTK_OK);
    g.open.set_value();
    done.wait();  // the thread frees its own handle; the leak checker watches
}

TEST(Thread, DetachAfterTheThreadEnded) {
    Gate g;
    auto done = g.done.get_future();
    g.open.set_value();
    mtk_thread* t = mtk_thread_create(&wait_at_gate, &g);
    ASSERT_NE(t, nullptr);
    // The routine sets done just before it returns, so the handle may or may not be marked
    // finished yet. Detach must work either way: it reaps a finished thread, or leaves the handle
    // for the thread to free.
    done.wait();
    EXPECT_EQ(mtk_thread_detach(t), MTK_OK);
}

struct SelfJoin {
    mtk_thread* self = nullptr;
    std::promise<void> handle_known;
    std::promise<std::pair<mtk_status, mtk_status>> result;
};

void join_self(void* p) {
    auto* s = static_cast<SelfJoin*>(p);
    // The thread starts before mtk_thread_create has returned, so it waits until self is filled
    // in.
    s->handle_known.get_future().wait();
    // Braces evaluate from left to right: the plain join runs first, then the timed one. Both are
    // refused before the handle is altered.
    s->result.set_value({mtk_thread_join(s->self), mtk_thread_join_with_timeout(s->self, 10)});
}

TEST(Thread, JoiningItselfFailsInsteadOfHanging) {
    SelfJoin s;
    auto result = s.result.get_future();
    s.self = mtk_thread_create(&join_self, &s);
    ASSERT_NE(s.self, nullptr);
    s.handle_known.set_value();
    const auto [plain, timed] = result.get();
    EXPECT_EQ(plain, MTK_E_FAILED);
    EXPECT_EQ(timed, MTK_E_FAILED);
    // The refused attempts leave the handle joinable, so another thread can still join and free
    // it.
    EXPECT_EQ(mtk_thread_join(s.self), MTK_OK);
}

void throws(void*) { throw std::runtime_error("routine failed"); }

TEST(Thread, ARoutinesExceptionDoesNotEndTheProcess) {
    mtk_thread* t = mtk_thread_create(&throws, nullptr);
    ASSERT_NE(t, nullptr);
    // The exception is swallowed around the routine, so the join reports plain success and tells
    // nothing of the failure.
    EXPECT_EQ(mtk_thread_join(t), MTK_OK);
}

TEST(Thread, NullArguments) {
    EXPECT_EQ(mtk_thread_create(nullptr, nullptr), nullptr);
    EXPECT_EQ(mtk_thread_detach(nullptr), MTK_E_INVALIDARG);
    EXPECT_EQ(mtk_thread_join(nullptr), MTK_E_INVALIDARG);
    EXPECT_EQ(mtk_thread_join_with_timeout(nullptr, 1), MTK_E_INVALIDARG);
    EXPECT_EQ(mtk_thread_get_id(nullptr), 0u);
}

}  // namespace
