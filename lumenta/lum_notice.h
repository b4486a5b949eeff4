// One line for the player where they are (a file refused, a tune skipped), shown a few seconds.
#pragma once

#define LUM_NOTICE_SIZE 256

// Writes the text to the console log and the terminal (after the program's name) and shows it
// on screen for a few seconds; a newer notice takes the place of an older one.
void lum_notice(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The notice to show now, or null when none is; the first call after lum_notice starts its
// few seconds.
const char *lum_notice_showing();
// Forgets the notice showing (a test's fresh start).
void lum_clear_notice();

// Cuts text into lines of at most columns characters, at a space where there is one; a word
// longer than a line is cut. Fills starts and lengths; returns how many lines (at most max).
int lum_wrap_text(const char *text, int columns, int *starts, int *lengths, int max_lines);
