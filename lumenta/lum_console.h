// The console: visible lines, the in-memory log, lum_print and lum_critical, and its overlay.
#pragma once

struct lum_font;

#define LUM_NAME "Lumenta"
#define LUM_VERSION "2.0"
#define LUM_LOG_FILE "lum_console.log"
#define LUM_TEXT_SIZE 4096 // format buffer of every print
#define LUM_LINE_SIZE 1024 // one console line / log entry, terminator included

struct lum_console_line {
    lum_console_line *link;     // next log entry (unused in the console's array)
    char text[LUM_LINE_SIZE];   // zero-terminated
    unsigned char color[4];     // RGBA
};

struct lum_log {
    lum_console_line *head;
    lum_console_line *tail;
};

typedef bool (*lum_command_handler)(const char *command, const char *argument);

class lum_console {
public:
    lum_console(int width, int height, unsigned int background, lum_font *font);
    ~lum_console();
    // Owns its lines and its log: never copied.
    lum_console(const lum_console &) = delete;
    lum_console &operator=(const lum_console &) = delete;

    void set_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void print_text(const char *text); // adds text as a line, never as a format
    void save_log();

    void update();
    void draw() const;             // the only part that needs GL (console_draw.cpp)
    void toggle();
    void slide(int screen_h);      // one step of the drop-down towards open/closed, and the blink
    void handle_key(int keycode);  // one readkey() value for the input line


    unsigned int background;    // texture name of the picture behind the text
    lum_font *font;             // not owned
    lum_console_line *lines;    // line_count entries, oldest first
    int line_count;             // (height - height / 4) / 17 - 3
    unsigned char color[4];     // colour of new lines, banner, input, cursor
    bool open;                  // requested state
    float offset;               // 0 open, height / 4 - height hidden
    int input_length;
    char input[256];            // at most 254 typed characters
    int blink;                  // 0..19
    lum_command_handler command_handler;
    lum_log *log;               // the log this console created and frees
};

extern bool debug_log;
extern lum_log *lum_the_log;           // created by the console constructor
extern lum_console *lum_registered;    // set by lum_register_console

void lum_register_console(lum_console *console);
// Offset of a fully hidden console for a screen of the given height.
int lum_console_hidden_offset(int screen_h);
void lum_print(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void lum_critical(const char *format, ...) __attribute__((format(printf, 1, 2)));
void add_to_log(lum_log *log, const char *text);
void lum_write_log(const lum_log *log, const char *file);
// The same without the fatal error when it fails (for a program already on its way out).
bool lum_try_write_log(const lum_log *log, const char *file);

bool lum_read_line(char *buffer, int *length, int maximum);
// The editing step of lum_read_line for one readkey() value (scancode << 8 | character).
bool lum_read_line_key(char *buffer, int *length, int maximum, int keycode);
bool lum_execute_command(const char *line);

// Test hook: when set, lum_critical calls it instead of showing the box and exiting.
extern void (*lum_critical_hook)(const char *message);
