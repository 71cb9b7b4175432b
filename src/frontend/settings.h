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

// How the time allocation spends the clock ("operator", "surplus",
// "timebook"), in centiseconds where they are times.
extern int tc_operator_time;  // reserve kept back for each move still to make
extern int tc_surplus;        // surplus above which a move may take twice the average
extern int timebook_factor;   // percent more time for the first moves out of book (0-500)
extern int timebook_span;     // over that many moves (0-30)
