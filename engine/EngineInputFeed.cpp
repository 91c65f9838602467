/*
 * Passes bytes from the image window's keys to the engine's standard-input reads through one
 * mutex-guarded static buffer. FeedEngineInput and CancelEngineInput only act between
 * BeginEngineInputFeed and EndEngineInputFeed, and return false outside that span.
 * ReadEngineInputFeed waits on the condition variable, which every change notifies, then takes up
 * to its length bytes from the front of the buffer.
 */
#include "engine/EngineInputFeed.h"

#include "engine/EnginePoll.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

struct Feed {
    std::mutex mutex;
    std::condition_variable changed;
    std::string pending;
    bool active = false;
    // Once set, it stays set until the next Begin: later input is dropped and every read returns
    // -1.
    bool cancelled = false;
};

Feed& TheFeed() {
    static Feed feed;
    return feed;
}

}  // namespace

void BeginEngineInputFeed() {
    Feed& feed = TheFeed();
    std::lock_guard<std::mutex> lock(feed.mutex);
    feed.pending.clear();
    feed.active = true;
    feed.cancelled = false;
}

void EndEngineInputFeed() {
    Feed& feed = TheFeed();
    std::lock_guard<std::mutex> lock(feed.mutex);
    feed.active = false;
    feed.pending.clear();
    feed.changed.notify_all();
}

bool EngineInputFeedActive() {
    Feed& feed = TheFeed();
    std::lock_guard<std::mutex> lock(feed.mutex);
    return feed.active;
}

bool FeedEngineInput(const char* text, std::size_t length) {
    Feed& feed = TheFeed();
    std::lock_guard<std::mutex> lock(feed.mutex);
    if (!feed.active) return false;
    // After a cancel the bytes are discarded, yet true is still returned because the feed is
    // active.
    if (!feed.cancelled) feed.pending.append(text, length);
    feed.changed.notify_all();
    return true;
}

bool CancelEngineInput() {
    Feed& feed = TheFeed();
    std::lock_guard<std::mutex> lock(feed.mutex);
    if (!feed.active) return false;
    feed.cancelled = true;
    feed.changed.notify_all();
    return true;
}

bool EngineInputCancelled() {
    Feed& feed = TheFeed();
    std::lock_guard<std::mutex> lock(feed.mutex);
    return feed.cancelled;
}

int ReadEngineInputFeed(char* buffer, int length) {
    if (length <= 0) return 0;
    Feed& feed = TheFeed();
    std::unique_lock<std::mutex> lock(feed.mutex);
    const auto ready = [&feed] { return feed.cancelled || !feed.active || !feed.pending.empty(); };
    // The run's poll handler is asked between slices of the wait, so that
    // the wait ends when the user or the session ends the run, or when no
    // window is there to take the key the engine waits for.
    while (!feed.changed.wait_for(lock, std::chrono::milliseconds(100), ready)) {
        // The lock is released around the handler call so that feeding threads are not blocked
        // while the handler runs.
        lock.unlock();
        const bool end = EngineInputWaitShouldEnd();
        lock.lock();
        if (end) feed.cancelled = true;
    }
    if (feed.cancelled) return -1;
    // A feed ended without a cancel reads as end of input, 0 bytes.
    if (!feed.active) return 0;
    // With 10 bytes pending and length 4, 4 are copied and 6 stay for the next read.
    const size_t count = std::min(feed.pending.size(), static_cast<size_t>(length));
    feed.pending.copy(buffer, count);
    feed.pending.erase(0, count);
    return static_cast<int>(count);
}
