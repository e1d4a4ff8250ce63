// The scrambling of the password before it is stored in the settings file.
// Scrambled text holds only characters that a settings file keeps as they
// are: no blanks or control characters, no '=', '[' or ']'.
#pragma once

#include "platform/api/platform.h"

// The fixed value the first character of each pass is mixed with. 0x1D
// flips only bits below 0x20, so a printable character stays in its column of
// 32 and remains printable: of the printable characters scrambled text may
// hold, all but three still may after the XOR (no other value keeps more), so
// the first character of a pass is rarely left as it was.
#define SCRAMBLE_CONSTANT 0x1D

// Upper-cases text, so that the password does not depend on letter case,
// then scrambles it in place.
void ScramblePassword(LPSTR text);
// Scrambles text in place: two passes over it (one for a single character,
// none for an empty text), each mixing every character with the length, its
// position and the neighbour visited before it.
void ScrambleInPlace(LPSTR text);
// Sets *byte to *byte XOR the low 8 bits of value and returns 1 when the
// result is a character scrambled text may hold; else returns 0 and leaves
// *byte unchanged.
BOOL TryXorByte(BYTE* byte, INT value);
