#pragma once
// How a file's lines are read with trimming on: blanks and tabs before every
// line break (CR or LF) and at the end of the file are cut, except in a text
// that starts with a UTF-16 or UTF-32 byte-order mark (its line breaks are
// not single bytes, and a blank byte there is half a character). Loading and
// recovery both go through these, so a text trimmed on loading is rebuilt
// from the file's bytes exactly.
#include <QByteArray>
#include <cstddef>
#include <string>

bool StartsWithWideMark(const char* text, size_t n);

// One piece of a file as it is read: its trimmed form is appended to out. A
// run of blanks at the end of the piece waits in pending until the next
// piece tells whether a line break follows it; at the end of the file it is
// dropped.
void TrimLineEndsPiece(const char* p, const char* end, std::string& out, std::string& pending);

// A whole file's bytes as the load reads them with trimming on, in place
// (a text with a wide mark keeps them all).
void TrimLineEnds(QByteArray& bytes);
// The same for bytes added to a text, as one piece of their own.
QByteArray TrimmedLines(QByteArrayView bytes);
