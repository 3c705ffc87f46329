// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A save that rewrote a file in place and was cut off (a kill, a power cut)
// leaves the file perhaps torn and its old text in a copy: the next start
// says so once for each such file and offers to open the copy.
class DocumentFiles;
struct AppContext;

// How many copies were opened into tabs.
int OfferInterruptedSaves(AppContext& ctx, DocumentFiles& files);
