// The EPD commands on the game position and the game record: show the
// position, list its moves, load a record as the position, set and show
// the tags, and print, save or append the game as PGN.
#pragma once

#include <cstdint>

int16_t EGCmdShow();  // "epdshow"
int16_t EGCmdDsml();  // "epddsml"
int16_t EGCmdLrec();  // "epdlrec" file record-number
int16_t EGCmdStpv();  // "epdstpv" tag value
int16_t EGCmdDtpv();  // "epddtpv" tag
int16_t EGCmdDstr();  // "epddstr"
int16_t EGCmdDpgn();  // "epddpgn"
int16_t EGCmdSpgn();  // "epdspgn" file
int16_t EGCmdApgn();  // "epdapgn" file
