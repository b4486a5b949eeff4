// The console object: its visible lines, the in-memory log, lum_print and the fatal-error routine.
#include "lumenta/lum_console.h"

#include <allegro.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include <string>
#include "lumenta/lum_paths.h"
#include "lumenta/lum_quit.h"
#include <sys/wait.h>
#include <unistd.h>

bool debug_log = false;
lum_log *lum_the_log = nullptr;
lum_console *lum_registered = nullptr;
void (*lum_critical_hook)(const char *message) = nullptr;

namespace {

// Set while lum_critical runs, so a failure inside it (the log file, a log entry) cannot start it
// again; the first fatal message is the one the player gets to see.
bool critical_active = false;

void free_log(lum_log *log)
{
    if (!log)
        return;
    lum_console_line *entry = log->head;
    while (entry) {
        lum_console_line *next = entry->link;
        delete entry;
        entry = next;
    }
    delete log;
}

// Writes the log file through the safe write; false when it could not be written.
bool write_log_file(const lum_log *log, const char *file)
{
    char date[16];
    char time[16];
    lum_date_text(date, sizeof date);
    lum_time_text(time, sizeof time);
    std::string text;
    char line[LUM_TEXT_SIZE + 600];
    std::snprintf(line, sizeof line, "%s %s\nConsole logfile (%s)\nLog created on %s (%s)\n\n",
                  LUM_NAME, LUM_VERSION, file, date, time);
    text += line;
    text += "--- start of log ---\n\n";
    for (const lum_console_line *entry = log ? log->head : nullptr; entry; entry = entry->link) {
        text += entry->text;
        text += '\n';
    }
    text += "\n--- end of log ---";
    char real[LUM_PATH_SIZE];
    return lum_safe_write(lum_write_path(file, real, sizeof real), text.data(), text.size());
}

// The fatal message in a box on X, as Allegro shows it (xmessage with one OK button), but
// waited for here, so that a signal to end the program still ends it while the box is up.
void show_fatal_box(const char *message)
{
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS) {
        allegro_message("%s", message);
        return;
    }
    // A text beginning with '-' would be read as an option: a line break at the end keeps
    // xmessage from doing so, and the box looks the same.
    std::string text = message;
    if (text.empty() || text.back() != '\n')
        text += '\n';
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        execlp("xmessage", "xmessage", "-buttons", "OK:101", "-default", "OK", "-center",
               text.c_str(), static_cast<char *>(nullptr));
        _exit(EXIT_FAILURE);
    }
    int status = 0;
    if (child < 0 || (!lum_wait_or_quit(child, &status) &&
                      !(WIFEXITED(status) && WEXITSTATUS(status) == 101))) {
        std::fputs(text.c_str(), stdout); // no box could be shown
        return;
    }
    if (lum_quit_signal())
        std::exit(0);
}

} // namespace

lum_console::lum_console(int width, int height, unsigned int background_texture, lum_font *console_font)
    : background(background_texture), font(console_font), lines(nullptr), line_count(0),
      color{255, 255, 255, 255}, open(false), offset(0.0f), input_length(0), input{}, blink(0),
      command_handler(nullptr), log(nullptr)
{
    (void)width;
    line_count = (height - height / 4) / 17 - 3;
    if (line_count < 1) // a tiny screen still gets one line to print into
        line_count = 1;
    lines = new (std::nothrow) lum_console_line[line_count]();
    if (!lines)
        lum_critical("lum_console::lum_console:\nUnable to create console items!\n");
    for (int i = 0; i < line_count; i++)
        std::memset(lines[i].color, 255, sizeof lines[i].color);
    offset = static_cast<float>(height / 4 - height);
    debug_log = false;
    log = new (std::nothrow) lum_log{};
    if (!log)
        lum_critical("add_to_log:\nUnable to add text to log !!!");
    lum_the_log = log;
}

lum_console::~lum_console()
{
    if (debug_log)
        save_log();
    delete[] lines;
    lines = nullptr;
    if (lum_the_log == log)
        lum_the_log = nullptr;
    free_log(log);
    log = nullptr;
    if (lum_registered == this) // never leave lum_print writing into a freed console
        lum_registered = nullptr;
}

void lum_console::set_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void lum_console::print(const char *format, ...)
{
    char text[LUM_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    print_text(text);
}

void lum_console::print_text(const char *text)
{
    if (!text)
        text = "";
    if (line_count > 1)
        std::memmove(&lines[0], &lines[1], sizeof(lum_console_line) * (line_count - 1));
    lum_console_line &last = lines[line_count - 1];
    last.link = nullptr;
    lum_copy(last.text, text, sizeof last.text);
    std::memcpy(last.color, color, sizeof last.color);
    add_to_log(lum_the_log, text);
}

void lum_console::save_log()
{
    // There is one log in the library, whichever console asks for it to be saved.
    if (!write_log_file(lum_the_log, LUM_LOG_FILE)) {
        if (critical_active) {
            std::fprintf(stderr, "Unable to save console log !!\n");
            return;
        }
        lum_critical("Unable to save console log !!\n");
    }
    lum_print("CONSOLE: Log saved");
}

void lum_register_console(lum_console *console_object)
{
    lum_registered = console_object;
    if (!console_object)
        lum_critical("lum_register_console:\nConsole is NULL !\n");
    lum_print("CONSOLE: Console registered");
}

void lum_print(const char *format, ...)
{
    if (!lum_registered)
        return;
    char text[LUM_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    unsigned char saved[4];
    std::memcpy(saved, lum_registered->color, sizeof saved);
    lum_registered->set_color(128, 255, 255, 200);
    lum_registered->print_text(text);
    std::memcpy(lum_registered->color, saved, sizeof saved);
}

void add_to_log(lum_log *log, const char *text)
{
    if (!log)
        return;
    lum_console_line *entry = new (std::nothrow) lum_console_line{};
    if (!entry)
        lum_critical("add_to_log:\nUnable to add text to log !!!");
    lum_copy(entry->text, text ? text : "", sizeof entry->text);
    std::memset(entry->color, 255, sizeof entry->color);
    if (log->tail)
        log->tail->link = entry;
    else
        log->head = entry;
    log->tail = entry;
}

bool lum_try_write_log(const lum_log *log, const char *file)
{
    return write_log_file(log, file);
}

void lum_write_log(const lum_log *log, const char *file)
{
    if (write_log_file(log, file))
        return;
    if (critical_active) {
        std::fprintf(stderr, "Unable to save console log !!\n");
        return;
    }
    lum_critical("Unable to save console log !!\n");
}

void lum_critical(const char *format, ...)
{
    char message[LUM_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    bool first = !critical_active;
    critical_active = true;
    if (first && lum_registered) {
        lum_print("LUM_CRITICAL: %s", message);
        lum_registered->save_log();
        // Write it once more so the file itself ends with the fatal line and the save notice.
        write_log_file(lum_the_log, LUM_LOG_FILE);
    }

    if (lum_critical_hook) {
        critical_active = false;
        lum_critical_hook(message); // a test hook throws; if it returns, the program still ends
        std::exit(-1);
    }

    // Also on the terminal: the message box may be hidden, or there may be none at all.
    std::fprintf(stderr, "%s\n", message);
    if (system_driver)
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    show_fatal_box(message);
    std::exit(lum_quit_signal() ? 0 : -1);
}
