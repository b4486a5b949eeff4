// The key filter: X key repeat left out, short taps kept, and Allegro's key array written from it.
#include "lumenta/lum_keys.h"

#include <allegro.h>
#include <chrono>
#include <cstring>
#include <mutex>

static_assert(KEY_MAX <= LUM_MOUSE_LEFT, "the mouse slot must lie past every scancode");

namespace {

bool valid(int slot)
{
    return slot >= 0 && slot < LUM_KEY_SLOTS;
}

// A release the server may still follow with the press of a repeat pair.
bool release_may_be_repeat(const LUM_KEY_FILTER *f, int slot, long ms)
{
    return !f->releases_are_real && slot != LUM_MOUSE_LEFT && f->released_at[slot] >= 0 &&
           ms - f->released_at[slot] < LUM_REPEAT_PAIR_MS;
}

} // namespace

void lum_key_filter_reset(LUM_KEY_FILTER *f)
{
    bool real = f->releases_are_real;
    std::memset(f, 0, sizeof *f);
    for (long &t : f->released_at)
        t = -1;
    f->releases_are_real = real;
}

void lum_key_filter_press(LUM_KEY_FILTER *f, int slot, long ms)
{
    if (!valid(slot))
        return;
    // A press of a key already down is the server repeating it; so is a press that comes
    // straight after a release, when the server sends repeats as release-press pairs.
    bool repeat = f->down[slot] || release_may_be_repeat(f, slot, ms);
    f->repeat[slot] = repeat;
    f->down[slot] = true;
    f->released_at[slot] = -1;
    if (!repeat && f->queued[slot] < LUM_KEY_QUEUE)
        f->queued[slot]++;
}

void lum_key_filter_release(LUM_KEY_FILTER *f, int slot, long ms)
{
    if (!valid(slot))
        return;
    f->down[slot] = false;
    f->released_at[slot] = ms;
}

void lum_key_filter_poll(LUM_KEY_FILTER *f, long ms)
{
    for (int s = 0; s < LUM_KEY_SLOTS; s++) {
        bool held = f->down[s] || release_may_be_repeat(f, s, ms);
        if (f->shown[s]) {
            // Let go and pressed again since the last pass: this pass sees it up once, so
            // the press latches re-arm before the next press shows.
            if (f->queued[s] > 0 || !held)
                f->shown[s] = false;
        } else if (f->queued[s] > 0) {
            f->shown[s] = true;
            f->queued[s]--;
        }
    }
}

void lum_key_filter_clear(LUM_KEY_FILTER *f)
{
    // Only a press queued after this moment can show again; a key held now is not one. The
    // mouse button is not a key.
    for (int s = 0; s < LUM_MOUSE_LEFT; s++) {
        f->shown[s] = false;
        f->queued[s] = 0;
    }
}

// --- the game's filter on Allegro's callbacks --------------------------------------------

namespace {

LUM_KEY_FILTER game_filter = [] {
    LUM_KEY_FILTER f;
    f.releases_are_real = false;
    lum_key_filter_reset(&f);
    return f;
}();
std::mutex filter_lock;
bool installed = false;

long now_ms()
{
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void write_key(int scancode)
{
    if (scancode > 0 && scancode < KEY_MAX)
        key[scancode] = game_filter.shown[scancode] ? -1 : 0;
}

// Runs on Allegro's input thread right after Allegro has written key[] for the event; puts
// back what the filter shows.
void on_key_event(int raw)
{
    int scancode = raw & 0x7f;
    std::lock_guard<std::mutex> hold(filter_lock);
    if (raw & 0x80)
        lum_key_filter_release(&game_filter, scancode, now_ms());
    else
        lum_key_filter_press(&game_filter, scancode, now_ms());
    write_key(scancode);
}

// The characters of repeated presses never reach the key buffer (console line, text field).
int on_buffered_key(int character, int *scancode)
{
    if (scancode && *scancode > 0 && *scancode < KEY_MAX) {
        std::lock_guard<std::mutex> hold(filter_lock);
        if (game_filter.repeat[*scancode]) {
            *scancode = 0;
            return 0;
        }
    }
    return character;
}

void on_mouse_event(int flags)
{
    if (!(flags & (MOUSE_FLAG_LEFT_DOWN | MOUSE_FLAG_LEFT_UP)))
        return;
    std::lock_guard<std::mutex> hold(filter_lock);
    if (flags & MOUSE_FLAG_LEFT_DOWN)
        lum_key_filter_press(&game_filter, LUM_MOUSE_LEFT, now_ms());
    if (flags & MOUSE_FLAG_LEFT_UP)
        lum_key_filter_release(&game_filter, LUM_MOUSE_LEFT, now_ms());
}

} // namespace

void lum_install_key_filter()
{
    {
        std::lock_guard<std::mutex> hold(filter_lock);
        lum_key_filter_reset(&game_filter);
        for (int s = 1; s < KEY_MAX; s++)
            if (key[s])
                game_filter.down[s] = true; // held as the game starts: up until pressed anew
        game_filter.down[LUM_MOUSE_LEFT] = (mouse_b & 1) != 0;
        installed = true;
    }
    keyboard_lowlevel_callback = on_key_event;
    keyboard_ucallback = on_buffered_key;
    mouse_callback = on_mouse_event;
    for (int s = 1; s < KEY_MAX; s++)
        key[s] = 0;
}

void lum_key_repeats_detectable(bool detectable)
{
    std::lock_guard<std::mutex> hold(filter_lock);
    game_filter.releases_are_real = detectable;
}

void lum_poll_keys()
{
    if (!installed)
        return; // tests drive key[] themselves
    std::lock_guard<std::mutex> hold(filter_lock);
    lum_key_filter_poll(&game_filter, now_ms());
    for (int s = 1; s < KEY_MAX; s++)
        write_key(s);
}

void lum_clear_key_filter()
{
    if (!installed)
        return;
    std::lock_guard<std::mutex> hold(filter_lock);
    lum_key_filter_clear(&game_filter);
    for (int s = 1; s < KEY_MAX; s++)
        write_key(s);
}

bool lum_mouse_left()
{
    if (!installed)
        return (mouse_b & 1) != 0;
    std::lock_guard<std::mutex> hold(filter_lock);
    return game_filter.shown[LUM_MOUSE_LEFT];
}
