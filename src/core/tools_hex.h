// Hexadecimal digit helpers of the URL coding (free functions).
#pragma once

// Upper-case hexadecimal digit of 0..15 ("0".."9", "A".."F"); only the low
// four bits of value are used.
char ToHex(unsigned char value);

// Value of a digit character: 0..9 for "0".."9", 10..35 for "A".."Z" and for
// "a".."z" (so "G" reads as 16), 0 for any other character.
unsigned char FromHex(unsigned char digit);
