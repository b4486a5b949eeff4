// Replay files: one run's bytes (keys in run-length form, the path), the packfile of a level's
// replays, and the safe write they go through.
#include "play/replay.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <allegro.h>
#include <unistd.h>
#include "lumenta/lum_bytes.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"

namespace {

const char REPLAY_MAGIC[4] = {'V', 'R', 'P', 'L'};
const char PACK_MAGIC[8] = {'V', 'R', 'P', 'L', 'P', 'A', 'C', 'K'};
const int PACK_VERSION = 1;
// Version 2 counts the steps of the level clock (held steps included); a version 1 replay counts
// world steps only and carries the finish time of an older, free-running clock.
const int REPLAY_VERSION = 2;
const int NAME_SIZE = 1024;

// Stores a coordinate as thousandths, rounded to the nearest: 2.0006 becomes floor(2001.1) = 2001.
// Values beyond about ±32.767 stick at the limit instead of wrapping round.
std::int16_t clamp16(float v)
{
    float scaled = std::floor(v * 1000.0f + 0.5f);
    // Written as a negated comparison so that a NaN, which fails every comparison, also lands here
    // and never reaches the integer cast.
    if (!(scaled > -32767.0f))
        return -32767;
    if (scaled > 32767.0f)
        return 32767;
    return static_cast<std::int16_t>(scaled);
}

// "<folder>/<level file name without extension>.rpl"
void name_in(char *out, int size, const char *folder, const char *level_path)
{
    if (!out || size <= 0)
        return;
    // A null level path is treated as an empty one; a null or zero-sized output was already turned
    // away above.
    char level[REPLAY_NAME_SIZE];
    lum_copy(level, level_path ? level_path : "", sizeof level);
    char with_ext[NAME_SIZE];
    replace_extension(with_ext, level, "rpl", sizeof with_ext);
    std::snprintf(out, size, "%s/%s", folder, get_filename(with_ext));
}

} // namespace

namespace {

// The file's key bits and the actions they stand for; the file keeps its own numbering, so a
// change of the action list never changes what a replay means.
const struct {
    unsigned char bit;
    PLAY_ACTION action;
} key_actions[] = {
    {REPLAY_UP, ACTION_FORWARD}, {REPLAY_DOWN, ACTION_BACK}, {REPLAY_LEFT, ACTION_LEFT},
    {REPLAY_RIGHT, ACTION_RIGHT}, {REPLAY_JUMP, ACTION_JUMP},
};

} // namespace

// Actions without a row in key_actions are dropped, so replay_input(replay_key_bits(in)) gives
// back just the movement and jump actions.
unsigned char replay_key_bits(const PLAY_INPUT &in)
{
    unsigned char bits = 0;
    for (const auto &k : key_actions)
        if (input_has(in, k.action))
            bits = static_cast<unsigned char>(bits | k.bit);
    return bits;
}

// Builds the held mask in the layout input_has reads, one bit per action number, so play_world can
// be driven by a recorded step.
PLAY_INPUT replay_input(unsigned char bits)
{
    PLAY_INPUT in{};
    for (const auto &k : key_actions)
        if (bits & k.bit)
            in.held |= 1u << k.action;
    return in;
}

REPLAY_POSE replay_pose(float x, float y, float z, float heading)
{
    REPLAY_POSE p;
    p.x = clamp16(x);
    p.y = clamp16(y);
    p.z = clamp16(z);
    float turns = heading / 360.0f;
    // Subtracting the floor wraps any heading into one turn, negative ones too: -90 degrees is
    // -0.25 turns, becomes 0.75 and is stored as 49152, which pose_heading reads back as 270.
    turns -= std::floor(turns);
    // A tiny negative heading can round up to exactly 1.0 turn, that is 65536; the mask brings it
    // back to 0.
    p.heading = static_cast<std::uint16_t>(static_cast<std::uint32_t>(turns * 65536.0f) & 0xFFFF);
    return p;
}

float pose_x(const REPLAY_POSE &p) { return p.x / 1000.0f; }
float pose_y(const REPLAY_POSE &p) { return p.y / 1000.0f; }
float pose_z(const REPLAY_POSE &p) { return p.z / 1000.0f; }
float pose_heading(const REPLAY_POSE &p) { return p.heading * (360.0f / 65536.0f); }

// The value is inverted on the way in and again on the way out, so a result can be passed back as
// crc to continue over the next block. Start with 0; an empty block returns crc unchanged.
std::uint32_t crc32_bytes(const unsigned char *data, long size, std::uint32_t crc)
{
    crc = ~crc;
    for (long i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Feeds the file through crc32_bytes in blocks, so its size does not matter. Use *crc only when
// the result is true: it is untouched if the file does not open, and covers only the part read if
// reading fails midway.
bool file_crc32(const char *path, std::uint32_t *crc)
{
    int fd = lum_open_regular(path);
    std::FILE *f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        // When fdopen fails, the descriptor still belongs to this function; once it succeeds,
        // fclose closes both.
        if (fd >= 0)
            close(fd);
        return false;
    }
    std::uint32_t c = 0;
    unsigned char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        c = crc32_bytes(buffer, static_cast<long>(n), c);
    // The error flag must be read before fclose, because the stream is gone afterwards. fread
    // returns 0 both at the end and on an error, and only this flag tells them apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    *crc = c;
    return ok;
}

bool replay_level_name_ok(const char *name)
{
    // The bounded length means a name with no terminator in its buffer is refused, not read past.
    std::size_t n = strnlen(name, REPLAY_NAME_SIZE);
    if (n == 0 || n >= REPLAY_NAME_SIZE || name[0] == '/' || name[0] == '.')
        return false;
    // Two dots are refused anywhere, not only as a whole path part, so "a..b" fails as well.
    if (std::strstr(name, "..") || std::strstr(name, "//"))
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = name[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-' || c == '.' || c == '/';
        if (!plain)
            return false;
    }
    return true;
}

// Returns the number of bytes written, or 0 when the counts are out of range or the buffer is too
// small. The field order here must match decode_replay exactly, as the format has no field tags.
long encode_replay(const REPLAY &r, unsigned char *out, long capacity)
{
    if (r.steps < 0 || r.steps > REPLAY_MAX_STEPS || r.fruit_count < 0 ||
        r.fruit_count > REPLAY_MAX_FRUIT)
        return 0;
    LUM_WRITER w{out, capacity, 0};
    w.put(REPLAY_MAGIC, 4);
    w.u16(REPLAY_VERSION);
    w.i32(static_cast<int>(r.seed));
    w.i32(static_cast<int>(r.level_crc));
    std::size_t name_length = strnlen(r.level, REPLAY_NAME_SIZE - 1);
    w.u8(static_cast<unsigned char>(name_length));
    w.put(r.level, static_cast<long>(name_length));
    w.u8(static_cast<unsigned char>(r.outcome));
    // The value passes through a signed char, so -1 is stored as 255 and the decoder's matching
    // cast turns it back into -1.
    w.u8(static_cast<unsigned char>(static_cast<signed char>(r.start_lives)));
    w.u8(r.free_play ? 1 : 0);
    // Clamped to one byte: more than 255 lost lives are recorded as 255.
    w.u8(static_cast<unsigned char>(r.lives_lost < 0 ? 0 : r.lives_lost > 255 ? 255 : r.lives_lost));
    w.i32(r.steps);
    w.u16(static_cast<unsigned>(r.finish_minutes) & 0xFFFF);
    w.u8(static_cast<unsigned char>(r.finish_seconds));
    w.u8(static_cast<unsigned char>(r.fruit_count));
    for (int i = 0; i < r.fruit_count; ++i)
        w.i32(r.fruit_steps[i]);

    // Runs of equal keys, each at most 65535 steps long.
    long count_at = w.pos;
    // The number of runs is known only after the loop, so four zero bytes hold its place and are
    // overwritten below.
    w.i32(0);
    int runs = 0;
    for (int i = 0; i < r.steps;) {
        int j = i + 1;
        // The cap keeps a length within its 16-bit field; 70000 equal steps would become runs of
        // 65535 and 4465. Keys 1, 1, 1, 0 give two runs: 1 for three steps, then 0 for one.
        while (j < r.steps && r.keys[j] == r.keys[i] && j - i < 65535)
            ++j;
        // Runs are compared before masking, so two neighbouring runs may carry the same stored
        // bits. The decoder accepts that, since it only adds up lengths.
        w.u8(r.keys[i] & REPLAY_BITS_MASK);
        w.u16(static_cast<unsigned>(j - i));
        ++runs;
        i = j;
    }
    // The count is patched straight into the buffer, past the writer's own bounds, so it needs its
    // own check that the four bytes lie inside.
    if (count_at + 4 <= capacity)
        lum_put_le32(out + count_at, static_cast<std::uint32_t>(runs));
    for (int i = 0; i < r.steps; ++i) {
        w.u16(static_cast<std::uint16_t>(r.poses[i].x));
        w.u16(static_cast<std::uint16_t>(r.poses[i].y));
        w.u16(static_cast<std::uint16_t>(r.poses[i].z));
        w.u16(r.poses[i].heading);
    }
    // Overflow is judged once, here, from the final position; whatever is in the buffer is then to
    // be ignored.
    return w.pos <= capacity ? w.pos : 0;
}

// Returns null on success, otherwise a phrase that completes a sentence about the file. On failure
// *r may be partly filled and must not be used.
const char *decode_replay(const unsigned char *data, long size, REPLAY *r)
{
    LUM_READER in{data, size, 0, true};
    char magic[4];
    in.take(magic, 4);
    if (!in.ok)
        return "is cut short";
    if (std::memcmp(magic, REPLAY_MAGIC, 4) != 0)
        return "is not a replay";
    unsigned version = in.u16();
    // The version is judged only if it was really read; a file ending here falls through to the
    // "cut short" answer below.
    if (in.ok && version != REPLAY_VERSION && version != 1)
        return "has an unknown version";
    r->seed = static_cast<std::uint32_t>(in.i32());
    r->level_crc = static_cast<std::uint32_t>(in.i32());
    int name_length = in.u8();
    // The stored name has a length but no terminator, so the field is zeroed first and the name is
    // checked as a string afterwards.
    std::memset(r->level, 0, sizeof r->level);
    in.take(r->level, name_length);
    if (!in.ok)
        return "is cut short";
    if (!replay_level_name_ok(r->level))
        return "names no plain level path";
    r->outcome = in.u8();
    r->start_lives = static_cast<signed char>(in.u8());
    // Kept as a number until the range check, so that a byte above 1 is refused and not quietly
    // taken as true.
    int free = in.u8();
    r->lives_lost = in.u8();
    r->free_play = free != 0;
    // Going through the unsigned type makes a count with its top bit set a huge positive number
    // where long has 64 bits, so the upper limit below catches it.
    long steps = static_cast<std::uint32_t>(in.i32());
    r->finish_minutes = static_cast<int>(in.u16());
    r->finish_seconds = in.u8();
    r->fruit_count = in.u8();
    if (!in.ok)
        return "is cut short";
    if (r->outcome > REPLAY_GAME_OVER || free > 1 || r->start_lives < -1 || r->start_lives > 5 ||
        r->finish_seconds > 59)
        return "holds an impossible outcome";
    // This has to come before the loops below, which use these counts to index the fixed arrays of
    // the replay.
    if (steps > REPLAY_MAX_STEPS || r->fruit_count > REPLAY_MAX_FRUIT)
        return "holds absurd counts";
    r->steps = static_cast<int>(steps);
    for (int i = 0; i < r->fruit_count; ++i) {
        long s = static_cast<std::uint32_t>(in.i32());
        // Fruit times must lie in 1..steps and never go down, though equal ones may follow each
        // other. In a run of 500 steps, 120, 120, 300 passes and 120, 90 does not.
        if (in.ok && (s < 1 || s > steps || (i > 0 && s < r->fruit_steps[i - 1])))
            return "holds fruit times outside the run";
        r->fruit_steps[i] = static_cast<int>(s);
    }
    long runs = static_cast<std::uint32_t>(in.i32());
    if (!in.ok)
        return "is cut short";
    // A run covers at least one step, so there can never be more runs than steps.
    if (runs > steps)
        return "holds absurd counts";
    int at = 0;
    for (long i = 0; i < runs; ++i) {
        unsigned bits = in.u8();
        long length = in.u16();
        if (!in.ok)
            return "is cut short";
        unsigned known = version == 1 ? REPLAY_KEY_MASK : REPLAY_BITS_MASK;
        // Comparing with the steps still left stops the memset from running past the recorded
        // steps: with 10 steps and 7 filled, a length of 4 is refused.
        if (bits > known || length < 1 || length > steps - at)
            return "holds key runs that do not add up";
        std::memset(r->keys + at, static_cast<int>(bits), static_cast<std::size_t>(length));
        at += static_cast<int>(length);
    }
    // Too long a total was refused inside the loop, so this catches runs that end early and would
    // leave stale keys in the rest.
    if (at != steps)
        return "holds key runs that do not add up";
    for (int i = 0; i < r->steps; ++i) {
        r->poses[i].x = static_cast<std::int16_t>(in.u16());
        r->poses[i].y = static_cast<std::int16_t>(in.u16());
        r->poses[i].z = static_cast<std::int16_t>(in.u16());
        r->poses[i].heading = static_cast<std::uint16_t>(in.u16());
    }
    // One check after the loop is enough for the poses, because nothing in the loop depends on the
    // values read.
    if (!in.ok)
        return "is cut short";
    if (in.pos != size)
        return "has bytes after its end";
    // A version 1 run held no clock steps, so its steps are its time.
    if (version == 1) {
        r->finish_minutes = clock_minutes_of(r->steps);
        r->finish_seconds = clock_seconds_of(r->steps);
    }
    return nullptr;
}

// Only the pack's outline is checked; an entry's contents are judged by decode_replay when it is
// wanted. Entries point into data and copy nothing, so that buffer must stay unchanged while the
// pack is in use.
const char *parse_replay_pack(const unsigned char *data, long size, REPLAY_PACK *pack)
{
    LUM_READER in{data, size, 0, true};
    char magic[8];
    in.take(magic, 8);
    if (!in.ok)
        return "is cut short";
    if (std::memcmp(magic, PACK_MAGIC, 8) != 0)
        return "is not a replay file";
    unsigned version = in.u16();
    unsigned count = in.u16();
    if (!in.ok)
        return "is cut short";
    if (version != PACK_VERSION)
        return "has an unknown version";
    if (count < 1 || count > REPLAY_PACK_ENTRIES)
        return "holds absurd counts";
    pack->count = 0;
    for (unsigned i = 0; i < count; ++i) {
        REPLAY_PACK_ENTRY &e = pack->entries[i];
        std::memset(e.name, 0, sizeof e.name);
        in.take(e.name, 8);
        long length = static_cast<std::uint32_t>(in.i32());
        if (!in.ok)
            return "is cut short";
        // The length is compared with what is left, not added to the position first, so a huge
        // value cannot overflow the sum.
        if (length > size - in.pos)
            return "is cut short";
        e.data = data + in.pos;
        e.size = length;
        in.pos += length;
        // The count grows with the entries, so after a failure the pack may hold some of them;
        // store_replay clears it for that reason.
        pack->count++;
    }
    if (in.pos != size)
        return "has bytes after its end";
    return nullptr;
}

// Compares at most eight characters, so a name filling its whole field needs no terminator. The
// first match wins.
const REPLAY_PACK_ENTRY *find_pack_entry(const REPLAY_PACK &pack, const char *name)
{
    for (int i = 0; i < pack.count; ++i)
        if (std::strncmp(pack.entries[i].name, name, 8) == 0)
            return &pack.entries[i];
    return nullptr;
}

namespace {

// The whole file into buffer; -1 when it cannot be read, size + 1 when it is too large.
long read_whole(const char *path, unsigned char *buffer, long capacity)
{
    // Only a regular file: a pipe planted under the name would never give an end.
    int fd = lum_open_regular(path);
    std::FILE *f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    long size = static_cast<long>(std::fread(buffer, 1, static_cast<std::size_t>(capacity), f));
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    return bad ? -1 : size;
}

// The extra byte tells a file of exactly REPLAY_MAX_FILE bytes from a longer one, which fills the
// buffer and is refused. These buffers are shared by reading and storing, so the two must not run
// at the same time.
unsigned char file_buffer[REPLAY_MAX_FILE + 1];
unsigned char entry_buffer[REPLAY_MAX_FILE];
unsigned char pack_buffer[REPLAY_MAX_FILE];

} // namespace

// Returns null on success or a phrase saying what is wrong, like the parsers it calls. The decoded
// replay is copied into *r and does not depend on the shared buffer afterwards.
const char *read_replay_file(const char *path, const char *name, REPLAY *r)
{
    long size = read_whole(path, file_buffer, sizeof file_buffer);
    if (size < 0)
        return "cannot be read";
    if (size > REPLAY_MAX_FILE)
        return "is too large";
    REPLAY_PACK pack{};
    if (const char *why = parse_replay_pack(file_buffer, size, &pack))
        return why;
    const REPLAY_PACK_ENTRY *e = nullptr;
    if (name) {
        e = find_pack_entry(pack, name);
    } else {
        // With no name given, the first of these present is taken, in this order of preference.
        for (const char *n : {"best", "author", "last"})
            if (!e)
                e = find_pack_entry(pack, n);
    }
    if (!e)
        return "holds no such replay";
    return decode_replay(e->data, e->size, r);
}

bool store_replay(const char *path, const char *name, const REPLAY &r, char *why,
                  std::size_t why_size)
{
    auto say = [why, why_size](const char *text) {
        if (why && why_size > 0)
            lum_copy(why, text, why_size);
    };
    // The run is encoded before any file is touched, so one that does not fit leaves the disk as
    // it was.
    long entry_size = encode_replay(r, entry_buffer, sizeof entry_buffer);
    if (entry_size <= 0) {
        say("the run does not fit a replay");
        return false;
    }

    // The other entries of the old file are kept. A file that is there but cannot be read is
    // the player's and is left alone; one that reads but is not a replay gives way only to the
    // copy kept of it (".bak"), and before a readable one is replaced it becomes that copy.
    REPLAY_PACK old{};
    char bak[LUM_PATH_SIZE + 8];
    std::snprintf(bak, sizeof bak, "%s.bak", path);
    // Cleared so that a failure which sets no error code is not reported with an old one; the
    // message then falls back to EIO.
    errno = 0;
    long old_size = read_whole(path, file_buffer, sizeof file_buffer);
    // A missing file is the normal first save: old stays empty, no copy is made and the pack gets
    // just the new entry.
    if (old_size < 0 && errno != ENOENT) {
        char text[160];
        std::snprintf(text, sizeof text, "%s cannot be read (%s) and is left as it is",
                      lum_file_name_part(path), std::strerror(errno ? errno : EIO));
        say(text);
        return false;
    }
    if (old_size > REPLAY_MAX_FILE ||
        (old_size >= 0 && parse_replay_pack(file_buffer, old_size, &old) != nullptr)) {
        old = REPLAY_PACK{};
        // This overwrites the damaged bytes in file_buffer, and the entries of old then point at
        // the backup's contents. The backup itself is not rewritten on this path, so the good copy
        // survives the save.
        long bak_size = read_whole(bak, file_buffer, sizeof file_buffer);
        if (bak_size < 0 || bak_size > REPLAY_MAX_FILE ||
            parse_replay_pack(file_buffer, bak_size, &old) != nullptr) {
            char text[160];
            std::snprintf(text, sizeof text, "%s is damaged and is left as it is",
                          lum_file_name_part(path));
            say(text);
            return false;
        }
        lum_print("Replay %s is damaged: its other runs come from %s.", lum_file_name_part(path),
                  lum_file_name_part(bak));
    } else if (old_size >= 0 && !lum_safe_write(bak, file_buffer, static_cast<std::size_t>(old_size),
                                                why, why_size)) {
        // Without a fresh copy the old file is not replaced; lum_safe_write was handed the
        // caller's buffer for the reason.
        return false;
    }

    LUM_WRITER w{pack_buffer, sizeof pack_buffer, 0};
    w.put(PACK_MAGIC, 8);
    // The new entry first, then the old ones it does not replace, as many as a pack holds.
    int count = 1;
    // The count goes into the header before the entries, so it is settled first, and dropped
    // entries are marked with size -1. With "best" and "last" in the old file, storing "last"
    // gives a count of 2: the new "last", then the old "best".
    for (int i = 0; i < old.count; ++i) {
        if (count < REPLAY_PACK_ENTRIES && std::strncmp(old.entries[i].name, name, 8) != 0)
            ++count;
        else
            old.entries[i].size = -1;
    }
    w.u16(PACK_VERSION);
    w.u16(static_cast<unsigned>(count));
    auto put_entry = [&w](const char *entry_name, const unsigned char *data, long size) {
        char padded[8] = {};
        // Short names are padded with zeros and longer ones cut at eight characters, the width
        // parse_replay_pack reads.
        std::memcpy(padded, entry_name, strnlen(entry_name, sizeof padded));
        w.put(padded, 8);
        w.i32(static_cast<int>(size));
        w.put(data, size);
    };
    put_entry(name, entry_buffer, entry_size);
    // The old entries are copied straight out of file_buffer, so nothing may read another file
    // into it between the parsing and this loop.
    for (int i = 0; i < old.count; ++i)
        if (old.entries[i].size >= 0)
            put_entry(old.entries[i].name, old.entries[i].data, old.entries[i].size);
    // The position can pass the buffer's size, which shows that the entries did not all fit. The
    // replay file is still untouched then, though its ".bak" may already be renewed.
    if (w.pos > w.size) {
        say("the runs do not fit a replay file");
        return false;
    }
    return lum_safe_write(path, pack_buffer, static_cast<std::size_t>(w.pos), why, why_size);
}

void replay_file_name(char *out, int size, const char *level_path)
{
    name_in(out, size, "replays", level_path);
}

// Differs from replay_file_name only in the folder, so a level's two files share one base name.
void author_file_name(char *out, int size, const char *level_path)
{
    name_in(out, size, "author_runs", level_path);
}
