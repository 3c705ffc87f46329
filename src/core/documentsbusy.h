// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A long load or save lets the event loop run for its progress. Nothing that
// changes documents may run meanwhile: it would work on a text that is only
// half there. The guard marks that time; work that arrives then waits for it.
#include <QPointer>
#include <QObject>
#include <functional>

class DocumentsBusy {
public:
    DocumentsBusy();
    ~DocumentsBusy();
    DocumentsBusy(const DocumentsBusy&) = delete;
    DocumentsBusy& operator=(const DocumentsBusy&) = delete;

    // A guard is held (loads inside loads nest).
    [[nodiscard]] static bool active();
    // Runs work at once when no guard is held, else from the event loop once
    // the last guard has gone, in the order it came; work whose context has
    // been destroyed meanwhile is dropped.
    static void whenIdle(QObject* context, std::function<void()> work);
    // Work waiting for the guard to go.
    [[nodiscard]] static int waiting();
};
