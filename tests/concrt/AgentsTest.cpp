// Agents and message blocks: order and loss through a network, stopping half way, receive with a time-out,
// blocks destroyed while linked, agent states.
#include <agents.h>
#include <ppl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using namespace Concurrency;

namespace {

const unsigned int kLongWait = 30000;  // ms; reached only when something is broken

// Sends 0, 1, 2, ... to its target until it has sent `count` or is told to stop; never more than `window`
// ahead of what the end of the network has seen, so a stop lands half way.
class CountingSource : public agent {
public:
    // Only references to the target and the counter are kept, so both must outlive the agent. The
    // tests declare them before the source, which is therefore destroyed first.
    CountingSource(ITarget<int>& target, int count, const std::atomic<int>& seen, int window)
        : m_target(target), m_count(count), m_seen(seen), m_window(window) {}
    // Waits in the derived destructor, while stop and sent still exist, because run() uses them
    // until it returns.
    ~CountingSource() override { agent::wait(this, kLongWait); }

    event stop;
    std::atomic<int> sent{0};

protected:
    void run() override {
        // wait(0) only polls: it returns 0 once the event is set and a time-out value otherwise,
        // so != 0 means "not stopped yet".
        for (int i = 0; i < m_count && stop.wait(0) != 0; i++) {
            // With a window of 1000 and 400 values seen, value 1400 may go out, but 1401 spins
            // until 401 are seen. A stop also ends the spin; value i is then still sent before the
            // outer test ends the loop.
            for (int spin = 0; i - m_seen.load() > m_window && stop.wait(0) != 0; spin++) SwitchToThread();
            send(m_target, i);
            // Counted after send returns, so the total is only sure to cover every sent value once
            // the agent is done.
            sent++;
        }
        done();
    }

private:
    ITarget<int>& m_target;
    const int m_count;
    const std::atomic<int>& m_seen;
    const int m_window;
};

// The end of the network: records what arrives and whether it came in order.
struct Sink {
    std::atomic<int> seen{0};
    std::atomic<bool> inOrder{true};
    int expectedNext = 0;  // touched by the call's body only, which never runs twice at once
    event reached;
    // -1 is never equal to the growing count, so reached stays unset unless a test chooses a
    // number. It is a plain int, so set it before the first message is sent.
    int reachAt = -1;

    void Take(int value) {
        // The transformer triples each value, so the arrivals must be 0, 3, 6, 9 and so on. If 6
        // were lost, 9 would meet an expected 2 * 3 and clear the flag for good.
        if (value != expectedNext * 3) inOrder = false;
        expectedNext++;
        // The atomic increment gives each arrival its own number, so exactly one of them equals
        // reachAt and sets the event.
        if (++seen == reachAt) reached.set();
    }
};

TEST(AgentNetwork, MovesEveryMessageInOrder) {
    const int kMessages = 100000;
    Sink sink;
    sink.reachAt = kMessages;
    call<int> end([&](const int& v) { sink.Take(v); });
    transformer<int, int> triple([](const int& v) { return v * 3; }, &end);
    // A window as large as the message count switches the throttle off: i is at most 99999, so i -
    // seen can never exceed 100000.
    CountingSource source(triple, kMessages, sink.seen, kMessages);
    EXPECT_EQ(agent_created, source.status());
    ASSERT_TRUE(source.start());
    EXPECT_EQ(agent_done, agent::wait(&source, kLongWait));
    // The agent being done means only that its last send returned. The call works through its
    // queue on its own, so the test waits for the sink before reading the counts.
    ASSERT_EQ(0u, sink.reached.wait(kLongWait)) << "messages lost: " << sink.seen.load();
    EXPECT_TRUE(sink.inOrder.load());
    EXPECT_EQ(kMessages, source.sent.load());
    EXPECT_EQ(kMessages, sink.seen.load());
}

TEST(AgentNetwork, StoppedHalfWayEndsWithoutHangAndLosesNothingBeforeTheStop) {
    const int kMessages = 100000;
    Sink sink;
    sink.reachAt = kMessages / 2;
    // The two blocks are held by pointer so that the test can destroy them before it reads the
    // counts, with the sink still alive.
    auto end = std::make_unique<call<int>>([&](const int& v) { sink.Take(v); });
    auto triple = std::make_unique<transformer<int, int>>([](const int& v) { return v * 3; }, end.get());
    // The window keeps the source near the sink: when 50000 values have been seen, at most 51001
    // have been sent, so the stop comes well before the end of the run.
    CountingSource source(*triple, kMessages, sink.seen, 1000);
    ASSERT_TRUE(source.start());
    ASSERT_EQ(0u, sink.reached.wait(kLongWait));
    source.stop.set();
    EXPECT_EQ(agent_done, agent::wait(&source, kLongWait));
    // Messages still inside the blocks are dropped with them; what arrived is a prefix, in order.
    triple.reset();
    // Goes after the transformer, which is linked to it. The source is already done by then, so
    // nothing sends into a destroyed block, and with the call gone the count read below is final.
    end.reset();
    int seen = sink.seen.load();
    EXPECT_GE(seen, kMessages / 2);
    EXPECT_LT(seen, kMessages);
    EXPECT_LE(seen, source.sent.load());
    EXPECT_TRUE(sink.inOrder.load());
}

// An extraction stage: takes requests from its source, hands those it can handle on and the rest to its own
// not-handled buffer, which the next stage reads. The empty request stops it and goes on to both targets.
class Stage : public agent {
public:
    // A shared pointer lets a request pass through several buffers without copying the number, and
    // leaves the empty pointer free to serve as the stop mark.
    typedef std::shared_ptr<int> request;

    Stage(int divisor) : m_divisor(divisor) {}
    ~Stage() override { agent::wait(this, kLongWait); }

    std::shared_ptr<ISource<request>> input;
    std::shared_ptr<ITarget<request>> handled;
    // Each stage makes its own buffer. The next stage takes the same pointer as its input, so the
    // buffer lives as long as either stage holds it.
    std::shared_ptr<unbounded_buffer<request>> notHandled = std::make_shared<unbounded_buffer<request>>();
    event stopped;

protected:
    void run() override {
        while (stopped.wait(0) != 0) {
            // Receives without a time-out, so setting stopped from outside would not wake a stage
            // that waits on an empty input; the empty request does.
            request r = receive(*input);
            if (!r) {
                stopped.set();
                send(*handled, r);
                // Passing the empty request on is what stops the next stage, so one stop sent to
                // the first input ends the whole chain.
                send<request>(*notHandled, r);
                break;
            }
            // Must follow the test for an empty request, since it reads through the pointer.
            if (*r % m_divisor == 0)
                send(*handled, r);
            else
                send<request>(*notHandled, r);
        }
        done();
    }

private:
    const int m_divisor;
};

TEST(AgentNetwork, ChainOfStagesHandsEveryRequestToOneEnd) {
    typedef Stage::request request;
    const int kRequests = 20000;
    std::mutex lock;
    std::vector<int> handledCount(kRequests), failedCount(kRequests);
    std::atomic<int> ended{0};
    event allEnded;
    // Shared by both ends, whose calls may run at the same time, hence the lock around the
    // vectors. Empty requests are skipped: the handled end gets one from each of the three stages,
    // the failed end one from the last stage.
    auto count = [&](std::vector<int>& into, const request& r) {
        if (!r) return;
        std::lock_guard<std::mutex> guard(lock);
        into[*r]++;
        if (++ended == kRequests) allEnded.set();
    };
    auto handledEnd = std::make_shared<call<request>>([&](const request& r) { count(handledCount, r); });
    auto failedEnd = std::make_shared<call<request>>([&](const request& r) { count(failedCount, r); });
    auto input = std::make_shared<unbounded_buffer<request>>();

    Stage first(2), second(3), last(5);
    // The stages form a chain through their not-handled buffers. Request 15 fails the test for 2
    // and is handled by the second stage, 35 gets as far as the third, and 7 passes all three and
    // lands in failedEnd.
    first.input = input;
    second.input = first.notHandled;
    last.input = second.notHandled;
    for (Stage* s : {&first, &second, &last}) s->handled = handledEnd;
    last.notHandled->link_target(failedEnd.get());
    for (Stage* s : {&first, &second, &last}) ASSERT_TRUE(s->start());

    for (int i = 0; i < kRequests; i++) send(*input, std::make_shared<int>(i));
    ASSERT_EQ(0u, allEnded.wait(kLongWait)) << ended.load();
    // Sent only after all 20000 requests were counted, so the stop cannot be the reason for a
    // missing one.
    send(*input, request());
    for (Stage* s : {&first, &second, &last}) EXPECT_EQ(agent_done, agent::wait(s, kLongWait));

    for (int i = 0; i < kRequests; i++) {
        bool handles = i % 2 == 0 || i % 3 == 0 || i % 5 == 0;
        ASSERT_EQ(handles ? 1 : 0, handledCount[i]) << i;
        ASSERT_EQ(handles ? 0 : 1, failedCount[i]) << i;
    }
}

TEST(AgentNetwork, BlockingReceivesNeverStarveOtherAgents) {
    // More agents than processors, each blocked in receive until the last one sends to all of them.
    class Waiter : public agent {
    public:
        unbounded_buffer<int> inbox;
        int got = 0;
        ~Waiter() override { agent::wait(this, kLongWait); }

    protected:
        void run() override {
            got = receive(inbox, kLongWait);
            done();
        }
    };
    class Sender : public agent {
    public:
        std::vector<Waiter*> targets;
        ~Sender() override { agent::wait(this, kLongWait); }

    protected:
        void run() override {
            // Sends i + 1 rather than i, so that even the first waiter gets a value different from
            // the initial 0 of got.
            for (size_t i = 0; i < targets.size(); i++) send(targets[i]->inbox, (int)i + 1);
            done();
        }
    };
    // With 8 processors this makes 20 waiters. If a blocked receive kept a processor from other
    // work, the sender started last would never get its turn.
    const size_t kWaiters = details::processor_count() * 2 + 4;
    std::vector<std::unique_ptr<Waiter>> waiters;
    // Declared after the waiters and so destroyed before them, because it holds plain pointers to
    // them.
    Sender sender;
    for (size_t i = 0; i < kWaiters; i++) {
        waiters.emplace_back(new Waiter);
        sender.targets.push_back(waiters.back().get());
        waiters.back()->start();
    }
    sender.start();
    EXPECT_EQ(agent_done, agent::wait(&sender, kLongWait));
    for (size_t i = 0; i < kWaiters; i++) {
        EXPECT_EQ(agent_done, agent::wait(waiters[i].get(), kLongWait));
        EXPECT_EQ((int)i + 1, waiters[i]->got);
    }
}

TEST(Receive, TimesOutOnAnEmptySourceAndGetsALateValue) {
    unbounded_buffer<int> buffer;
    int value = -1;
    EXPECT_FALSE(try_receive(buffer, value));
    EXPECT_EQ(-1, value);
    // The reference and the pointer form of receive both report the time-out by throwing, while
    // try_receive returns false and leaves value as it was.
    EXPECT_THROW(receive(buffer, 50), operation_timed_out);
    EXPECT_THROW(receive(&buffer, 0), operation_timed_out);

    // A value sent while the receiver waits reaches it.
    event waiting;
    task_group sender;
    // The task holds back until the main thread is about to receive, and the sleep gives that
    // thread time to block, so the value most likely meets a waiting receiver.
    sender.run([&] {
        waiting.wait(kLongWait);
        Sleep(30);
        send(buffer, 42);
    });
    waiting.set();
    EXPECT_EQ(42, receive(buffer, kLongWait));
    sender.wait();

    // Values wait in order for whoever receives them.
    for (int i = 0; i < 5; i++) ASSERT_TRUE(asend(buffer, i));
    // A time-out of 0 throws unless the value is already there, so this checks that asend left all
    // five ready, in order.
    for (int i = 0; i < 5; i++) EXPECT_EQ(i, receive(buffer, 0));
    EXPECT_FALSE(try_receive(&buffer, value));
}

TEST(Receive, FromATransformerGetsItsOutputsInOrder) {
    // No target is linked, so the transformer keeps its results until receive takes them.
    transformer<int, long long> square([](const int& v) { return (long long)v * v; });
    for (int i = 0; i < 1000; i++) send(square, i);
    for (int i = 0; i < 1000; i++) ASSERT_EQ((long long)i * i, receive(square, kLongWait));
}

TEST(MessageBlocks, TargetDestroyedWhileLinkedLeavesTheSourceWorking) {
    unbounded_buffer<int> buffer;
    std::atomic<int> calls{0};
    {
        call<int> target([&](const int&) { calls++; });
        buffer.link_target(&target);
        send(buffer, 1);
        // The body runs on another thread, so its effect is polled for, up to 2000 * 5 ms = 10 s.
        for (int i = 0; i < 2000 && calls.load() == 0; i++) Sleep(5);
        ASSERT_EQ(1, calls.load());
    }
    // The call unlinked itself: the buffer keeps what it gets.
    send(buffer, 2);
    EXPECT_EQ(2, receive(buffer, 0));
    EXPECT_EQ(1, calls.load());
}

TEST(MessageBlocks, SourceDestroyedWhileLinkedLeavesTheTargetWorking) {
    unbounded_buffer<int> downstream;
    {
        unbounded_buffer<int> upstream;
        upstream.link_target(&downstream);
        send(upstream, 1);
    }
    EXPECT_EQ(1, receive(downstream, 0));
    // The destroyed source is no longer among the target's sources: linking and destroying go on cleanly.
    unbounded_buffer<int> other;
    other.link_target(&downstream);
    send(other, 2);
    EXPECT_EQ(2, receive(downstream, 0));
}

TEST(MessageBlocks, CallDestroyedWhileBusyWaitsForItsBodyAndDropsTheRest) {
    event inBody, release;
    std::atomic<int> bodies{0};
    std::atomic<bool> bodyFinished{false}, finishedWhenDestroyed{false};
    // The first value enters the body and stays there until release is set, so values 1 and 2
    // remain queued when the destruction begins.
    auto target = std::make_unique<call<int>>([&](const int&) {
        bodies++;
        inBody.set();
        release.wait(kLongWait);
        bodyFinished = true;
    });
    unbounded_buffer<int> source;
    source.link_target(target.get());
    for (int i = 0; i < 3; i++) send(source, i);
    ASSERT_EQ(0u, inBody.wait(kLongWait));

    task_group destroyer;
    // The destruction runs in a task of its own because it blocks until the body ends, and the
    // main thread is the one that has to release the body.
    destroyer.run([&] {
        target.reset();
        finishedWhenDestroyed = bodyFinished.load();
    });
    // Once the destruction began, the call declines: the buffer keeps what it is sent.
    bool declined = false;
    // A value the call still accepts vanishes into its queue and try_receive finds nothing. The
    // first declined value stays in the buffer and comes straight back, which ends the loop.
    for (int i = 0; i < 4000 && !declined; i++) {
        send(source, 100 + i);
        int back;
        declined = try_receive(source, back);
        if (!declined) Sleep(1);
    }
    // Comes before the assertion, because a failed assertion returns at once and would leave the
    // body blocked until its time-out.
    release.set();
    ASSERT_TRUE(declined);
    destroyer.wait();
    EXPECT_TRUE(finishedWhenDestroyed.load()) << "the call was destroyed while its body ran";
    EXPECT_EQ(1, bodies.load()) << "queued values run after the destruction began";
    send(source, 9);
    EXPECT_EQ(9, receive(source, 0));
}

TEST(MessageBlocks, LinkingHandsOverHeldValuesInOrderAndRefusesATargetTwice) {
    unbounded_buffer<int> source, target;
    for (int i = 0; i < 4; i++) send(source, i);
    source.link_target(&target);
    // The refused second link must leave the first one intact: the four values are still read from
    // the target below.
    EXPECT_THROW(source.link_target(&target), invalid_link_target);
    for (int i = 0; i < 4; i++) EXPECT_EQ(i, receive(target, 0));
    int value;
    EXPECT_FALSE(try_receive(source, value));

    source.unlink_target(&target);
    send(source, 5);
    EXPECT_FALSE(try_receive(target, value));
    EXPECT_EQ(5, receive(source, 0));
}

TEST(MessageBlocks, ThrowingBodyLosesOnlyItsOwnValue) {
    std::atomic<int> sum{0};
    event last;
    call<int> target([&](const int& v) {
        // Throws before the sum is touched, so value 2 adds nothing, and the values after it must
        // still arrive for the event to be set.
        if (v == 2) throw std::runtime_error("bad value");
        sum += v;
        if (v == 4) last.set();
    });
    for (int i = 1; i <= 4; i++) send(target, i);
    ASSERT_EQ(0u, last.wait(kLongWait));
    EXPECT_EQ(1 + 3 + 4, sum.load());
}

// Agent states: created, started, done; canceled before it ran; done even when run() forgets it.
class ScriptedAgent : public agent {
public:
    explicit ScriptedAgent(bool callDone) : m_callDone(callDone) {}
    ~ScriptedAgent() override {
        // Releases run() first; otherwise the wait below would last until the time-out inside
        // run() expired.
        release.set();
        agent::wait(this, kLongWait);
    }
    event running, release;
    std::atomic<int> runs{0};

protected:
    void run() override {
        runs++;
        running.set();
        release.wait(kLongWait);
        // With callDone false, run() returns without reporting, and the test expects the agent to
        // end as agent_done all the same.
        if (m_callDone) done();
    }

private:
    const bool m_callDone;
};

TEST(Agent, StatesFromStartToDone) {
    for (bool callDone : {true, false}) {
        ScriptedAgent a(callDone);
        EXPECT_EQ(agent_created, a.status());
        EXPECT_THROW(agent::wait(&a, 30), operation_timed_out);
        ASSERT_TRUE(a.start());
        EXPECT_FALSE(a.start());
        // start() only schedules the agent. Waiting for running makes sure that run() has been
        // entered before the state and the refused cancel are checked.
        ASSERT_EQ(0u, a.running.wait(kLongWait));
        EXPECT_EQ(agent_started, a.status());
        EXPECT_FALSE(a.cancel()) << "a running agent cannot be canceled";
        EXPECT_THROW(agent::wait(&a, 30), operation_timed_out);
        a.release.set();
        EXPECT_EQ(agent_done, agent::wait(&a, kLongWait)) << "done() called: " << callDone;
        EXPECT_EQ(agent_done, a.status());
        EXPECT_EQ(1, a.runs.load());
    }
}

TEST(Agent, CanceledBeforeStartNeverRuns) {
    ScriptedAgent a(true);
    EXPECT_TRUE(a.cancel());
    EXPECT_EQ(agent_canceled, a.status());
    EXPECT_FALSE(a.start());
    // A canceled agent has reached a final state, so even a wait of 0 ms returns that state
    // instead of throwing.
    EXPECT_EQ(agent_canceled, agent::wait(&a, 0));
    EXPECT_EQ(0, a.runs.load());
}

}  // namespace
