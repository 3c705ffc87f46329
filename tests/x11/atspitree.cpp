// SPDX-License-Identifier: GPL-3.0-or-later
#include "atspitree.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

namespace atspi {

namespace {

// Reads the accessibility tree of a running application over D-Bus into Node values. Tree::open()
// has to succeed first: it gets the accessibility bus's address from the session bus, connects
// bus_ to it and stores in app_ the bus name of the wanted process. Each tree() overload then
// picks a start path for read(path, root), which has read(root) fill the nodes level by level and
// sets the parent pointers afterwards. A failed call leaves its error text in lastError_, which
// open() adds to its answer.
const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// Waits for the answer while this process's event loop runs, so that a call
// to the bridge in this very process gets its answer too.
QDBusMessage waitFor(const QDBusConnection& bus, const QDBusMessage& message)
{
    // The call's own limit of 10 s is shorter than the 12 s wait, so a silent peer normally ends
    // as an error reply with a text. The default message returned otherwise is no ReplyMessage
    // either, so callers need to test only the type.
    QDBusPendingCall pending = bus.asyncCall(message, 10000);
    (void)QTest::qWaitFor([&pending] { return pending.isFinished(); }, 12000);
    return pending.isFinished() ? pending.reply() : QDBusMessage();
}

// An array of (bus name, object path), as GetChildren answers.
QList<std::pair<QString, QString>> references(const QVariant& value)
{
    QList<std::pair<QString, QString>> out;
    // The const matters: it selects the overloads of beginArray() and beginStructure() that read;
    // the others write.
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> name >> path;
        argument.endStructure();
        out.append({name, path.path()});
    }
    argument.endArray();
    return out;
}

}  // namespace

// Tests a node before its children and stops at the first hit. The pointer leads into this tree,
// so it is good only while the tree lives unchanged.
const Node* Node::find(const std::function<bool(const Node&)>& match) const
{
    if (match(*this))
        return this;
    for (const Node& child : children)
        if (const Node* hit = child.find(match))
            return hit;
    return nullptr;
}

QList<const Node*> Node::findAll(const std::function<bool(const Node&)>& match) const
{
    QList<const Node*> out;
    if (match(*this))
        out.append(this);
    for (const Node& child : children)
        out += child.findAll(match);
    return out;
}

// Climbs the parent pointers, so it gives the full path only in a tree that tree() has finished;
// the root's null parent ends the loop. Both values go into one arg() call, so a "%2" inside a
// role is not replaced by the name.
QString Node::trail() const
{
    QStringList steps;
    for (const Node* n = this; n; n = n->parent)
        steps.prepend(QStringLiteral("%1 '%2'").arg(n->role, n->name));
    return steps.join(QStringLiteral(" > "));
}

QString Tree::open(qint64 pid)
{
    const qint64 wanted = pid ? pid : QCoreApplication::applicationPid();
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return QStringLiteral("no session bus");
    const QDBusMessage address = waitFor(session, QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
        return QStringLiteral("the session bus gave no accessibility bus: ") + address.errorMessage();
    bus_ = QDBusConnection::connectToBus(address.arguments().front().toString(), QStringLiteral("tabquill-atspi-tree"));
    if (!bus_->isConnected())
        return QStringLiteral("cannot connect to the accessibility bus");
    // The registry lists every application; ours is the one of that process.
    QElapsedTimer clock;
    clock.start();
    // While app_ is empty, call() asks the registry, so GetChildren here lists applications. The
    // time is checked between rounds only, so a slow round can run past 10 s.
    while (app_.isEmpty() && clock.elapsed() < 10000) {
        const QList<QVariant> apps = call(rootPath, accessible, QStringLiteral("GetChildren"));
        if (!apps.isEmpty()) {
            for (const auto& [name, path] : references(apps.front())) {
                const QDBusMessage owner = waitFor(*bus_, QDBusMessage::createMethodCall(
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID")) << name);
                // An error reply can carry its text as an argument; that converts to 0, which is
                // no match for a real process id.
                if (!owner.arguments().isEmpty() && owner.arguments().front().toLongLong() == wanted)
                    app_ = name;
            }
        }
        if (app_.isEmpty())
            QTest::qWait(100);
    }
    return app_.isEmpty() ? QStringLiteral("the program is not on the accessibility bus ") + lastError_ : QString();
}

QList<QVariant> Tree::call(const QString& path, const QString& interface, const QString& method,
                           const QList<QVariant>& arguments)
{
    // Setting app_ redirects every later call from the registry to the application itself.
    const QString service = app_.isEmpty() ? QStringLiteral("org.a11y.atspi.Registry") : app_;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = waitFor(*bus_, message);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        lastError_ = method + QStringLiteral(": ") + reply.errorMessage();
        return {};
    }
    return reply.arguments();
}

// One level at a time: every question about the nodes of a level goes out at
// once, so a tree of hundreds of nodes takes a few round trips, not thousands.
bool Tree::read(Node& root)
{
    QList<Node*> level{&root};
    // Depths 0 to 40 are read. Nodes found below that keep only their path, and the result is
    // still true; the limit also ends a tree that refers back to itself.
    for (int depth = 0; !level.isEmpty() && depth <= 40; ++depth) {
        QList<QDBusPendingCall> pending;
        const auto ask = [this, &pending](const QString& path, const QString& interface, const QString& method,
                                          const QList<QVariant>& arguments) {
            QDBusMessage message = QDBusMessage::createMethodCall(app_, path, interface, method);
            message.setArguments(arguments);
            pending.append(bus_->asyncCall(message, 10000));
        };
        for (const Node* node : level) {
            // The order of these five questions is fixed, as answers are found by position: role
            // 0, states 1, children 2, name 3, description 4. The description of the third node (i
            // = 2) is pending[2 * 5 + 4], number 14.
            ask(node->path, accessible, QStringLiteral("GetRoleName"), {});
            ask(node->path, accessible, QStringLiteral("GetState"), {});
            ask(node->path, accessible, QStringLiteral("GetChildren"), {});
            for (const char* name : {"Name", "Description"})
                ask(node->path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                    {accessible, QString::fromLatin1(name)});
        }
        if (!QTest::qWaitFor([&pending] {
                return std::all_of(pending.begin(), pending.end(), [](const QDBusPendingCall& c) { return c.isFinished(); });
            }, 20000))
            return false;
        QList<Node*> next;
        for (qsizetype i = 0; i < level.size(); ++i) {
            Node& node = *level[i];
            QList<QList<QVariant>> answers;
            for (int k = 0; k < 5; ++k) {
                const QDBusMessage reply = pending[i * 5 + k].reply();
                // One failed answer gives up the whole read, leaving root partly filled.
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                    lastError_ = reply.errorMessage();
                    return false;
                }
                answers.append(reply.arguments());
            }
            node.role = answers[0].front().toString();
            // The states come as a bit set in 32-bit words: bit 9 of word 1 is state 1 * 32 + 9 =
            // 41, Checkable.
            const QList<uint> words = qdbus_cast<QList<uint>>(answers[1].front());
            for (int word = 0; word < words.size(); ++word)
                for (int bit = 0; bit < 32; ++bit)
                    if (words[word] & (1u << bit))
                        node.states.insert(word * 32 + bit);
            // Properties.Get wraps its value in a variant, hence the second unwrapping.
            node.name = answers[3].front().value<QDBusVariant>().variant().toString();
            node.description = answers[4].front().value<QDBusVariant>().variant().toString();
            // Only the path is kept; the next level is asked of app_ whatever bus name the
            // reference gives.
            for (const auto& [name, path] : references(answers[2].front())) {
                Node child;
                child.path = path;
                node.children.append(child);
            }
        }
        // Pointers into the lists are taken once every list of this level is complete.
        for (Node* node : level)
            for (Node& child : node->children)
                next.append(&child);
        level = next;
    }
    return true;
}

bool Tree::tree(const QObject* object, Node& root)
{
    // The bridge's object paths end in the interface's unique id, which leads from a QObject to
    // its node. Without an interface root stays untouched.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(const_cast<QObject*>(object));
    if (!iface)
        return false;
    return read(QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(iface)), root);
}

bool Tree::tree(Node& root) { return read(rootPath, root); }

bool Tree::read(const QString& path, Node& root)
{
    // Clears what an earlier read left, since read(root) appends children and adds states.
    root = Node{};
    root.path = path;
    if (!bus_ || app_.isEmpty() || !read(root))
        return false;
    // Parents are set once the tree no longer moves.
    std::function<void(Node&)> link = [&link](Node& n) {
        for (Node& child : n.children) {
            child.parent = &n;
            link(child);
        }
    };
    // The pointers refer to root where it stands now: in a copy of the tree they would still lead
    // into the original.
    link(root);
    return true;
}

}
