// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on an X server of the test's own, seen as a task bar and
// a launcher see it: the window's icon, and a second start's startup
// notification completed by the running copy.
#include "desktopsupport.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace desktoptest;

namespace {

// A connection of the test's own to the X server.
class XClient {
public:
    explicit XClient(const QString& display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return m_root != 0; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // The bytes of a property (any type), empty when it is not set.
    QByteArray property(xcb_window_t window, xcb_atom_t name) const
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
        QByteArray bytes;
        if (reply) {
            bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply) * (reply->format / 8));
            std::free(reply);
        }
        return bytes;
    }

    // The program's main window: a mapped top-level window of class Tabquill.
    xcb_window_t programWindow() const
    {
        xcb_window_t found = 0;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (mapped && property(children[i], XCB_ATOM_WM_CLASS).split('\0').contains("Tabquill")
                && property(children[i], XCB_ATOM_WM_NAME) == "Tabquill")
                found = children[i];
        }
        std::free(tree);
        return found;
    }

    // Client messages sent to the root window, as launchers and window managers get them.
    void listenOnRoot() const
    {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    std::vector<xcb_client_message_event_t> clientMessages() const
    {
        std::vector<xcb_client_message_event_t> messages;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                messages.push_back(*reinterpret_cast<xcb_client_message_event_t*>(event));
            std::free(event);
        }
        return messages;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        requireTool("Xvfb");
        QString reason;
        ASSERT_TRUE(x.start(reason)) << reason.toStdString();
        home = testenv::freshDir(QStringLiteral("x11-home"));
        QDir().mkpath(home + QStringLiteral("/runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(home + QStringLiteral("/no-data"));
    }
    // Nothing of the machine's desktop: no icon theme holds Tabquill's icon.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = privateEnvironment(home, home + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/no-data"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), home + QStringLiteral("/no-data"));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Starts the program with file and waits for its window; 0 when none came.
    xcb_window_t startProgram(const XClient& client, const QString& file)
    {
        program.start(QStringLiteral(TABQUILL_BINARY), {file}, environment());
        xcb_window_t window = 0;
        waitUntil([&] { return (window = client.programWindow()) != 0 || program.process.state() == QProcess::NotRunning; }, 30000);
        return window;
    }

    Xvfb x;
    QString home;
    OwnProcess program;
};

struct IconPicture {
    int width, height;
    QImage image;
};

// _NET_WM_ICON: for each picture its width, its height and its ARGB pixels.
std::vector<IconPicture> iconPictures(const QByteArray& bytes)
{
    std::vector<IconPicture> pictures;
    const auto* values = reinterpret_cast<const quint32*>(bytes.constData());
    const qsizetype count = bytes.size() / 4;
    for (qsizetype at = 0; at + 2 <= count;) {
        const int w = int(values[at]), h = int(values[at + 1]);
        at += 2;
        if (w <= 0 || h <= 0 || at + qsizetype(w) * h > count)
            break;
        QImage image(w, h, QImage::Format_ARGB32);
        std::memcpy(image.bits(), values + at, size_t(w) * size_t(h) * 4);
        pictures.push_back({w, h, image});
        at += qsizetype(w) * h;
    }
    return pictures;
}

} // namespace

// Task bars that read _NET_WM_ICON show Tabquill's own icon, at every size it
// ships, also when no icon theme holds it (the program runs from its build).
TEST_F(X11DesktopTest, TheWindowCarriesTabquillsIconAtEachSize)
{
    XClient client(x.display());
    ASSERT_TRUE(client.ok());
    const QString file = testenv::writeFile(home + QStringLiteral("/notes.txt"), "notes\n");
    const xcb_window_t window = startProgram(client, file);
    ASSERT_NE(window, 0u) << program.process.readAllStandardError().toStdString();

    const std::vector<IconPicture> pictures = iconPictures(client.property(window, client.atom("_NET_WM_ICON")));
    QStringList sizes;
    for (const IconPicture& picture : pictures)
        sizes += QStringLiteral("%1x%2").arg(picture.width).arg(picture.height);
    EXPECT_EQ(sizes.join(QLatin1Char(' ')), QStringLiteral("16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256"));
    for (const IconPicture& picture : pictures) {
        if (picture.width != 48)
            continue;
        // Compared premultiplied: a transparent pixel's colour does not count.
        const QImage shipped(QStringLiteral(TQ_SOURCE_DIR "/data/icons/hicolor/48x48/apps/" TQ_APP_ID ".png"));
        ASSERT_FALSE(shipped.isNull());
        EXPECT_EQ(picture.image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  shipped.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << "the 48-pixel picture is not Tabquill's";
    }
}

// A launcher that started a second copy waits for its startup notification to
// end: the running copy ends it ("remove") and comes forward with the time of
// the user's click that the id carries.
TEST_F(X11DesktopTest, TheRunningCopyCompletesTheSecondStartsStartupNotification)
{
    XClient client(x.display());
    ASSERT_TRUE(client.ok());
    const QString first = testenv::writeFile(home + QStringLiteral("/first.txt"), "first\n");
    const QString second = testenv::writeFile(home + QStringLiteral("/second.txt"), "second\n");
    const xcb_window_t window = startProgram(client, first);
    ASSERT_NE(window, 0u) << program.process.readAllStandardError().toStdString();
    client.listenOnRoot();

    const QByteArray id = "launcher-4711-host-tabquill-2_TIME123456";
    QProcess secondStart;
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(id));
    secondStart.setProcessEnvironment(env);
    secondStart.start(QStringLiteral(TABQUILL_BINARY), {second});
    ASSERT_TRUE(secondStart.waitForFinished(30000));
    EXPECT_EQ(secondStart.exitCode(), 0) << secondStart.readAllStandardError().toStdString();

    const xcb_atom_t begin = client.atom("_NET_STARTUP_INFO_BEGIN"), more = client.atom("_NET_STARTUP_INFO");
    const xcb_atom_t activate = client.atom("_NET_ACTIVE_WINDOW");
    QByteArray startupMessage;
    bool ended = false;
    quint32 activationTime = 0;
    waitUntil([&] {
        for (const xcb_client_message_event_t& message : client.clientMessages()) {
            if (message.type == begin)
                startupMessage.clear();
            if (message.type == begin || message.type == more) {
                const QByteArray piece(reinterpret_cast<const char*>(message.data.data8), 20);
                startupMessage += piece.left(piece.indexOf('\0') < 0 ? 20 : piece.indexOf('\0'));
                ended = ended || piece.contains('\0');
            } else if (message.type == activate && message.window == window) {
                activationTime = message.data.data32[1];
            }
        }
        return ended && activationTime != 0;
    }, 10000);
    EXPECT_EQ(startupMessage, "remove: ID=" + id);
    EXPECT_EQ(activationTime, 123456u);
    EXPECT_EQ(client.property(window, client.atom("_NET_STARTUP_ID")), id);
}
