// The editor's undo history: the level after each change, oldest first, and which of them is saved.
#pragma once
#include "world/level_file.h"

#define HISTORY_DEPTH 500   // changes that can be undone, the oldest dropped beyond

// A level as its file's byte stream, every goodie's spin 0 (build_level_stream without spins).
struct LEVEL_SNAPSHOT {
    long size;
    unsigned char bytes[LEVEL_MAX_STREAM];
};

// The level in the world tables now.
void snapshot_world(LEVEL_SNAPSHOT *out);
bool same_level(const LEVEL_SNAPSHOT &a, const LEVEL_SNAPSHOT &b);
// Puts a snapshot into the world tables (the player keeps everything but its start).
void put_snapshot_in_world(const LEVEL_SNAPSHOT &s);

// Starts afresh with the world's level as the only state; it counts as saved.
void history_start();
// After an editing step: a world that differs from the current state becomes the new current
// state, reached by the change named (the states that could be redone are dropped). Returns
// whether it did.
bool history_note(const char *change);
// Back one state, or forward again, putting it into the world; nullptr when there is none,
// else the name of the change undone or redone.
const char *history_undo();
const char *history_redo();
// The current state, as the world should hold it.
const LEVEL_SNAPSHOT &history_current();
// How many changes can be undone and redone now.
int history_undo_count();
int history_redo_count();
// The current state is what was last saved (or loaded, or started).
void history_mark_saved();
bool history_unsaved();
