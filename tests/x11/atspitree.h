// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This process's accessibility tree as a screen reader reads it: over the
// accessibility bus (AT-SPI), through the bridge Qt runs in this process. The
// calls are made from a connection of their own while this process goes on
// answering the bus, so the bridge can serve them.
#include <QDBusConnection>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace atspi {

// AT-SPI's state numbers (AtspiStateType) that the tests look at.
enum State {
    Checked = 4,
    Enabled = 8,
    Focusable = 11,
    Showing = 25,
    Visible = 30,
    Checkable = 41,
};

struct Node {
    QString path;
    QString role;          // AT-SPI's role name: "push button", "status bar", ...
    QString name;
    QString description;
    QSet<int> states;
    QList<Node> children;
    Node* parent = nullptr;   // set by tree(); points into the returned tree

    bool has(State state) const { return states.contains(state); }
    // Depth-first search of this node and everything below it.
    const Node* find(const std::function<bool(const Node&)>& match) const;
    QList<const Node*> findAll(const std::function<bool(const Node&)>& match) const;
    // "role 'name'" of each ancestor and this node, outermost first.
    QString trail() const;
};

class Tree {
public:
    // Connects to the accessibility bus and finds this process's application
    // there, or that of process pid (the bridge joins the registry shortly
    // after start-up). Empty when that worked, else why not.
    QString open(qint64 pid = 0);
    // The whole tree below the application, read afresh into root; false when a call failed.
    bool tree(Node& root);
    // The tree below one object of this process (a pop-up menu is no child of the application).
    bool tree(const QObject* object, Node& root);

private:
    QList<QVariant> call(const QString& path, const QString& interface, const QString& method,
                         const QList<QVariant>& arguments = {});
    bool read(Node& root);
    bool read(const QString& path, Node& root);

    std::optional<QDBusConnection> bus_;
    QString app_;
    QString lastError_;
};

}
