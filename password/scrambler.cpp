#include "password/scrambler.h"

// Whether scrambled text may hold the character: the printable ones but '=',
// '[' and ']' (which would change the meaning of a settings line), the two
// single quotes of the 0x90 block, and everything from 0xA0 up.
static BOOL IsScrambleCharacter(BYTE c)
{
    if (c >= 0x21 && c <= 0x7E)
        return (BOOL)(c != 0x3D && c != 0x5B && c != 0x5D);
    if (c == 0x91 || c == 0x92)
        return 1;
    return (BOOL)(c >= 0xA0);
}

BOOL TryXorByte(BYTE* byte, INT value)
{
    BYTE t;

    t = (BYTE)(*byte ^ (BYTE)(value & 0xFF));
    if (!IsScrambleCharacter(t))
        return 0;
    *byte = t;
    return 1;
}

void ScramblePassword(LPSTR text)
{
    AnsiUpper(text);
    ScrambleInPlace(text);
}

void ScrambleInPlace(LPSTR text)
{
    INT n;
    INT passes;
    INT pass;
    INT step;
    INT i;
    BYTE c;
    BYTE m;

    n = lstrlen(text);
    passes = n >= 2 ? 2 : n;
    for (pass = 0; pass < passes; pass++)
    {
        // Pass 0 runs forward, pass 1 backward over what pass 0 left.
        for (step = 0; step < n; step++)
        {
            i = pass == 0 ? step : (INT)(n - 1 - step);
            c = (BYTE)text[i];
            if (step == 0)
            {
                TryXorByte(&c, n);
                TryXorByte(&c, SCRAMBLE_CONSTANT);
            }
            else
            {
                m = (BYTE)(pass == 0 ? text[i - 1] : text[i + 1]);
                TryXorByte(&c, n);
                TryXorByte(&c, i);
                TryXorByte(&c, (INT)m);
            }
            text[i] = (char)c;
        }
    }
}
