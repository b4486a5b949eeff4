// Synthesises the game's eleven sound effects as 16-bit mono WAV files, numbered in the
// order the game addresses them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/files.h"

namespace {

// Builds each sound as a buffer of doubles from two sources, summed sine partials and filtered
// random noise, each shaped over time by an envelope passed in as a function. The sound functions
// layer such buffers with mix_into. Levels inside a sound matter only relative to each other,
// because main scales each finished buffer to a common peak before write_wav turns it into bytes.
// Noise seeds are fixed, so a run repeats the same noise.
const int RATE = 22050;
const double TAU = 6.283185307179586;

typedef std::vector<double> WAVE;

struct NOISE {
    std::uint32_t state;
    double next() // -1..1
    {
        // Relies on unsigned arithmetic wrapping at 2^32. The shift drops the low eight bits, the
        // least random ones in a generator of this kind; the 16 bits kept map 0 to -1 and 65535 to
        // 1.
        state = state * 1664525u + 1013904223u;
        return ((state >> 8) & 0xffff) / 32767.5 - 1.0;
    }
};

WAVE silence(double seconds) { return WAVE(std::size_t(seconds * RATE), 0.0); }

void mix_into(WAVE &out, const WAVE &in, double at, double gain = 1.0)
{
    std::size_t start = std::size_t(at * RATE);
    // Growing keeps what is there and pads with zeros, so a sound can start from an empty buffer.
    if (out.size() < start + in.size())
        out.resize(start + in.size(), 0.0);
    for (std::size_t i = 0; i < in.size(); i++)
        out[start + i] += in[i] * gain;
}

// Tone whose frequency follows f(t), shaped by env(t); harmonics as (multiple, weight) pairs.
template <typename F, typename E>
WAVE tone(double seconds, F freq, E env, std::vector<std::pair<double, double>> partials = {{1, 1}})
{
    WAVE w = silence(seconds);
    double phase = 0;
    for (std::size_t i = 0; i < w.size(); i++) {
        double t = double(i) / RATE;
        // Phase is summed in cycles instead of taken as freq(t) * t, so a changing frequency bends
        // the pitch without jumps in the wave.
        phase += freq(t) / RATE;
        double s = 0;
        for (auto &p : partials)
            s += p.second * std::sin(TAU * phase * p.first);
        w[i] = s * env(t);
    }
    return w;
}

// Noise through a resonant low-pass whose cut-off follows cutoff(t) (Hz).
template <typename F, typename E>
WAVE filtered_noise(double seconds, F cutoff, E env, double resonance, std::uint32_t seed, bool band = false)
{
    WAVE w = silence(seconds);
    NOISE n{seed};
    double low = 0, bp = 0;
    for (std::size_t i = 0; i < w.size(); i++) {
        double t = double(i) / RATE;
        // The cap at RATE / 6 (3675 Hz) holds the sine's argument to about pi / 6 and so f to
        // about 1; larger values push this kind of filter towards instability.
        double f = 2 * std::sin(3.14159265 * std::min(double(cutoff(t)), RATE / 6.0) / RATE);
        double q = 1.0 / resonance;
        double x = n.next();
        // Order matters: low uses the previous sample's bp, high uses the new low, and bp then
        // uses the new high. A larger resonance shrinks q, which damps bp less and sharpens the
        // peak.
        low += f * bp;
        double high = x - low - q * bp;
        bp += f * high;
        w[i] = (band ? bp : low) * env(t);
    }
    return w;
}

double attack_decay(double t, double attack, double decay)
{
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

void normalise(WAVE &w, double peak)
{
    // Starting above zero keeps the division below defined for a silent buffer.
    double m = 1e-9;
    for (double s : w)
        m = std::max(m, std::fabs(s));
    for (double &s : w)
        s *= peak / m;
    // short fade at the end so no sample stops with a click
    std::size_t fade = std::min<std::size_t>(w.size(), RATE / 100);
    // Counts back from the end: the last sample becomes exactly 0, and the one 110 places before
    // it is halved when fade is 220.
    for (std::size_t i = 0; i < fade; i++)
        w[w.size() - 1 - i] *= double(i) / fade;
}

bool write_wav(const std::string &file, const WAVE &w)
{
    std::vector<std::uint8_t> b;
    auto u16 = [&](unsigned v) { b.push_back(v & 0xff); b.push_back((v >> 8) & 0xff); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xffff); u16(v >> 16); };
    auto tag = [&](const char *t) { b.insert(b.end(), t, t + 4); };
    std::uint32_t data = std::uint32_t(w.size() * 2);
    tag("RIFF");
    // The RIFF size excludes its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36. A 0.45 s sound has 9922 samples, so data is 19844 and this
    // field 19880.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (double s : w) {
        // Clamping first keeps the value within -32767..32767, so it can't wrap to the opposite
        // sign. The mask below then gives two's complement: -1 is stored as 0xffff.
        int v = int(std::lround(std::max(-1.0, std::min(1.0, s)) * 32767));
        u16(unsigned(v) & 0xffff);
    }
    return write_file(file, b);
}

WAVE pickup()
{
    WAVE w;
    auto bell = [](double f0) {
        return tone(0.45, [=](double) { return f0; }, [](double t) { return attack_decay(t, 0.004, 0.12); },
                    {{1, 1}, {2, 0.35}, {3.01, 0.15}, {4.2, 0.08}});
    };
    mix_into(w, bell(1318.5), 0.0);
    mix_into(w, bell(1975.5), 0.07);
    mix_into(w, bell(2637.0), 0.14, 0.7);
    return w;
}

// Explosions: rumbling filtered noise, a falling thump underneath, some with crackle.
WAVE explosion(int kind)
{
    struct SHAPE { double length, cutoff0, cutoff1, decay, thump, thump_f, crackle; };
    const SHAPE shapes[5] = {
        {0.45, 3500, 300, 0.10, 0.7, 110, 0.0},  // short pop
        {1.20, 2500, 120, 0.35, 1.0, 70, 0.15}, // big boom
        {0.80, 5000, 600, 0.20, 0.4, 140, 0.8}, // crackling blast
        {1.00, 1200, 90, 0.40, 0.9, 55, 0.0},   // low rumble
        {0.65, 7000, 400, 0.14, 0.6, 180, 0.3}, // sharp bang
    };
    // Must be 0 to 4. Besides choosing the row, kind shifts the noise seeds, so the variants don't
    // share one noise pattern.
    const SHAPE &s = shapes[kind];
    // The cut-off slides from cutoff0 towards cutoff1, so the noise grows duller as it fades. For
    // kind 1 it is 2500 Hz at the start and about 996 Hz after 0.36 s.
    WAVE w = filtered_noise(s.length,
        [&](double t) { return s.cutoff1 + (s.cutoff0 - s.cutoff1) * std::exp(-t / (s.length * 0.3)); },
        [&](double t) { return attack_decay(t, 0.003, s.decay); }, 1.2, 1234u + kind * 77u);
    mix_into(w, tone(s.length, [&](double t) { return s.thump_f * std::exp(-t * 3.0) + 30; },
                     [&](double t) { return attack_decay(t, 0.002, s.decay * 0.8); }), 0, s.thump);
    if (s.crackle > 0) {
        NOISE n{999u + kind};
        WAVE c = silence(s.length);
        for (std::size_t i = 0; i < c.size(); i++) {
            double t = double(i) / RATE;
            // The threshold rises from 0.991 towards 0.995, so the chance of a click per sample
            // drops from about 0.45% to 0.25%. Clicks last up to 40 samples and can overlap, hence
            // the adding below.
            if (n.next() > 0.995 - 0.004 * std::exp(-t / 0.3))
                for (int k = 0; k < 40 && i + k < c.size(); k++)
                    c[i + k] += n.next() * std::exp(-k / 8.0) * std::exp(-t / (s.decay * 1.5));
        }
        mix_into(w, c, 0, s.crackle);
    }
    return w;
}

WAVE thud()
{
    WAVE w = tone(0.22, [](double t) { return 95 * std::exp(-t * 6) + 40; },
                  [](double t) { return attack_decay(t, 0.002, 0.05); }, {{1, 1}, {2, 0.2}});
    mix_into(w, filtered_noise(0.08, [](double) { return 900; }, [](double t) { return attack_decay(t, 0.001, 0.015); },
                               0.8, 42u), 0, 0.6);
    return w;
}

WAVE bonk()
{
    WAVE w = tone(0.25, [](double t) { return 520 * std::exp(-t * 4) + 260; },
                  [](double t) { return attack_decay(t, 0.001, 0.045); }, {{1, 1}, {2.76, 0.35}, {5.4, 0.12}});
    mix_into(w, filtered_noise(0.03, [](double) { return 3000; }, [](double t) { return attack_decay(t, 0.0005, 0.006); },
                               1.0, 7u), 0, 0.5);
    return w;
}

WAVE boing()
{
    // The pitch climbs from 180 Hz towards 700 Hz while a 14 Hz wobble dies away around it.
    return tone(0.42, [](double t) { return 180 + 520 * (1 - std::exp(-t * 7)) + 60 * std::sin(TAU * 14 * t) * std::exp(-t * 4); },
                [](double t) { return attack_decay(t, 0.005, 0.14); }, {{1, 1}, {2, 0.25}, {3, 0.1}});
}

WAVE fanfare()
{
    // A rising arpeggio ending on a held chord, brassy partials with a little vibrato.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    const double starts[] = {0.0, 0.12, 0.24, 0.36};
    const double lengths[] = {0.14, 0.14, 0.14, 1.0};
    std::vector<std::pair<double, double>> brass = {{1, 1}, {2, 0.55}, {3, 0.35}, {4, 0.2}, {5, 0.12}};
    WAVE w;
    for (int i = 0; i < 4; i++) {
        double f0 = notes[i], len = lengths[i];
        // The extra 0.12 s leaves room for the release, which is down to about 5% by then. Vibrato
        // deepens over the first third of a second, so the short notes get little of it.
        mix_into(w, tone(len + 0.12, [=](double t) { return f0 * (1 + 0.006 * std::sin(TAU * 5.5 * t) * std::min(1.0, t * 3)); },
                         [=](double t) { return t < 0.015 ? t / 0.015 : (t < len ? 0.85 + 0.15 * std::exp(-(t - 0.015) / 0.05) : std::exp(-(t - len) / 0.04)); },
                         brass), starts[i], 0.5);
    }
    // the held chord under the top note
    for (double f : {523.25, 659.25, 783.99})
        mix_into(w, tone(1.12, [=](double) { return f; }, [](double t) { return t < 0.02 ? t / 0.02 : (t < 1.0 ? 1.0 : std::exp(-(t - 1.0) / 0.04)); },
                         brass), 0.36, 0.22);
    return w;
}

// The sweep asks for up to 5500 Hz, but filtered_noise holds the cut-off at 3675 Hz from about
// 0.18 s on. The half-sine envelope makes the noise swell from zero and return to it.
WAVE whoosh()
{
    // A short airy sweep with a soft tick at its front: a leap of air, or a button press.
    WAVE w = filtered_noise(0.28, [](double t) { return 500 + 5000 * (t / 0.28); },
                            [](double t) { return std::sin(3.14159265 * std::min(1.0, t / 0.28)) * std::exp(-t * 3); },
                            4.0, 555u, true);
    mix_into(w, tone(0.02, [](double) { return 2200; }, [](double t) { return attack_decay(t, 0.0005, 0.004); }), 0, 0.15);
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds <output directory>\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<std::pair<std::string, WAVE>> sounds = {
        {"s00_pickup", pickup()},  {"s01_pop", explosion(0)},    {"s02_boom", explosion(1)},
        {"s03_crackle", explosion(2)}, {"s04_rumble", explosion(3)}, {"s05_bang", explosion(4)},
        {"s06_thud", thud()},      {"s07_bonk", bonk()},         {"s08_boing", boing()},
        {"s09_fanfare", fanfare()}, {"s10_whoosh", whoosh()},
    };
    for (auto &s : sounds) {
        normalise(s.second, 0.85);
        std::string file = dir + "/" + s.first + ".wav";
        // The first failure ends the run; files written before it stay.
        if (!write_wav(file, s.second)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
