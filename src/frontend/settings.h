// Settings of the front end that the search reads while it runs.
#pragma once

extern int fixed_move_time;         // "st": centiseconds per move, 0 none
extern int tc_time_remaining[2];    // clock of each side, centiseconds
extern int noise_level;             // nodes before any line is shown
extern int post;                    // thinking lines for the interface
extern int kibitz_level;            // chess-server lines
extern int ics_channel;
extern char ics_channel_title[128];
extern int line_length;             // width of wrapped variations
