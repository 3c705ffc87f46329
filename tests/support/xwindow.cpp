// SPDX-License-Identifier: GPL-3.0-or-later
#include "xwindow.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace xwindow {

namespace {

// Asks the X server directly, through xcb, who has the focus and whether a program answers a ping.
// Each public question uses a Connection of its own, checks ok() before anything else and
// disconnects on return. Both focus waits share one polling loop, while the ping sends a client
// message and watches the root window for its return.
struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    Connection()
    {
        int number = 0;
        // A null name means $DISPLAY; number receives the screen it asks for, such as 1 for
        // ":0.1".
        c = xcb_connect(nullptr, &number);
        if (xcb_connection_has_error(c))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        // rem counts the screens left. A number past the last screen runs it down to 0, which
        // leaves screen null and ok() false.
        for (int i = 0; i < number && it.rem; ++i)
            xcb_screen_next(&it);
        screen = it.rem ? it.data : nullptr;
    }
    // xcb_connect returns an object even when it fails, and that has to be released too, so there
    // is no condition here.
    ~Connection() { xcb_disconnect(c); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool ok() const { return screen && !xcb_connection_has_error(c); }
    xcb_atom_t atom(const char* name) const
    {
        // xcb allocates replies with malloc, hence std::free as the deleter. The 0 lets the server
        // create an atom that does not exist yet.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }
};

unsigned long focusOf(const Connection& x)
{
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr), &std::free);
    return reply ? reply->focus : 0;
}

} // namespace

unsigned long focused()
{
    const Connection x;
    return x.ok() ? focusOf(x) : 0;
}

namespace {

bool waitForFocusIf(unsigned long window, bool on, int timeoutMs)
{
    const Connection x;
    if (!x.ok())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    // The focus is compared before the deadline is looked at, so even a timeout of 0 gets one real
    // check.
    while ((focusOf(x) == window) != on) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

bool waitForFocus(unsigned long window, int timeoutMs) { return waitForFocusIf(window, true, timeoutMs); }

bool waitForFocusToLeave(unsigned long window, int timeoutMs) { return waitForFocusIf(window, false, timeoutMs); }

bool answersPing(unsigned long window, int timeoutMs, std::string& why)
{
    const Connection x;
    if (!x.ok()) {
        why = "cannot connect to the X server";
        return false;
    }
    const xcb_atom_t protocols = x.atom("WM_PROTOCOLS");
    const xcb_atom_t ping = x.atom("_NET_WM_PING");
    // The answer goes to the root window, as to a window manager, for those
    // who listen there for structure changes (or redirect them: the manager).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_EVENT_MASK, &mask);
    static uint32_t serial = 0;
    // A new number for every ping, starting at 0x7100001, so a late answer to an earlier ping is
    // not taken for this one.
    const uint32_t token = 0x7100000u + ++serial;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = protocols;
    message.data.data32[0] = ping;
    // This is the timestamp slot of the protocol; the program sends it back unchanged, which makes
    // it usable as a token.
    message.data.data32[1] = token;
    message.data.data32[2] = xcb_window_t(window);
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(x.c, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // xcb only queues requests; without the flush the ping might not leave before the wait starts.
    xcb_flush(x.c);

    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The queue is emptied before sleeping, since poll() does not wake for events xcb has
        // already read from the socket.
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.c)) {
            // The top bit marks events that came through SendEvent, as the answer does, so it is
            // masked off.
            const bool answer = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                                && reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == ping
                                && reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] == token;
            std::free(event);
            if (answer)
                return true;
        }
        if (xcb_connection_has_error(x.c)) {
            why = "the connection to the X server broke";
            return false;
        }
        pollfd wait {xcb_get_file_descriptor(x.c), POLLIN, 0};
        ::poll(&wait, 1, int(qMax<qint64>(1, qMin<qint64>(50, deadline.remainingTime()))));
    }
    why = "no answer to _NET_WM_PING within " + std::to_string(timeoutMs) + " ms";
    return false;
}

}
