/*
 * Gives the front end's settings their start values; each clock holds 180000 centiseconds, thirty
 * minutes.
 */
#include "frontend/settings.h"

int fixed_move_time = 0;
int tc_time_remaining[2] = {180000, 180000};
int noise_level = 200000;
int post = 0;
int kibitz_level = 0;
int ics_channel = 0;
char ics_channel_title[128] = "";
int line_length = 80;
int tc_operator_time = 0;
int tc_surplus = 0;
int timebook_factor = 0;
int timebook_span = 0;
