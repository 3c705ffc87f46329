// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes an editor writes out for its text, as a save would.
#include "editor/texteditor.h"

#include <QBuffer>
#include <gtest/gtest.h>

inline QByteArray savedBytes(const TextEditor& editor)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(editor.writeText(buffer));
    return buffer.data();
}
