// Replays: a run as its seed and the keys the logic step read, with the path it took, and the
// packfile of a level's replays ("best", "last", "author").
#pragma once
#include <cstdint>
#include "lumenta/game_state.h"
#include "play/play_level.h"

#define REPLAY_MAX_STEPS (LUM_LOGIC_RATE * 60 * 20)  // twenty minutes of play; a longer run is not kept
#define REPLAY_MAX_FRUIT 30
#define REPLAY_NAME_SIZE 128             // level path as the run loaded it, with its zero
#define REPLAY_MAX_FILE (1 << 21)        // bytes of the largest packfile read
#define REPLAY_PACK_ENTRIES 4

// Bits of one step's keys.
enum REPLAY_KEY {
    REPLAY_UP = 1,
    REPLAY_DOWN = 2,
    REPLAY_LEFT = 4,
    REPLAY_RIGHT = 8,
    REPLAY_JUMP = 16,
    REPLAY_KEY_MASK = 31,     // the keys the world reads
    REPLAY_HOLD = 32,         // the clock ran but the world stood still (console, quit prompt)
    REPLAY_BITS_MASK = 63,
};

enum REPLAY_OUTCOME {
    REPLAY_UNFINISHED = 0,  // left before the end
    REPLAY_FINISHED = 1,    // every fruit taken
    REPLAY_GAME_OVER = 2,   // no life left
};

// Where the player stood after a step: thousandths of a unit, heading in 1/65536 of a turn.
struct REPLAY_POSE {
    std::int16_t x, y, z;
    std::uint16_t heading;
};

struct REPLAY {
    std::uint32_t seed;
    std::uint32_t level_crc;          // CRC-32 of the level file's bytes
    char level[REPLAY_NAME_SIZE];     // e.g. "levels/meadow.lvl"
    int outcome;                      // a REPLAY_OUTCOME
    int start_lives;                  // spare lives as the run began
    bool free_play;
    int lives_lost;
    int steps;                        // steps of the level clock the run lasted: its exact time
    int finish_minutes, finish_seconds; // the same time in whole minutes and seconds
    int fruit_count;                  // fruit taken
    int fruit_steps[REPLAY_MAX_FRUIT]; // clock step after which the n-th fruit was taken (1-based)
    unsigned char keys[REPLAY_MAX_STEPS];  // REPLAY_KEY bits of each clock step
    REPLAY_POSE poses[REPLAY_MAX_STEPS];
};

unsigned char replay_key_bits(const PLAY_INPUT &in);
PLAY_INPUT replay_input(unsigned char bits);
REPLAY_POSE replay_pose(float x, float y, float z, float heading);
float pose_x(const REPLAY_POSE &p);
float pose_y(const REPLAY_POSE &p);
float pose_z(const REPLAY_POSE &p);
float pose_heading(const REPLAY_POSE &p);

std::uint32_t crc32_bytes(const unsigned char *data, long size, std::uint32_t crc = 0);
// CRC-32 of a whole file; false when it cannot be read.
bool file_crc32(const char *path, std::uint32_t *crc);
// A level path a replay may name: relative, inside the game's folders, plain characters only.
bool replay_level_name_ok(const char *name);

// One replay as bytes (the keys in run-length form). Returns the size, 0 when out does not hold it.
long encode_replay(const REPLAY &r, unsigned char *out, long capacity);
// Reads one replay; returns nullptr or why it is refused.
const char *decode_replay(const unsigned char *data, long size, REPLAY *r);

// The packfile: named entries, each one encoded replay.
struct REPLAY_PACK_ENTRY {
    char name[9];
    const unsigned char *data;  // into the buffer the pack was read from
    long size;
};
struct REPLAY_PACK {
    int count;
    REPLAY_PACK_ENTRY entries[REPLAY_PACK_ENTRIES];
};
const char *parse_replay_pack(const unsigned char *data, long size, REPLAY_PACK *pack);
const REPLAY_PACK_ENTRY *find_pack_entry(const REPLAY_PACK &pack, const char *name);

// Reads the entry `name` of a packfile (nullptr: "best", else "author", else "last"). Returns
// nullptr, or why the file or entry is refused.
const char *read_replay_file(const char *path, const char *name, REPLAY *r);
// Puts `r` as entry `name` into the packfile at path, keeping its other entries, through the
// safe write; the file it replaces is kept as "<path>.bak" first. A file there that cannot be
// read is never replaced; one that is damaged only with the runs of its readable ".bak". False
// when it could not be written (the old file is then untouched); why (when given) says why.
bool store_replay(const char *path, const char *name, const REPLAY &r, char *why = nullptr,
                  std::size_t why_size = 0);

// "replays/<level name>.rpl" for the level path given.
void replay_file_name(char *out, int size, const char *level_path);
// "author_runs/<level name>.rpl": the shipped author run of a level.
void author_file_name(char *out, int size, const char *level_path);
