// The editor's undo history: a ring of level snapshots with a current position and a saved copy.
#include "editor/edit_history.h"

#include <cstring>

#include "world/level.h"
#include "world/player.h"

namespace {

struct HISTORY_STATE {
    LEVEL_SNAPSHOT level;
    const char *change; // what made this state from the one before it
};

// HISTORY_DEPTH changes between HISTORY_DEPTH + 1 states.
const int RING = HISTORY_DEPTH + 1;
HISTORY_STATE ring[RING];
int oldest = 0;   // ring index of the first state kept
int count = 0;    // states kept
int at = 0;       // the current state, counted from the oldest
LEVEL_SNAPSHOT saved;

HISTORY_STATE &state(int n)
{
    return ring[(oldest + n) % RING];
}

} // namespace

void snapshot_world(LEVEL_SNAPSHOT *out)
{
    out->size = build_level_stream(out->bytes, sizeof out->bytes, false);
}

bool same_level(const LEVEL_SNAPSHOT &a, const LEVEL_SNAPSHOT &b)
{
    return a.size == b.size && std::memcmp(a.bytes, b.bytes, static_cast<size_t>(a.size)) == 0;
}

void put_snapshot_in_world(const LEVEL_SNAPSHOT &s)
{
    static LEVEL_DATA level;
    // Every snapshot was built from the world, so it always parses; a broken one changes nothing.
    if (parse_level_stream(s.bytes, s.size, &level) != nullptr)
        return;
    apply_level_data(&level);
}

void history_start()
{
    oldest = 0;
    count = 1;
    at = 0;
    snapshot_world(&ring[0].level);
    ring[0].change = "";
    saved = ring[0].level;
}

bool history_note(const char *change)
{
    static LEVEL_SNAPSHOT now;
    snapshot_world(&now);
    if (count > 0 && same_level(now, state(at).level))
        return false;
    count = at + 1; // what could be redone is gone
    if (count == RING) {
        oldest = (oldest + 1) % RING;
        count--;
    }
    HISTORY_STATE &s = state(count);
    s.level = now;
    s.change = change ? change : "";
    at = count;
    count++;
    return true;
}

const char *history_undo()
{
    if (at == 0)
        return nullptr;
    const char *change = state(at).change;
    at--;
    put_snapshot_in_world(state(at).level);
    return change;
}

const char *history_redo()
{
    if (at + 1 >= count)
        return nullptr;
    at++;
    put_snapshot_in_world(state(at).level);
    return state(at).change;
}

const LEVEL_SNAPSHOT &history_current()
{
    return state(at).level;
}

int history_undo_count()
{
    return at;
}

int history_redo_count()
{
    return count - 1 - at;
}

void history_mark_saved()
{
    saved = state(at).level;
}

bool history_unsaved()
{
    return !same_level(saved, state(at).level);
}
