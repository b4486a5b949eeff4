// The play controls: the key table, Allegro key names, the gamepad and one step's actions.
#include "play/controls.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include "lumenta/lum_console.h"
#include "lumenta/lum_platform.h"

namespace {

// Button numbers as Linux reports a common pad: 1 and 2 the two main buttons, 7 Select (Back),
// 8 Start; the hat of such a pad is its fourth pair of axes.
const PAD_MAP default_pad_map{true, 0, 3, 48, 1, 2, 8, 7};

} // namespace

// Indexed by PLAY_ACTION. These values repeat the default keys of action_table, so a changed
// default has to be changed in both places.
int key_bindings[PLAY_ACTION_COUNT] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_ENTER,
                                       KEY_ESC, KEY_P, KEY_C, KEY_L, KEY_F1, KEY_F12,
                                       KEY_BACKSPACE};
PAD_STATE pad_state;
PAD_MAP pad_map = default_pad_map;
// One step's snapshot: capture_step_input fills it and action_held reads it, so all questions
// within a step get the same answer.
PLAY_INPUT step_input;

namespace {

// play_action_info uses the action as an index, so the rows must stay in the order of PLAY_ACTION.
const PLAY_ACTION_INFO action_table[PLAY_ACTION_COUNT] = {
    {"forward", "DRIVE FORWARD", KEY_UP},
    {"back", "DRIVE BACK", KEY_DOWN},
    {"left", "TURN LEFT", KEY_LEFT},
    {"right", "TURN RIGHT", KEY_RIGHT},
    {"jump", "JUMP", KEY_SPACE},
    {"start", "START / CONTINUE", KEY_ENTER},
    {"quit", "QUIT PROMPT", KEY_ESC},
    {"pause", "PAUSE", KEY_P},
    {"camera", "CAMERA SWITCH", KEY_C},
    {"follow", "CAMERA FOLLOW", KEY_L},
    {"next_tune", "NEXT TUNE", KEY_F1},
    {"screenshot", "SCREENSHOT", KEY_F12},
    {"restart", "RESTART", KEY_BACKSPACE},
};

// Allegro's names of its scancodes, as its KEY_ constants spell them without the prefix.
const char *const key_names[KEY_MAX] = {
    "", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "0_PAD", "1_PAD", "2_PAD", "3_PAD", "4_PAD", "5_PAD", "6_PAD", "7_PAD", "8_PAD", "9_PAD",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "ESC", "TILDE",
    "MINUS", "EQUALS", "BACKSPACE", "TAB", "OPENBRACE", "CLOSEBRACE", "ENTER", "COLON", "QUOTE",
    "BACKSLASH", "BACKSLASH2", "COMMA", "STOP", "SLASH", "SPACE", "INSERT", "DEL", "HOME", "END",
    "PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN", "SLASH_PAD", "ASTERISK", "MINUS_PAD",
    "PLUS_PAD", "DEL_PAD", "ENTER_PAD", "PRTSCR", "PAUSE", "ABNT_C1", "YEN", "KANA", "CONVERT",
    "NOCONVERT", "AT", "CIRCUMFLEX", "COLON2", "KANJI", "EQUALS_PAD", "BACKQUOTE", "SEMICOLON",
    "COMMAND", "", "", "", "", "", "", "", "", "LSHIFT", "RSHIFT", "LCONTROL", "RCONTROL", "ALT",
    "ALTGR", "LWIN", "RWIN", "MENU", "SCRLOCK", "NUMLOCK", "CAPSLOCK",
};
// The names are looked up by scancode, so a different set of scancodes must stop the build instead
// of pairing keys with wrong or null names.
static_assert(KEY_CAPSLOCK == KEY_MAX - 1, "one name per scancode");

bool pad_installed = false;
// Pad buttons held when the keyboard was last cleared in a step: they count as released until
// they are let go.
uint32_t pad_held_back = 0;

uint32_t bit(PLAY_ACTION a)
{
    return 1u << a;
}

bool button_down(const PAD_STATE &pad, int number)
{
    // Buttons are numbered from 1 and stored from 0. A map entry of 0 therefore means no button
    // and never counts as pressed.
    return number >= 1 && number <= PAD_BUTTONS && pad.button[number - 1];
}

// The actions that come from the pad's buttons (not from its stick).
uint32_t button_actions(uint32_t actions)
{
    // Directions are left out of the holding back, so a stick kept pushed goes on steering after
    // the input was cleared.
    return actions & ~(bit(ACTION_FORWARD) | bit(ACTION_BACK) | bit(ACTION_LEFT) |
                       bit(ACTION_RIGHT));
}

uint32_t keyboard_actions()
{
    uint32_t held = 0;
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a) {
        int k = key_bindings[a];
        // 0 marks an action without a key; the range test also keeps a bad binding from reading
        // outside Allegro's key array.
        if (k > 0 && k < KEY_MAX && key[k])
            held |= bit(static_cast<PLAY_ACTION>(a));
    }
    return held;
}

uint32_t pad_actions_now(bool waiting)
{
    if (!pad_map.enabled || !pad_state.present)
        return 0;
    return pad_actions(pad_state, pad_map, waiting);
}

} // namespace

const PLAY_ACTION_INFO &play_action_info(PLAY_ACTION action)
{
    return action_table[action];
}

void reset_key_bindings()
{
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        key_bindings[a] = action_table[a].default_key;
}

bool key_reserved(int scancode)
{
    switch (scancode) {
    case KEY_A: case KEY_D: case KEY_W: case KEY_S: case KEY_Q: case KEY_Z:
    case KEY_1: case KEY_2: case KEY_3: case KEY_4: case KEY_5:
    case KEY_Y: case KEY_N: case KEY_TILDE:
    case KEY_G: case KEY_R: // the ghost, and watching the best run
        return true;
    default:
        return false;
    }
}

int action_of_key(int scancode)
{
    // Unbound actions hold 0, so the test for a positive scancode stops 0 from matching them.
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        if (scancode > 0 && key_bindings[a] == scancode)
            return a;
    return -1;
}

bool action_needs_key(PLAY_ACTION action)
{
    return action == ACTION_QUIT;
}

BIND_RESULT bind_key(PLAY_ACTION action, int scancode, PLAY_ACTION *holder)
{
    // Tested first so that the quit action gets its own answer; for other actions a scancode of 0
    // is refused as BIND_NO_KEY. Nothing is changed unless the result is BIND_DONE.
    if (scancode <= 0 && action_needs_key(action))
        return BIND_NO_WAY_OUT;
    if (scancode <= 0 || scancode >= KEY_MAX || !key_names[scancode][0])
        return BIND_NO_KEY;
    if (key_reserved(scancode))
        return BIND_RESERVED;
    int other = action_of_key(scancode);
    // Giving an action the key it already has is accepted. For another action's key, holder names
    // the owner, and it is written in this case alone.
    if (other >= 0 && other != action) {
        if (holder)
            *holder = static_cast<PLAY_ACTION>(other);
        return BIND_TAKEN;
    }
    key_bindings[action] = scancode;
    return BIND_DONE;
}

namespace {

// The pad button that does an action (Start starts and continues while the run waits), 0 none.
int pad_button_of(PLAY_ACTION action)
{
    switch (action) {
    case ACTION_JUMP: return pad_map.jump_button;
    case ACTION_QUIT: return pad_map.quit_button;
    case ACTION_START: return pad_map.start_button;
    case ACTION_PAUSE: return pad_map.start_button;
    case ACTION_CAMERA: return pad_map.camera_button;
    default: return 0;
    }
}

} // namespace

bool action_prompt_name(PLAY_ACTION action, char *out, int size)
{
    if (!out || size <= 0)
        return false;
    out[0] = '\0';
    const char *k = key_name(key_bindings[action]);
    // Without a connected pad just the key is named. With one, a SPACE binding on button 1 reads
    // "SPACE OR BUTTON 1".
    int button = pad_map.enabled && pad_state.present ? pad_button_of(action) : 0;
    if (button > 0 && k[0])
        std::snprintf(out, static_cast<std::size_t>(size), "%s OR BUTTON %d", k, button);
    else if (button > 0)
        std::snprintf(out, static_cast<std::size_t>(size), "BUTTON %d", button);
    else
        std::snprintf(out, static_cast<std::size_t>(size), "%s", k);
    return out[0] != '\0';
}

const char *key_name(int scancode)
{
    if (scancode <= 0 || scancode >= KEY_MAX)
        return "";
    return key_names[scancode];
}

int key_from_name(const char *name)
{
    if (!name)
        return 0;
    // The prefix is optional and case does not matter: "KEY_space" and "SPACE" give the same
    // scancode. Names that are not known give 0.
    if (strncasecmp(name, "KEY_", 4) == 0)
        name += 4;
    if (!name[0])
        return 0;
    for (int k = 1; k < KEY_MAX; ++k)
        if (key_names[k][0] && strcasecmp(name, key_names[k]) == 0)
            return k;
    return 0;
}

// ---- gamepad ----------------------------------------------------------------------------

void reset_pad_map()
{
    pad_map = default_pad_map;
}

uint32_t pad_actions(const PAD_STATE &pad, const PAD_MAP &map, bool waiting)
{
    if (!pad.present)
        return 0;
    uint32_t held = 0;
    // The limit itself is still rest: with a dead zone of 48, a position of 48 does nothing and 49
    // counts. Stick and hat add up, so a diagonal gives two actions and opposite pushes give both
    // directions.
    int dz = map.dead_zone;
    // The stick or the hat, by its sign past the dead zone: up drives forward.
    if (pad.stick_y < -dz || pad.hat_y < -dz)
        held |= bit(ACTION_FORWARD);
    if (pad.stick_y > dz || pad.hat_y > dz)
        held |= bit(ACTION_BACK);
    if (pad.stick_x < -dz || pad.hat_x < -dz)
        held |= bit(ACTION_LEFT);
    if (pad.stick_x > dz || pad.hat_x > dz)
        held |= bit(ACTION_RIGHT);
    if (button_down(pad, map.jump_button))
        held |= bit(ACTION_JUMP);
    if (button_down(pad, map.quit_button))
        held |= bit(ACTION_QUIT);
    // One button serves two actions: it starts or continues while the run waits, and pauses
    // otherwise.
    if (button_down(pad, map.start_button))
        held |= waiting ? bit(ACTION_START) : bit(ACTION_PAUSE);
    if (button_down(pad, map.camera_button))
        held |= bit(ACTION_CAMERA);
    return held;
}

bool pad_click_held()
{
    // Button 1 clicks whatever the map assigns it to in play, unlike the back button below, which
    // follows the map.
    return pad_map.enabled && pad_state.present && button_down(pad_state, 1);
}

bool pad_back_held()
{
    return pad_map.enabled && pad_state.present && button_down(pad_state, pad_map.quit_button);
}

bool key_types_text(int scancode)
{
    // Relies on the order of Allegro's scancodes. The ranges cover letters, digits, punctuation
    // and the keypad's signs; Backspace, Tab and Enter lie inside the second range and are taken
    // out by name.
    return (scancode >= KEY_A && scancode <= KEY_9_PAD) ||
           (scancode >= KEY_TILDE && scancode <= KEY_SPACE && scancode != KEY_BACKSPACE &&
            scancode != KEY_TAB && scancode != KEY_ENTER) ||
           (scancode >= KEY_SLASH_PAD && scancode <= KEY_PLUS_PAD) ||
           (scancode >= KEY_ABNT_C1 && scancode <= KEY_SEMICOLON);
}

void start_gamepad()
{
    if (!pad_map.enabled || pad_installed)
        return;
    if (install_joystick(JOY_TYPE_AUTODETECT) != 0 || num_joysticks < 1) {
        // With no pad found the driver is removed and pad_installed stays false, so a later call
        // tries again.
        if (num_joysticks < 1)
            remove_joystick();
        return;
    }
    pad_installed = true;
    lum_print("Gamepad found: %d sticks, %d buttons", joy[0].num_sticks, joy[0].num_buttons);
}

void poll_gamepad()
{
    if (!pad_installed)
        return;
    if (!pad_map.enabled) {
        // Emptied so that a pad switched off while a button was down does not leave it held.
        pad_state = PAD_STATE{};
        return;
    }
    poll_joystick();
    const JOYSTICK_INFO &j = joy[0];
    // Starts from zeros, so sticks, axes or buttons the pad lacks read as centred or released.
    PAD_STATE s{};
    s.present = true;
    auto stick = [](const JOYSTICK_INFO &j, int n, int *x, int *y) {
        if (n < 0 || n >= j.num_sticks || n >= MAX_JOYSTICK_STICKS)
            return;
        if (j.stick[n].num_axis > 0)
            *x = j.stick[n].axis[0].pos;
        if (j.stick[n].num_axis > 1)
            *y = j.stick[n].axis[1].pos;
    };
    stick(j, pad_map.stick, &s.stick_x, &s.stick_y);
    stick(j, pad_map.hat, &s.hat_x, &s.hat_y);
    for (int b = 0; b < j.num_buttons && b < MAX_JOYSTICK_BUTTONS && b < PAD_BUTTONS; ++b)
        s.button[b] = j.button[b].b != 0;
    pad_state = s;
}

// ---- one logic step's actions -------------------------------------------------------------

void capture_step_input(bool waiting)
{
    poll_gamepad();
    // The pad is polled first, so this sees the current state. The Start button can mean either of
    // two actions, so the update below asks for both meanings: held through a clear while waiting,
    // it does not turn into a pause when the run begins.
    uint32_t pad = pad_actions_now(waiting);
    // A held-back button counts again once it has been let go.
    pad_held_back &= button_actions(pad_actions_now(false) | pad_actions_now(true));
    step_input.held = keyboard_actions() | (pad & ~pad_held_back);
}

bool action_held(PLAY_ACTION action)
{
    return (step_input.held & bit(action)) != 0;
}

bool action_down_now(PLAY_ACTION action, bool waiting)
{
    // Looks at the key array and the last polled pad directly, not at the step's snapshot, so it
    // can differ from action_held within a step. Held-back buttons are left out here as well.
    int k = key_bindings[action];
    if (k > 0 && k < KEY_MAX && key[k])
        return true;
    return ((pad_actions_now(waiting) & ~pad_held_back) & bit(action)) != 0;
}

void clear_play_input()
{
    lum_clear_keyboard();
    forget_step_input();
}

void forget_step_input()
{
    step_input.held = 0;
    // Buttons down right now are added to those already held back, and capture_step_input drops
    // each one when it is let go. Keys get no such treatment: one still marked down in Allegro's
    // array counts again at the next capture.
    pad_held_back |= button_actions(pad_actions_now(false) | pad_actions_now(true));
}
