// Composes the game's background tunes and writes them as standard MIDI files: a melody that
// states and varies a motif, chords, a bass line and drums on channel 10. Each tune ends on a
// turnaround bar so that it runs straight back into its beginning when played looping.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/files.h"

namespace {

// Turns a table of tune descriptions into MIDI files. For one tune a COMPOSER makes an A and a B
// melody, then walks the form string section by section and adds melody, chords, bass and drums as
// timed events to separate tracks. write_midi then sorts the events and encodes them with delta
// times. Choices come from a generator seeded by the tune, so the same table gives the same music,
// and adding, removing or moving a draw changes what follows it. Times are in ticks: 240 to an
// eighth, 1920 to a bar.
const int PPQ = 480;            // ticks per quarter note
const int BAR = PPQ * 4;        // every tune is in 4/4
const int EIGHTH = PPQ / 2;

struct EVENT {
    int tick;
    int order;                  // note-offs first at equal ticks
    std::vector<unsigned char> bytes;
};

// Events may be added in any order, since write_midi sorts them. At equal ticks the order value
// decides: -2 tempo and metre, -1 programs and controls, 0 note-offs, 1 note-ons.
struct TRACK {
    std::vector<EVENT> events;
    void add(int tick, std::vector<unsigned char> b, int order = 1) { events.push_back({tick, order, b}); }
    void note(int channel, int tick, int length, int key, int velocity)
    {
        key = std::max(0, std::min(127, key));
        // At least 1, because MIDI reads a note-on with velocity 0 as a note-off.
        velocity = std::max(1, std::min(127, velocity));
        add(tick, {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(key), static_cast<unsigned char>(velocity)});
        // At least one tick long: at the same tick the note-off would sort before its own note-on
        // and the note would hang.
        add(tick + std::max(1, length), {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 0}, 0);
    }
    void program(int channel, int prog) { add(0, {static_cast<unsigned char>(0xc0 | channel), static_cast<unsigned char>(prog)}, -1); }
    void control(int channel, int tick, int cc, int value)
    {
        add(tick, {static_cast<unsigned char>(0xb0 | channel), static_cast<unsigned char>(cc), static_cast<unsigned char>(value)}, -1);
    }
};

// A small generator of its own instead of a library one, so a seed gives the same tune on any
// platform. The unsigned state wraps on overflow by design of the formula.
struct RNG {
    std::uint32_t s;
    int next(int n)
    {
        s = s * 1103515245u + 12345u;
        // Takes the upper half of the state because the low bits of such a generator repeat after
        // short cycles. n must be above zero.
        return int((s >> 16) % std::uint32_t(n));
    }
};

// MIDI variable-length number: seven bits per byte, highest group first, top bit set on all but
// the last. The groups are gathered lowest first and then emitted backwards: 480 gives 0x60, then
// 0x83, and is written as 83 60.
void put_var(std::vector<unsigned char> &out, std::uint32_t v)
{
    unsigned char buf[5];
    int n = 0;
    buf[n++] = v & 0x7f;
    while (v >>= 7)
        buf[n++] = 0x80 | (v & 0x7f);
    while (n)
        out.push_back(buf[--n]);
}

// Takes the tracks by value because it sorts them in place.
bool write_midi(const std::string &file, std::vector<TRACK> tracks, int end_tick)
{
    // Chunk length 6 and format 1, tracks played together; the track count and the ticks per
    // quarter follow, high byte first.
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(static_cast<unsigned char>(tracks.size() >> 8));
    out.push_back(static_cast<unsigned char>(tracks.size() & 0xff));
    out.push_back(PPQ >> 8);
    out.push_back(PPQ & 0xff);
    for (TRACK &t : tracks) {
        std::stable_sort(t.events.begin(), t.events.end(), [](const EVENT &a, const EVENT &b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<unsigned char> body;
        int now = 0;
        for (const EVENT &e : t.events) {
            // Cuts off what rings past the end: a swung last eighth in the BOUNCE bass starts at
            // 1760 in its bar and would stop at 2000, 80 ticks beyond the bar line. As events are
            // sorted and cut alike, the delta below cannot be negative.
            int tick = std::min(e.tick, end_tick);
            put_var(body, std::uint32_t(tick - now));
            now = tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        // every track ends exactly at the loop point, so a looping player restarts in time
        put_var(body, std::uint32_t(end_tick - now));
        // The end-of-track event, which needs the delta time written just before it.
        body.insert(body.end(), {0xff, 0x2f, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The length field precedes the data, so the body has to be finished first.
        std::uint32_t n = std::uint32_t(body.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back((n >> shift) & 0xff);
        out.insert(out.end(), body.begin(), body.end());
    }
    return write_file(file, out);
}

// SOFT also changes the harmony: chords are held and get a seventh. In the bass styles, LONG makes
// the chords held as well.
enum DRUMS { ROCK, SHUFFLE, SOFT, DISCO };
enum BASS { DRIVE, WALK, BOUNCE, LONG };

struct TUNE {
    const char *file;
    int bpm;
    int root;                   // MIDI key of the tonic (octave 4)
    bool minor;
    std::uint32_t seed;
    int melody_program, chord_program, bass_program;
    DRUMS drums;
    BASS bass;
    bool swing;
    std::vector<int> a_chords, b_chords; // scale degrees, one per bar, 8 bars each
    std::string form;           // sections: I intro, A, B, T turnaround
};

// Semitones above the tonic for each scale degree.
const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};

// Composes one tune. It keeps a reference, so the TUNE must outlive it, and write() is meant to
// run once per object because the tracks keep growing.
struct COMPOSER {
    const TUNE &tune;
    RNG rng;
    TRACK melody, chords, bass, drums, tempo;

    explicit COMPOSER(const TUNE &t) : tune(t), rng{t.seed} {}

    int key_of(int index) const // scale index (7 per octave, 0 = tonic of octave 4) to MIDI key
    {
        const int *scale = tune.minor ? MINOR : MAJOR;
        // Rounds down for negative indexes too: -1 gives octave -1 and degree 6, which in major is
        // root - 12 + 11, one semitone below the tonic.
        int octave = index >= 0 ? index / 7 : -((-index + 6) / 7);
        int degree = index - octave * 7;
        return tune.root + 12 * octave + scale[degree];
    }
    // Steps above the chord root, folded into 0 to 6, must be 0, 2 or 4: root, third or fifth. The
    // test for 6 rules out the seventh, the other even value.
    bool chord_tone(int index, int chord) const { return (((index - chord) % 7) + 7) % 7 % 2 == 0 && (((index - chord) % 7) + 7) % 7 != 6; }
    int nearest_chord_tone(int index, int chord)
    {
        // Searches outwards. Over chord 0, index 5 goes to 4 and 6 to 7, while 1 lies between 0
        // and 2 and a draw decides. An index that is already a chord tone uses up a draw as well.
        for (int d = 0; d < 4; d++) {
            bool up = chord_tone(index + d, chord), down = chord_tone(index - d, chord);
            if (up && down)
                return rng.next(2) ? index + d : index - d;
            if (up)
                return index + d;
            if (down)
                return index - d;
        }
        return index;
    }
    int swung(int tick) const
    {
        if (!tune.swing)
            return tick;
        int in_beat = tick % PPQ;
        // Moves an off-beat eighth to two thirds of its beat, so tick 720 becomes 800. Other
        // positions stay as they are.
        return in_beat == EIGHTH ? tick - in_beat + PPQ * 2 / 3 : tick;
    }

    // One section's melody: a two-bar motif, restated in sequence over the chords, with cadences.
    struct NOTE { int start, length, offset; }; // eighths within the bar; offset from the chord root
    // Turns a pattern of lengths in eighths into notes; a negative length is a rest that only
    // moves the time on. {2, -1, 1, 2, 2} gives notes at 0, 3, 4 and 6. Each pattern must add up
    // to 8 to fill the bar.
    std::vector<NOTE> bar_rhythm(int which)
    {
        static const std::vector<std::vector<int>> patterns = {
            {2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 2, 2}, {1, 1, 2, 1, 1, 2}, {4, 2, 2},
            {2, 2, 4}, {3, 3, 2}, {1, 1, 1, 1, 2, 2}, {2, -1, 1, 2, 2}, {3, 1, -2, 2}};
        const std::vector<int> &p = patterns[which % patterns.size()];
        std::vector<NOTE> notes;
        int at = 0;
        for (int len : p) {
            if (len > 0)
                notes.push_back({at, len, 0});
            at += len < 0 ? -len : len;
        }
        return notes;
    }
    // Builds eight bars, so chords needs at least eight entries. Offsets in the stored motif and
    // answer count from the chord root, but those in the returned bars are scale indexes ready for
    // key_of.
    std::vector<std::vector<NOTE>> make_melody(const std::vector<int> &chords, int low, int high, bool final_tonic)
    {
        int r1 = rng.next(10), r2 = rng.next(10), r3 = rng.next(10);
        std::vector<std::vector<NOTE>> bars(8);
        const int plan[8] = {0, 1, 0, 3, 0, 1, 2, 4}; // 0 motif, 1 answer, 2 fresh, 3/4 cadences
        std::vector<NOTE> motif, answer;
        int pitch = (low + high) / 2;
        for (int b = 0; b < 8; b++) {
            int chord = chords[b];
            // The chord's root in the octave of the current pitch: pitch 12 over chord 3 gives 3 +
            // 7 * 1 = 10.
            int root_index = chord + 7 * ((pitch - chord) / 7);
            std::vector<NOTE> notes;
            if ((plan[b] == 0 && !motif.empty()) || (plan[b] == 1 && !answer.empty())) {
                notes = plan[b] == 0 ? motif : answer; // restate the shape on this bar's chord
                // If the first note would leave the range, the whole shape moves by an octave,
                // seven scale steps, and so keeps its contour.
                int shift = 0;
                int first = root_index + notes[0].offset;
                if (first < low) shift = 7;
                if (first > high) shift = -7;
                for (NOTE &n : notes)
                    n.offset += shift + root_index;
                if (b >= 4 && plan[b] == 0 && rng.next(2)) // a small change the second time round
                    notes.back().offset = nearest_chord_tone(notes.back().offset + (rng.next(2) ? 1 : -1), chord);
            } else if (plan[b] >= 3) {
                bool last = plan[b] == 4;
                // The closing cadence fills the bar; the one halfway stops after seven eighths and
                // leaves a breath.
                notes = last ? std::vector<NOTE>{{0, 3, 0}, {3, 1, 0}, {4, 4, 0}} : std::vector<NOTE>{{0, 2, 0}, {2, 2, 0}, {4, 3, 0}};
                int target = nearest_chord_tone(pitch, chord);
                if (last && final_tonic)
                    target = 7 * ((pitch + 3) / 7);
                // Steps away from the target first, then comes back through the midpoint: from
                // pitch 10 to target 7 the notes are 11, 9, 7.
                notes[0].offset = std::max(low, std::min(high, pitch + (target > pitch ? -1 : 1)));
                notes[1].offset = std::max(low, std::min(high, (notes[0].offset + target) / 2));
                notes[2].offset = target;
            } else {
                notes = bar_rhythm(plan[b] == 0 ? r1 : plan[b] == 1 ? r2 : r3);
                int dir = rng.next(2) ? 1 : -1;
                for (std::size_t i = 0; i < notes.size(); i++) {
                    // The bar's first note and a note on its third beat land on chord tones; the
                    // ones between move by step.
                    if (i == 0 || notes[i].start == 4) {
                        pitch = nearest_chord_tone(pitch + dir * rng.next(2), chord);
                    } else {
                        // A single step seven times in ten, a skip of two steps twice, a repeated
                        // note once.
                        int step = rng.next(10) < 7 ? 1 : (rng.next(3) ? 2 : 0);
                        pitch += dir * step;
                    }
                    if (pitch > high) { pitch = high - 1; dir = -1; }
                    if (pitch < low) { pitch = low + 1; dir = 1; }
                    if (rng.next(4) == 0)
                        dir = -dir;
                    notes[i].offset = pitch;
                }
                // Saved relative to the root so that a later bar can restate it over another
                // chord. The fresh bar, plan 2, is not kept.
                std::vector<NOTE> shape = notes;
                for (NOTE &n : shape)
                    n.offset -= root_index;
                if (plan[b] == 0)
                    motif = shape;
                else if (plan[b] == 1)
                    answer = shape;
            }
            // Restated shapes may run past the range, but by no more than two steps.
            for (NOTE &n : notes)
                n.offset = std::max(low - 2, std::min(high + 2, n.offset));
            // The next bar carries on from the last note sounded.
            pitch = notes.back().offset;
            bars[b] = notes;
        }
        return bars;
    }

    void play_melody(int bar0, const std::vector<std::vector<NOTE>> &bars, int velocity)
    {
        for (std::size_t b = 0; b < bars.size(); b++)
            for (const NOTE &n : bars[b]) {
                int start = (bar0 + int(b)) * BAR + n.start * EIGHTH;
                // Beats one and three are played a little louder.
                int accent = (n.start % 4 == 0) ? 8 : 0;
                // Notes sound for nine tenths of their length, an eighth for 216 of 240 ticks,
                // which separates repeated keys. The random velocity differs when a section
                // returns, though its notes are the same.
                melody.note(0, swung(start), n.length * EIGHTH * 9 / 10, key_of(n.offset), velocity + accent + rng.next(6));
            }
    }

    void play_chords(int bar, int chord, int velocity, bool seventh)
    {
        std::vector<int> keys;
        // Chords above degree 3 are set an octave lower so the harmony stays in one register:
        // chord 3 uses indexes 3, 5, 7 and chord 4 uses -3, -1, 1.
        for (int k : {0, 2, 4})
            keys.push_back(key_of(chord + k - (chord > 3 ? 7 : 0)));
        if (seventh)
            keys.push_back(key_of(chord + 6 - (chord > 3 ? 7 : 0)));
        int t = bar * BAR;
        if (tune.drums == SOFT || tune.bass == LONG) {
            for (int k : keys)
                chords.note(2, t, BAR - 20, k, velocity);
        } else {
            // off-beat stabs
            for (int beat = 0; beat < 4; beat++)
                for (int k : keys)
                    chords.note(2, swung(t + beat * PPQ + EIGHTH), EIGHTH - 30, k, velocity - 5 + (beat % 2) * 6);
        }
    }

    void play_bass(int bar, int chord, int next_chord)
    {
        int t = bar * BAR;
        int root = key_of(chord) - 24, fifth = key_of(chord + 4) - 24, third = key_of(chord + 2) - 24;
        int next = key_of(next_chord) - 24;
        // Root, fifth and third rise together to keep their intervals. The next root is then
        // lifted until it is at most six semitones below this one: with root 47, a next root of 40
        // becomes 52. Only WALK uses it.
        while (root < 28) { root += 12; fifth += 12; third += 12; }
        while (next < root - 6) next += 12;
        switch (tune.bass) {
        case DRIVE: {
            const int line[8] = {root, root, root + 12, root, fifth, root, root + 12, fifth};
            for (int i = 0; i < 8; i++)
                bass.note(1, t + i * EIGHTH, EIGHTH - 40, line[i], i % 2 ? 82 : 96);
            break;
        }
        case WALK: {
            // The last beat leads in by a semitone, from below when the next root is higher and
            // from above otherwise.
            int approach = next + (next > root ? -1 : 1);
            const int line[4] = {root, third, fifth, approach};
            for (int i = 0; i < 4; i++)
                bass.note(1, t + i * PPQ, PPQ - 40, line[i], 92);
            break;
        }
        case BOUNCE: {
            bass.note(1, t, PPQ - 30, root, 100);
            bass.note(1, swung(t + PPQ + EIGHTH), EIGHTH, fifth, 80);
            bass.note(1, t + 2 * PPQ, PPQ - 30, root + 12, 95);
            bass.note(1, swung(t + 3 * PPQ), EIGHTH, fifth, 80);
            bass.note(1, swung(t + 3 * PPQ + EIGHTH), EIGHTH, third, 84);
            break;
        }
        case LONG:
            bass.note(1, t, PPQ * 3 - 20, root, 90);
            bass.note(1, t + 3 * PPQ, PPQ - 20, fifth, 80);
            break;
        }
    }

    void play_drums(int bar, bool fill, bool crash)
    {
        // Channels count from 0 here, so 9 is the MIDI percussion channel 10, where the key
        // selects the drum.
        const int ch = 9;
        int t = bar * BAR;
        if (crash)
            drums.note(ch, t, EIGHTH, 49, 100);
        for (int e = 0; e < 8; e++) {
            int at = swung(t + e * EIGHTH);
            bool last_beat = e >= 6;
            // A fill replaces the groove on the last beat with four straight sixteenths, two on
            // the snare and two on falling toms.
            if (fill && last_beat) {
                for (int s = 0; s < 2; s++)
                    drums.note(ch, t + e * EIGHTH + s * PPQ / 4, PPQ / 4, e == 6 ? 38 : (s ? 45 : 47), 90 + s * 8);
                continue;
            }
            switch (tune.drums) {
            case ROCK:
                if (e == 0 || e == 4 || e == 5) drums.note(ch, at, EIGHTH, 36, 105);
                if (e == 2 || e == 6) drums.note(ch, at, EIGHTH, 38, 100);
                drums.note(ch, at, EIGHTH, e == 7 ? 46 : 42, e % 2 ? 60 : 78);
                break;
            case SHUFFLE:
                if (e == 0 || e == 3 || e == 4) drums.note(ch, at, EIGHTH, 36, 100);
                if (e == 2 || e == 6) drums.note(ch, at, EIGHTH, 38, 96);
                drums.note(ch, at, EIGHTH, 42, e % 2 ? 58 : 80);
                if (e == 6) drums.note(ch, at, EIGHTH, 54, 60);
                break;
            case SOFT:
                if (e == 0 || e == 5) drums.note(ch, at, EIGHTH, 36, 80);
                if (e == 4) drums.note(ch, at, EIGHTH, 37, 70);
                if (e % 2 == 0) drums.note(ch, at, EIGHTH, 51, 62);
                break;
            case DISCO:
                if (e % 2 == 0) drums.note(ch, at, EIGHTH, 36, 100);
                if (e == 2 || e == 6) drums.note(ch, at, EIGHTH, 39, 92);
                drums.note(ch, at, EIGHTH, e % 2 ? 46 : 42, e % 2 ? 70 : 55);
                break;
            }
        }
    }

    bool write(const std::string &dir)
    {
        // Tempo is microseconds per quarter note in three bytes, high byte first: 132 bpm gives
        // 454545, or 06 EF 91.
        tempo.add(0, {0xff, 0x51, 0x03, static_cast<unsigned char>((60000000 / tune.bpm) >> 16),
                      static_cast<unsigned char>(((60000000 / tune.bpm) >> 8) & 0xff),
                      static_cast<unsigned char>((60000000 / tune.bpm) & 0xff)}, -2);
        // 4/4 time; the denominator is stored as a power of two, so 2 stands for 4.
        tempo.add(0, {0xff, 0x58, 0x04, 4, 2, 24, 8}, -2);
        melody.program(0, tune.melody_program);
        bass.program(1, tune.bass_program);
        chords.program(2, tune.chord_program);
        melody.control(0, 0, 7, 110);
        bass.control(1, 0, 7, 112);
        chords.control(2, 0, 7, 80);
        chords.control(2, 0, 10, 40);
        melody.control(0, 0, 91, 50);
        chords.control(2, 0, 91, 70);
        drums.control(9, 0, 7, 100);

        int low = 5, high = 14; // melody range in scale steps around the tonic of octave 5
        // Both melodies are made once, so a returning section repeats its notes. They share the
        // generator, so swapping these two calls would change both.
        auto a_melody = make_melody(tune.a_chords, low + 2, high, true);
        auto b_melody = make_melody(tune.b_chords, low + 4, high + 2, false);
        int bar = 0;
        for (std::size_t s = 0; s < tune.form.size(); s++) {
            char section = tune.form[s];
            const std::vector<int> &prog = section == 'B' ? tune.b_chords : tune.a_chords;
            int bars = (section == 'I' || section == 'T') ? 4 : 8;
            if (section == 'A')
                play_melody(bar, a_melody, 92);
            if (section == 'B')
                play_melody(bar, b_melody, 96);
            for (int b = 0; b < bars; b++) {
                int chord = prog[b % prog.size()];
                if (section == 'T') { // turnaround: lead back into the tonic at the loop point
                    const int major_turn[4] = {3, 1, 4, 4}, minor_turn[4] = {5, 6, 4, 4};
                    chord = tune.minor ? minor_turn[b] : major_turn[b];
                }
                // The last bar of a section leads towards the tonic chord, degree 0.
                int next = b + 1 < bars ? prog[(b + 1) % prog.size()] : 0;
                play_chords(bar, chord, section == 'I' ? 48 : 58, tune.drums == SOFT);
                play_bass(bar, chord, next);
                bool last_of_section = b == bars - 1;
                // The intro has a lone crash in its first bar, no drums in the second and the
                // groove from the third. Later sections open with a crash, and a section's last
                // bar has a fill.
                if (section != 'I' || b >= 2)
                    play_drums(bar, last_of_section, b == 0 && section != 'I');
                else if (b == 0)
                    drums.note(9, bar * BAR, EIGHTH, 49, 90);
                bar++;
            }
        }
        // The tempo track goes first, where a format 1 file keeps its tempo map.
        std::vector<TRACK> tracks = {tempo, melody, bass, chords, drums};
        std::string file = dir + "/" + tune.file;
        if (!write_midi(file, tracks, bar * BAR)) {
            std::fprintf(stderr, "gen_music: cannot write %s\n", file.c_str());
            return false;
        }
        // Four beats to a bar: the form IAABAT has 40 bars, which at 132 bpm is about 73 seconds.
        std::printf("%s: %d bars, %.0f seconds\n", tune.file, bar, bar * 4 * 60.0 / tune.bpm);
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_music <music directory>\n");
        return 2;
    }
    // Both chord lists need eight entries with degrees from 0 to 6. The three numbers after the
    // seed are the melody, chord and bass programs, counted from 0.
    const TUNE tunes[] = {
        // A bright, running theme.
        {"sunny_blocks.mid", 132, 62, false, 7u, 80, 4, 38, ROCK, DRIVE, false,
         {0, 4, 5, 3, 0, 4, 3, 4}, {3, 4, 2, 5, 1, 4, 0, 4}, "IAABAT"},
        // Minor and a little mysterious.
        {"hollow_caves.mid", 112, 57, true, 21u, 71, 48, 33, SOFT, LONG, false,
         {0, 5, 2, 6, 0, 5, 3, 4}, {3, 0, 5, 6, 3, 0, 1, 4}, "IAABAT"},
        // A bouncy shuffle.
        {"springy_steps.mid", 144, 60, false, 42u, 12, 16, 32, SHUFFLE, BOUNCE, true,
         {0, 3, 0, 4, 0, 3, 4, 0}, {5, 1, 4, 0, 5, 1, 4, 4}, "IAABABAT"},
        // Dance beat under a flute.
        {"night_lights.mid", 120, 64, true, 99u, 73, 89, 38, DISCO, WALK, false,
         {0, 6, 5, 4, 0, 6, 5, 4}, {3, 4, 0, 5, 3, 4, 6, 4}, "IAABAAT"},
    };
    for (const TUNE &t : tunes) {
        // A new composer per tune restarts the generator from that tune's seed, so editing one
        // tune leaves the others unchanged.
        COMPOSER c(t);
        if (!c.write(argv[1]))
            return 1;
    }
    return 0;
}
