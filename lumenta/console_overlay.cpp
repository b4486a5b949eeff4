// The console's drop-down logic: sliding, the typed command line and its dispatch.
#include "lumenta/lum_console.h"

#include <allegro.h>
#include <cctype>
#include <cstring>

#include "lumenta/lum_platform.h"

namespace {

// Offset of a fully hidden console for a screen of the given height.
// The character of the key that opens the console; needs a keyboard driver for the layout.
int console_key_char()
{
    if (!keyboard_driver)
        return '`';
    return scancode_to_ascii(KEY_TILDE);
}

// Copies the next whitespace-separated word of *text into word (at most size - 1 characters,
// the rest of a longer word is skipped) and moves *text past it.
void next_word(const char **text, char *word, std::size_t size)
{
    const char *p = *text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        p++;
    std::size_t n = 0;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) {
        if (n + 1 < size)
            word[n++] = *p;
        p++;
    }
    word[n] = '\0';
    *text = p;
}

} // namespace

void lum_console::toggle()
{
    lum_clear_keyboard(); // the press that opened or closed the console must not reach the game
    open = !open;
}

void lum_console::slide(int screen_h)
{
    float hidden = static_cast<float>(lum_console_hidden_offset(screen_h));
    if (open) {
        if (offset < 0.0f) {
            float step = -offset * 0.125f;
            if (step < 1.0f)
                step = 1.0f;
            offset += step;
            if (offset > 0.0f)
                offset = 0.0f;
        }
    } else if (offset > hidden) {
        float step = (offset - hidden) * 0.125f;
        if (step < 1.0f)
            step = 1.0f;
        offset -= step;
        if (offset < hidden)
            offset = hidden;
    }
    blink = (blink + 1) % 20;
}

void lum_console::handle_key(int keycode)
{
    if (!lum_read_line_key(input, &input_length, 254, keycode))
        return;
    if (!lum_execute_command(input))
        print_text(input);
    input_length = 0;
    input[0] = '\0';
}

void lum_console::update()
{
    int screen_h = SCREEN_H;
    slide(screen_h);
    if (offset > static_cast<float>(lum_console_hidden_offset(screen_h)) && keypressed())
        handle_key(readkey());
}

bool lum_read_line_key(char *buffer, int *length, int maximum, int keycode)
{
    int scancode = (keycode >> 8) & 0xff;
    int ch = keycode & 0xff;
    int n = *length;
    if (n < 0)
        n = 0;
    if (n > maximum)
        n = maximum;

    if (scancode == KEY_BACKSPACE) {
        if (n > 0)
            n--;
        buffer[n] = '\0';
        *length = n;
        return false;
    }
    if (scancode == KEY_ENTER) {
        if (n >= 1)
            return true;
        lum_clear_keyboard();
        return false;
    }
    // The console key never becomes text, whether it comes shifted (~) or not.
    if (n >= maximum || ch < 32 || ch == 255 || scancode == KEY_TILDE || ch == '~' ||
        ch == console_key_char())
        return false;
    buffer[n++] = static_cast<char>(ch);
    buffer[n] = '\0';
    *length = n;
    return false;
}

bool lum_read_line(char *buffer, int *length, int maximum)
{
    if (!keypressed())
        return false;
    return lum_read_line_key(buffer, length, maximum, readkey());
}

bool lum_execute_command(const char *line)
{
    char command[256];
    char argument[256];
    const char *p = line ? line : "";
    next_word(&p, command, sizeof command);
    next_word(&p, argument, sizeof argument);
    if (!lum_registered || !lum_registered->command_handler)
        return false;
    return lum_registered->command_handler(command, argument);
}

int lum_console_hidden_offset(int screen_h)
{
    return screen_h / 4 - screen_h;
}
