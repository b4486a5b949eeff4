// The play controls: which key does what (one table for the level run, the menus and the
// options screen), the gamepad and its mapping, and the actions held in one logic step.
#pragma once
#include <cstdint>

// The actions a player can put on keys of their own choice, in the options screen's order.
enum PLAY_ACTION {
    ACTION_FORWARD,
    ACTION_BACK,
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_JUMP,
    ACTION_START,       // start or continue (Enter)
    ACTION_QUIT,        // the quit prompt (Esc)
    ACTION_PAUSE,
    ACTION_CAMERA,      // chase or free camera
    ACTION_FOLLOW,      // the free camera follows the heading
    ACTION_NEXT_TUNE,
    ACTION_SCREENSHOT,
    ACTION_RESTART,     // the run again from its banner (single levels and free play)
    PLAY_ACTION_COUNT
};

// The key of each action, an Allegro scancode; 0 leaves the action without a key.
extern int key_bindings[PLAY_ACTION_COUNT];

struct PLAY_ACTION_INFO {
    const char *ini_name;   // its key in the [keys] section of vorlan.ini
    const char *label;      // its row in the options screen
    int default_key;
};
const PLAY_ACTION_INFO &play_action_info(PLAY_ACTION action);

// Puts every action back on its original key.
void reset_key_bindings();

// Why a key cannot take an action.
enum BIND_RESULT {
    BIND_DONE,
    BIND_TAKEN,      // another action has it
    BIND_RESERVED,   // the level run reads it for itself (camera keys, presets, console)
    BIND_NO_KEY,     // not a key
    BIND_NO_WAY_OUT, // the action would be left without a key, and a screen without a way out
};
// Whether an action must always have a key: the quit key is the only way out of a lost run,
// and on every banner it does what the start key does.
bool action_needs_key(PLAY_ACTION action);
// Binds the key to the action unless another action has it or the run reads it for itself;
// `holder` receives the action that already has the key.
BIND_RESULT bind_key(PLAY_ACTION action, int scancode, PLAY_ACTION *holder = nullptr);
// The action a key is bound to, or -1.
int action_of_key(int scancode);
// Keys the level run reads for itself: the camera keys, the presets 1 to 5, the console key,
// G (the ghost) and R (watching the best run).
bool key_reserved(int scancode);

// How a banner names what does an action: its key ("ENTER"), with " OR BUTTON n" while a
// gamepad is in use and the action has a button. False, with out empty, when nothing does it.
bool action_prompt_name(PLAY_ACTION action, char *out, int size);

// Allegro key names ("SPACE", "UP", "F12", "A"), scancode to name and back (case ignored,
// "KEY_" in front allowed). Unknown: "" and 0.
const char *key_name(int scancode);
int key_from_name(const char *name);

// ---- gamepad ----------------------------------------------------------------------------

#define PAD_BUTTONS 32

// The gamepad as the game reads it: filled from Allegro's joystick once per logic step, or by a
// test. Axis positions run from -128 to 128 as Allegro reports them.
struct PAD_STATE {
    bool present;
    int stick_x, stick_y;   // the driving stick
    int hat_x, hat_y;       // the hat (0 when the pad has none)
    bool button[PAD_BUTTONS];
};
extern PAD_STATE pad_state;

// Which controls of the pad do what ([joystick] in vorlan.ini). Buttons count from 1.
struct PAD_MAP {
    bool enabled;
    int stick;              // Allegro stick number that drives
    int hat;                // Allegro stick number of the hat, -1 for none
    int dead_zone;          // 0..127: stick positions within it count as centred
    int jump_button;
    int quit_button;
    int start_button;       // start or continue, and pause while playing
    int camera_button;      // switches the camera (Select)
};
extern PAD_MAP pad_map;
void reset_pad_map();

// The actions the pad holds, one bit per PLAY_ACTION. `waiting` is true while the run waits
// for start or continue (get ready, level finished): Start means start then, pause otherwise.
uint32_t pad_actions(const PAD_STATE &pad, const PAD_MAP &map, bool waiting);
// The pad's primary button (button 1), which clicks in the menus, and its quit button, which
// goes back.
bool pad_click_held();
bool pad_back_held();
// Whether a key types a character (letters, digits, punctuation, space).
bool key_types_text(int scancode);

// Installs Allegro's joystick driver when the pad is enabled; no pad, no error.
void start_gamepad();
// Reads the pad into pad_state (nothing without a pad or with the pad switched off).
void poll_gamepad();

// ---- one logic step's actions -------------------------------------------------------------

// The actions held in one logic step, read once at its start through the bindings and the pad:
// what the step's logic reads, and what a recording of a run keeps per step.
struct PLAY_INPUT {
    uint32_t held; // bit 1 << PLAY_ACTION
};
extern PLAY_INPUT step_input;

// Polls the pad and fills step_input from the key array and the pad. `waiting` as for
// pad_actions.
void capture_step_input(bool waiting);
bool action_held(PLAY_ACTION action);
// Whether the action's key or pad control is down now, outside a logic step.
bool action_down_now(PLAY_ACTION action, bool waiting);
// Clearing the keyboard inside a step: empties the key array and step_input, and holds back
// the pad's buttons that are down until they are released, as a cleared key is.
void clear_play_input();
// What clearing the keyboard did elsewhere (the console) means for this step's actions.
void forget_step_input();
