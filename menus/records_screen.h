// The records screen's layout, shared with its tests: columns in pixels from the table's left
// edge, in letters 0.7 wide (8.4 pixels).
#pragma once

#define RECORDS_COLUMN_SCALE 0.7f
#define RECORDS_TITLE_CHARS 20
#define RECORDS_TIME_X 186
#define RECORDS_BY_X 262
#define RECORDS_MEDAL_X 306
#define RECORDS_AUTHOR_X 372
#define RECORDS_TOTAL_X 186

// Rows in the table the screen last gathered (episode lines and levels).
int records_row_count();
