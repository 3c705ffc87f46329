// SPDX-License-Identifier: GPL-3.0-or-later
// The library is built without Scintilla's lexers (CMakeLists.txt beside this
// file); the control still asks for them to be linked in as it is made.
extern "C" int Scintilla_LinkLexers() { return 1; }
