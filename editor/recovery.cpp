// The editor's recovery file: written through the safe write (at once, or on the writer's thread),
// read back as a level, removed.
#include "editor/recovery.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "editor/edit_history.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "world/level_file.h"

namespace {

enum RECOVERY_JOB { JOB_NONE, JOB_WRITE, JOB_REMOVE };

// The one request waiting, the writer's state and the last failure, all under the lock.
std::mutex lock;
// Serves both directions: the writer waits on it for work, finish_recovery_jobs for idleness.
// Hence notify_all, as a single wake-up could go to the wrong one.
std::condition_variable changed;
int waiting = JOB_NONE;
LEVEL_SNAPSHOT waiting_level;
// Set while a request is carried out without the lock; an empty slot alone does not mean the work
// is done.
bool busy = false;
bool stopping = false;
bool running = false;
bool failed = false;
char failure[128];
std::thread writer;

// Carries out one request; the lock is not held.
void carry_out(int job, const LEVEL_SNAPSHOT &level)
{
    if (job == JOB_REMOVE) {
        remove_recovery();
        return;
    }
    char why[sizeof failure] = "";
    if (!write_recovery(level, why, sizeof why)) {
        std::lock_guard<std::mutex> held(lock);
        failed = true;
        lum_copy(failure, why, sizeof failure);
    }
}

void writer_loop()
{
    // Static, so the snapshot does not lie on the thread's stack; only the one writer uses it.
    static LEVEL_SNAPSHOT level;
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        changed.wait(held, [] { return waiting != JOB_NONE || stopping; });
        // A request still waiting when stopping is set is carried out first, and the loop ends on
        // its next round.
        if (waiting == JOB_NONE)
            return; // stopping, nothing left to do
        const int job = waiting;
        // Copied out under the lock, so the editor can fill waiting_level again during the write.
        if (job == JOB_WRITE)
            level = waiting_level;
        waiting = JOB_NONE;
        busy = true;
        held.unlock();
        carry_out(job, level);
        held.lock();
        busy = false;
        changed.notify_all();
    }
}

void queue(int job, const LEVEL_SNAPSHOT *level)
{
    {
        std::lock_guard<std::mutex> held(lock);
        if (running) {
            // Replaces a request not yet taken: a write followed quickly by a removal leaves just
            // the removal.
            waiting = job;
            if (level)
                waiting_level = *level;
            changed.notify_all();
            return;
        }
    }
    static LEVEL_SNAPSHOT none;
    // Runs after the lock is released, because carry_out takes it to record a failure and the
    // mutex is not recursive.
    carry_out(job, level ? *level : none);
}

} // namespace

bool write_recovery(const LEVEL_SNAPSHOT &level, char *why, std::size_t size)
{
    char real[LUM_PATH_SIZE];
    return lum_safe_write_packed(lum_write_path(RECOVERY_FILE, real, sizeof real), level.bytes,
                                 static_cast<std::size_t>(level.size), why, size);
}

void remove_recovery()
{
    char real[LUM_PATH_SIZE];
    lum_write_path(RECOVERY_FILE, real, sizeof real);
    if (real[0] && lum_file_exists(real))
        std::remove(real);
}

bool read_recovery(LEVEL_DATA *out)
{
    char real[LUM_PATH_SIZE];
    lum_write_path(RECOVERY_FILE, real, sizeof real);
    if (!real[0] || !lum_file_exists(real))
        return false;
    return read_level_file(real, out) == nullptr;
}

void start_recovery_writer()
{
    std::lock_guard<std::mutex> held(lock);
    // Assigning over a thread that is still joinable would end the program.
    if (running)
        return;
    stopping = false;
    running = true;
    writer = std::thread(writer_loop);
}

void stop_recovery_writer()
{
    {
        std::lock_guard<std::mutex> held(lock);
        if (!running)
            return;
        stopping = true;
        changed.notify_all();
    }
    // Joined without the lock, which the writer needs to finish; holding it here would deadlock.
    writer.join(); // what was asked for is done first
    std::lock_guard<std::mutex> held(lock);
    running = false;
    stopping = false;
}

void queue_recovery_write(const LEVEL_SNAPSHOT &level)
{
    queue(JOB_WRITE, &level);
}

void queue_recovery_removal()
{
    queue(JOB_REMOVE, nullptr);
}

void finish_recovery_jobs()
{
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [] { return !running || (waiting == JOB_NONE && !busy); });
}

bool recovery_write_failed(char *why, std::size_t size)
{
    std::lock_guard<std::mutex> held(lock);
    if (!failed)
        return false;
    // Each failure is told once. A later one overwrites a reason not yet fetched, but a later
    // success does not clear it.
    failed = false;
    lum_copy(why, failure, size);
    return true;
}
