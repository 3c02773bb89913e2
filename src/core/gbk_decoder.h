// GBK to UTF-8 by table: the decoding behind class_tools::gbk2utf.
//
// The table is built once per process, on the first call, from the
// platform's own iconv converter ("GBK" to "UTF-8"): every single byte and
// every pair of a lead byte with any second byte is converted once and its
// character kept. Decoding a text then costs a look-up per character instead
// of an iconv call per text (about 2 ms once to build, 64 kB kept).
//
// The result is the one iconv gives for the whole text: the characters up to
// the first byte that does not start a valid sequence (an invalid byte, a
// lead byte without a valid second byte, a lead byte at the end), and up to
// the first NUL byte.
//
// Thread safety: any thread; the table is built under the language's
// once-only initialisation and is read-only after it.
#pragma once

#include <string>

namespace gbk_decoder {

// False when iconv cannot convert from GBK here, or gives some byte sequence
// a result that is not one character of the Basic Multilingual Plane: the
// table could not stand in for it, and callers convert with iconv.
bool available();

// The UTF-8 form of a GBK text as described above; only when available().
std::string to_utf8(const std::string& gbk);

}  // namespace gbk_decoder
