#include "frontend/settings.h"

int fixed_move_time = 0;
int tc_time_remaining[2] = {360000, 360000};
int noise_level = 200000;
int post = 0;
int kibitz_level = 0;
int ics_channel = 0;
char ics_channel_title[128] = "";
int line_length = 80;
