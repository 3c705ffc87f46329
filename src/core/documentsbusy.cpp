// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documentsbusy.h"

#include <QCoreApplication>
#include <QTimer>
#include <deque>

namespace {
struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

int depth = 0;
bool flushPosted = false;
bool flushing = false;
std::deque<Waiting>& queue()
{
    static std::deque<Waiting> waiting;
    return waiting;
}

// Runs waiting work one piece at a time; a piece that starts a load of its
// own makes the rest wait again.
void flush()
{
    flushPosted = false;
    // A piece that shows a dialog runs the event loop: the rest wait for it
    // instead of starting inside it.
    if (flushing)
        return;
    struct Flushing {
        Flushing() { flushing = true; }
        ~Flushing() { flushing = false; }
    } mark;
    while (depth == 0 && !queue().empty()) {
        Waiting next = std::move(queue().front());
        queue().pop_front();
        if (next.context)
            next.work();
    }
}

void postFlush()
{
    if (flushPosted || queue().empty() || !QCoreApplication::instance())
        return;
    flushPosted = true;
    // Never from the guard's destructor itself: the work may ask questions or throw.
    QTimer::singleShot(0, QCoreApplication::instance(), flush);
}
}

DocumentsBusy::DocumentsBusy() { ++depth; }

DocumentsBusy::~DocumentsBusy()
{
    if (--depth == 0)
        postFlush();
}

bool DocumentsBusy::active() { return depth > 0; }

int DocumentsBusy::waiting() { return int(queue().size()); }

void DocumentsBusy::whenIdle(QObject* context, std::function<void()> work)
{
    if (depth == 0 && queue().empty()) {
        work();
        return;
    }
    queue().push_back({context, std::move(work)});
    if (depth == 0)
        postFlush();
}
