// Runs one save of the game under the fault shim and checks what is left on the disk: after a
// reported failure the old file, after a success the new one, never a mix, never a temporary.
#include <allegro.h>
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "play/options.h"
#include "play/records.h"
#include "play/replay.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/player.h"

namespace {

struct fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Installed as the critical hook: throwing takes control back to the driver, which can then still
// inspect the disk.
void throw_fatal(const char *message) { throw fatal(message); }

// Switches the faults on or off. The shim is looked up by name at run time, once, so the driver
// also runs without it; arm then does nothing and the saves meet no injected faults. Only the save
// under test runs armed, never its preparation.
void arm(int on)
{
    static auto shim = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "fault_shim_arm"));
    if (shim)
        shim(on);
}

// A file that cannot be opened gives the same empty string as an empty file; a caller that needs
// the difference must ask separately, as the marker case does.
std::string read_all(const char *path)
{
    std::string out;
    if (FILE *f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out += static_cast<char>(c);
        std::fclose(f);
    }
    return out;
}

std::string unpacked(const char *path)
{
    std::string out;
    PACKFILE *f = pack_fopen(path, "rp");
    if (!f)
        return "<none>";
    int c;
    while ((c = pack_getc(f)) != EOF)
        out += static_cast<char>(c);
    pack_fclose(f);
    return out;
}

// Compares the first five characters of each name with the prefix. A directory that cannot be
// opened counts as having none.
bool temporaries_left(const char *dir)
{
    bool found = false;
    if (DIR *d = opendir(dir)) {
        while (dirent *e = readdir(d))
            found = found || std::strncmp(e->d_name, LUM_TEMP_PREFIX, 5) == 0;
        closedir(d);
    }
    return found;
}

// Looks at the newest line only, so the message sought must be the last thing logged.
bool last_log_has(const char *text)
{
    return lum_the_log && lum_the_log->tail && std::strstr(lum_the_log->tail->text, text);
}

} // namespace

// Each kind prepares an old file, arms the shim for one save and notes whether a failure was
// reported; the shared checks at the end compare the disk with that. The marker and log cases have
// rules of their own and return early. The exit status is 64 for wrong use or failed preparation,
// 2 for a broken promise on the disk and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fault_driver level|record|marker|replay|options|log  (in a scratch directory)\n");
        return 64;
    }
    const std::string kind = argv[1];
    install_allegro(SYSTEM_NONE, &errno, atexit);
    lum_critical_hook = throw_fatal;
    lum_init_math();
    lum_console console(640, 480, 0, nullptr);
    lum_register_console(&console);
    // The results of these calls are not looked at, so directories left by an earlier run do no
    // harm.
    mkdir("levels", 0755);
    mkdir("recs", 0755);
    mkdir("skip_data", 0755);
    editor_mode = true;

    bool reported_failure = false;
    std::string file, old_bytes, new_bytes;
    bool packed = false;
    if (kind == "level") {
        file = "levels/old.LVL";
        reset_world();
        add_goodie(0, 1.5f, 1.5f, 1.5f);
        save_level(file.c_str());
        old_bytes = unpacked(file.c_str());
        // The second goodie makes the new level differ from the old one; the last check of main
        // takes equal contents for a save that did nothing.
        add_goodie(1, 2.5f, 2.5f, 1.5f);
        static unsigned char stream[LEVEL_MAX_STREAM];
        // Builds the expected bytes from the world in memory while no faults are armed.
        long length = build_level_stream(stream, sizeof stream);
        const std::string expected(reinterpret_cast<const char *>(stream), static_cast<std::size_t>(length));
        char message[600];
        arm(1);
        reported_failure = !save_level_checked(file.c_str(), message, sizeof message);
        arm(0);
        packed = true;
        if (!reported_failure && unpacked(file.c_str()) != expected) {
            std::fprintf(stderr, "a save claimed success but the file is not the new level\n");
            return 2;
        }
    } else if (kind == "record") {
        // The record's file follows from the level's path: levels/tower.lvl gives recs/tower.rec.
        lum_copy(current_level_path, "levels/tower.lvl", sizeof current_level_path);
        file = "recs/tower.rec";
        RECORD old_record{45, 0, "OLD", 0};
        save_record(&old_record);
        old_bytes = unpacked(file.c_str());
        RECORD new_record{30, 0, "NEW", 0};
        arm(1);
        save_record(&new_record);
        arm(0);
        packed = true;
        // The failure is read from the log, so nothing else may be logged between the save and
        // this line.
        reported_failure = last_log_has("Unable to save a record");
    } else if (kind == "marker") {
        lum_copy(current_level_path, "levels/tower.lvl", sizeof current_level_path);
        file = "skip_data/tower.lvl.skip";
        reset_world();
        reset_player(&player);
        player.alive = 1;
        // The player stands exactly where the goodie is put, so that collecting takes it and
        // writes the marker.
        player.x = 1.5f;
        player.y = 1.5f;
        player.z = 1.5f;
        add_goodie(0, 1.5f, 1.5f, 1.5f);
        arm(1);
        collect_goodies();
        arm(0);
        // The marker is not told when missing: it is there whole or not at all.
        std::string got = read_all(file.c_str());
        // Either no file at all or exactly "!" is accepted. Since read_all returns nothing for an
        // empty file too, access tells a missing marker from an empty one.
        bool fine = (got.empty() && access(file.c_str(), F_OK) != 0) || got == "!";
        if (!fine || temporaries_left("skip_data")) {
            std::fprintf(stderr, "the skip marker is %zu bytes or a temporary is left\n", got.size());
            return 2;
        }
        std::printf("RESULT %s\n", got.empty() ? "failed" : "ok");
        return 0;
    } else if (kind == "replay") {
        mkdir("replays", 0755);
        file = "replays/tower.rpl";
        static REPLAY run;
        run = REPLAY{};
        lum_copy(run.level, "levels/tower.lvl", sizeof run.level);
        run.outcome = REPLAY_FINISHED;
        run.steps = 50;
        for (int i = 0; i < run.steps; ++i)
            run.keys[i] = static_cast<unsigned char>(i % 32);
        // No fault is armed yet, so a failure here is one of preparation and not a finding.
        if (!store_replay(file.c_str(), "best", run))
            return 64;
        old_bytes = read_all(file.c_str());
        // Ten more steps are enough to make the new replay differ; their keys stay as the reset
        // above left them.
        run.steps = 60;
        arm(1);
        reported_failure = !store_replay(file.c_str(), "best", run);
        arm(0);
    } else if (kind == "options") {
        file = "vorlan.ini";
        const std::string old_text = "[sound]\nmusic_volume = 3\n", new_text = "[sound]\nmusic_volume = 7\n";
        write_file_replacing(file.c_str(), old_text.data(), old_text.size());
        old_bytes = old_text;
        arm(1);
        reported_failure = !write_file_replacing(file.c_str(), new_text.data(), new_text.size());
        arm(0);
        // The shared check below only shows that the file changed; this one shows that it holds
        // exactly the new text.
        if (!reported_failure && read_all(file.c_str()) != new_text) {
            std::fprintf(stderr, "a save claimed success but the settings are not the new ones\n");
            return 2;
        }
    } else if (kind == "log") {
        file = "lum_console.log";
        {
            FILE *f = std::fopen(file.c_str(), "w");
            std::fputs("old log", f);
            std::fclose(f);
        }
        old_bytes = "old log";
        lum_print("a line of this run");
        arm(1);
        // A failed log write arrives as an exception from the hook. Disarming comes after the
        // catch, so it happens on both ways out, and faults stay armed while the fatal error
        // writes the log again.
        try {
            lum_write_log(lum_the_log, file.c_str());
        } catch (const fatal &) {
            reported_failure = true;
        }
        arm(0);
        // A log that cannot be written is fatal, and the fatal error writes the log once more:
        // so after a failure the file is the old one or a whole new log, never a part of one.
        std::string now = read_all(file.c_str());
        const std::string end = "--- end of log ---";
        // A log is whole when it ends with the closing line. The size is compared first, as the
        // subtraction would wrap round for a shorter file.
        bool whole = now.size() >= end.size() && now.compare(now.size() - end.size(), end.size(), end) == 0;
        if ((now != old_bytes && !whole) || (!reported_failure && !whole) || temporaries_left(".")) {
            std::fprintf(stderr, "the log is cut short or a temporary is left\n");
            return 2;
        }
        std::printf("RESULT %s\n", reported_failure ? "failed" : "ok");
        return 0;
    } else {
        std::fprintf(stderr, "unknown save %s\n", kind.c_str());
        return 64;
    }

    // Must read the file the same way as old_bytes was taken, or equal files would seem different.
    std::string now = packed ? unpacked(file.c_str()) : read_all(file.c_str());
    // Takes the part before the first slash: "levels/old.LVL" gives "levels", and "vorlan.ini"
    // gives an empty name, for which the current directory is searched.
    std::string dir = file.substr(0, file.find('/') == std::string::npos ? 0 : file.find('/'));
    if (temporaries_left(dir.empty() ? "." : dir.c_str())) {
        std::fprintf(stderr, "a temporary file is left beside %s\n", file.c_str());
        return 2;
    }
    if (reported_failure && now != old_bytes) {
        std::fprintf(stderr, "a failed save changed %s\n", file.c_str());
        return 2;
    }
    if (!reported_failure && now == old_bytes) {
        std::fprintf(stderr, "a save claimed success and left the old %s\n", file.c_str());
        return 2;
    }
    // A reported failure that kept the old file is also a pass with status 0; only this line tells
    // the two outcomes apart.
    std::printf("RESULT %s\n", reported_failure ? "failed" : "ok");
    return 0;
}
